// Per-game configuration file: path scan, the TOML subset reader, regional overlays and start-up's use.
#include "app/game_config.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/cli.h"
#include "app/save_config.h"
#include "app/text.h"

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

// Largest n for [video] widescreen: 240 + 2 n must stay within a signed 32-bit integer.
constexpr int kMaxWidescreenExtra = 1'073'741'703;

bool fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
}

// What one key handler may touch while a file is applied.
struct TomlContext {
    Args& args;
    fs::path base_dir;
    std::string file_text;   // the file's path as UTF-8, for messages
    std::string* region_out; // null: [game] default_region is ignored
    std::string* error;
};

bool toml_bool(const std::string& value) {
    return value == "true" || value == "1";
}

void set_path(const std::string& value, const TomlContext& c, std::string& field) {
    if (!value.empty()) field = resolve_config_path(c.base_dir, value);
}

using KeyApply = bool (*)(const std::string& value, TomlContext& c);

struct TomlKey {
    std::string_view section;
    std::string_view key;
    KeyApply apply; // false: the file fails with the message the handler stored
};

const TomlKey kTomlKeys[] = {
    {"game", "short_name", [](const std::string& v, TomlContext& c) { return c.args.short_name = v, true; }},
    {"game", "default_region",
     [](const std::string& v, TomlContext& c) {
         if (c.region_out != nullptr) *c.region_out = v;
         return true;
     }},
    {"bios", "path",
     [](const std::string& v, TomlContext& c) { return set_path(v, c, c.args.bios_path), true; }},
    {"bios", "sha1",
     [](const std::string& v, TomlContext& c) { return c.args.bios_sha1 = lower_ascii(v), true; }},
    {"bios", "crc32",
     [](const std::string& v, TomlContext& c) { return c.args.bios_crc32 = parse_hex_u32(v), true; }},
    {"bios", "hle",
     [](const std::string& v, TomlContext& c) { return c.args.bios_hle = toml_bool(v), true; }},
    {"bios", "hle_keep_intro",
     [](const std::string& v, TomlContext& c) { return c.args.bios_hle_keep_intro = toml_bool(v), true; }},
    {"bios", "skip_intro",
     [](const std::string& v, TomlContext& c) {
         return c.args.bios_skip_intro = toml_bool(v) ? 1 : 0, true;
     }},
    {"rom", "path",
     [](const std::string& v, TomlContext& c) { return set_path(v, c, c.args.rom_path), true; }},
    {"rom", "sha1",
     [](const std::string& v, TomlContext& c) { return c.args.rom_sha1 = lower_ascii(v), true; }},
    {"rom", "crc32",
     [](const std::string& v, TomlContext& c) { return c.args.rom_crc32 = parse_hex_u32(v), true; }},
    {"save", "path",
     [](const std::string& v, TomlContext& c) { return set_path(v, c, c.args.save_path), true; }},
    {"save", "type",
     [](const std::string& v, TomlContext& c) {
         if (v.empty()) return true;
         tova::SaveType type = tova::SaveType::Unknown;
         if (!parse_save_type(v, &type)) {
             return fail(c.error, "invalid [save].type value \"" + v + "\" in " + c.file_text +
                                      " (expected sram|eeprom|flash512|flash1m)");
         }
         c.args.save_type = type;
         return true;
     }},
    {"save", "size",
     [](const std::string& v, TomlContext& c) {
         if (v.empty()) return true;
         const char* begin = v.c_str();
         char* end = nullptr;
         errno = 0;
         const unsigned long long size = std::strtoull(begin, &end, 0);
         // A minus sign would wrap to a huge size, and an overflow saturates silently: both are invalid.
         if (end == begin || end != begin + v.size() || errno == ERANGE || v.find('-') != std::string::npos) {
             return fail(c.error, "invalid [save].size value in " + c.file_text);
         }
         c.args.save_size = size;
         return true;
     }},
    {"video", "screen", [](const std::string& v, TomlContext& c) { return c.args.screen = v, true; }},
    {"video", "view_width",
     [](const std::string& v, TomlContext& c) {
         int n = 0;
         if (parse_int(v, n) && n >= 240) c.args.view_width = n;
         return true;
     }},
    {"video", "widescreen",
     [](const std::string& v, TomlContext& c) {
         int n = 0;
         if (parse_int(v, n) && n >= 0 && n <= kMaxWidescreenExtra) c.args.view_width = 240 + 2 * n;
         return true;
     }},
    {"video", "resize_view",
     [](const std::string& v, TomlContext& c) { return c.args.resize_view = toml_bool(v), true; }},
    {"video", "sharp_filter",
     [](const std::string& v, TomlContext& c) { return c.args.sharp_filter = toml_bool(v), true; }},
    {"video", "affine_filter",
     [](const std::string& v, TomlContext& c) { return c.args.affine_filter = toml_bool(v), true; }},
    {"audio", "shadow",
     [](const std::string& v, TomlContext& c) { return c.args.audio_shadow = toml_bool(v), true; }},
};

// The line's content before a comment: '#' outside double quotes (which toggle, without escapes).
std::string_view strip_comment(std::string_view line) {
    bool in_string = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') in_string = !in_string;
        if (line[i] == '#' && !in_string) return line.substr(0, i);
    }
    return line;
}

std::string unquote(std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (value == "TBD") value.clear();
    return value;
}

// A configuration value may only become part of an overlay's file name when it cannot leave the
// "config" directory: no path separators, no "..", no NUL.
bool safe_file_name_part(const std::string& text) {
    return text.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos &&
           text.find("..") == std::string::npos;
}

bool path_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec) && !ec;
}

} // namespace

std::string find_config_path(int argc, const char* const* argv) {
    std::string config_path = "game.toml";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        if (arg == "--config" && i + 1 < argc && argv[i + 1] != nullptr) {
            config_path = argv[++i];
        } else if (std::find(kCliValueFlags.begin(), kCliValueFlags.end(), arg) != kCliValueFlags.end()) {
            if (i + 1 < argc) ++i; // skip the option's value
        } else if (arg.empty() || arg[0] == '-') {
            continue;
        } else {
            config_path = std::string(arg);
        }
    }
    return config_path;
}

std::string resolve_config_path(const fs::path& base_dir, const std::string& value) {
    const fs::path path(value);
    if (path.has_root_name() && path.has_root_directory()) return path.lexically_normal().string();
    return (base_dir / path).lexically_normal().string();
}

bool apply_toml_file(const fs::path& file, Args& args, std::string* region_out, std::string* error) {
    const std::string file_text = file.string();
    std::error_code ec;
    // Only regular files are read (a directory would "open" and read as empty), and only small ones.
    if (!fs::is_regular_file(file, ec) || ec) return fail(error, "could not open config " + file_text);
    const uintmax_t size = fs::file_size(file, ec);
    if (ec) return fail(error, "could not open config " + file_text);
    if (size > kMaxConfigFileBytes) return fail(error, "config file too large: " + file_text);
    std::ifstream in(file);
    if (!in) return fail(error, "could not open config " + file_text);

    TomlContext context{args, file.parent_path(), file_text, region_out, error};
    std::string section;
    std::string line;
    while (std::getline(in, line)) {
        const std::string content = trim(strip_comment(line));
        if (content.empty()) continue;
        if (content.front() == '[' && content.back() == ']') {
            section = trim(std::string_view(content).substr(1, content.size() - 2));
            continue;
        }
        const size_t equals = content.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = trim(std::string_view(content).substr(0, equals));
        const std::string value = unquote(trim(std::string_view(content).substr(equals + 1)));
        for (const TomlKey& entry : kTomlKeys) {
            if (entry.section == section && entry.key == key) {
                if (!entry.apply(value, context)) return false;
                break;
            }
        }
    }
    return true;
}

bool load_config(Args& args, std::string* error) {
    if (args.config_path.empty()) return true;
    std::error_code ec;
    const fs::file_status status = fs::status(args.config_path, ec);
    if (ec || !fs::exists(status)) {
        if (args.config_path == "game.toml") return true;
        return fail(error, "config file does not exist: " + args.config_path);
    }
    fs::path main_file = fs::absolute(args.config_path, ec);
    if (ec) main_file = args.config_path;
    main_file = main_file.lexically_normal();

    std::string region;
    if (!apply_toml_file(main_file, args, &region, error)) return false;
    if (region.empty()) return true;
    if (!safe_file_name_part(region)) {
        return fail(error, "invalid [game].default_region value \"" + region + "\" in " + main_file.string() +
                               " (expected a plain name)");
    }

    const fs::path overlay_dir = main_file.parent_path() / "config";
    std::vector<std::string> overlays{region + ".toml"};
    if (!args.short_name.empty() && safe_file_name_part(args.short_name)) {
        overlays.push_back(args.short_name + "_" + region + ".toml");
        if (args.short_name.find('_') != std::string::npos) {
            std::string joined = args.short_name;
            joined.erase(std::remove(joined.begin(), joined.end(), '_'), joined.end());
            overlays.push_back(joined + "_" + region + ".toml");
        }
    }
    for (const std::string& name : overlays) {
        const fs::path overlay = overlay_dir / name;
        if (!path_exists(overlay)) continue;
        if (!apply_toml_file(overlay, args, nullptr, error)) return false;
    }
    return true;
}

bool load_run_settings(int argc, const char* const* argv, const RunOptions& options, Args& args,
                       std::string* error) {
    args = make_initial_args(options);
    args.config_path = find_config_path(argc, argv);
    std::string message;
    if (!load_config(args, &message)) {
        std::error_code ec;
        // A configuration path that names nothing never stops the run.
        if (fs::exists(args.config_path, ec) && !ec) return fail(error, message);
    }
    return parse_cli(argc, argv, args, error);
}

} // namespace tovaquarn
