// The launcher settings seam: reading and rewriting config.ini sections, TOML path look-up, the firmware
// check and the settings as options.
#include "app/launcher_seam.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "hw/bios.h"
#include "platform/durable_file.h"

namespace tovaquarn_seam {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trim_blanks(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// As atoi reads: leading white space, an optional sign, the digits after it; no digits give 0. Values
// beyond a signed 32-bit integer are held at its limits.
int32_t read_int(const std::string& text) {
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Calls `take(key, value)` for every key line of the section whose header begins with `header`.
template <typename Take>
bool read_section(const std::string& path, std::string_view header, Take take) {
    std::ifstream in(path);
    if (!in) return false;
    bool inside = false;
    std::string raw;
    while (std::getline(in, raw)) {
        std::string_view line = raw;
        const size_t first = line.find_first_not_of(kBlanks);
        if (first == std::string_view::npos) continue;
        line.remove_prefix(first);
        const size_t last = line.find_last_not_of(" \t\r\n");
        if (last == std::string_view::npos) continue;
        line = line.substr(0, last + 1);
        if (line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            inside = line.substr(0, header.size()) == header;
            continue;
        }
        if (!inside) continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        take(std::string(trim_blanks(line.substr(0, equals))), std::string(trim_blanks(line.substr(equals + 1))));
    }
    return true;
}

// The file's lines with the section `header` taken out (every occurrence), trailing empty lines removed;
// [Solar]'s foreign key lines are moved to *extra. False when the file exists but cannot be read.
bool lines_without_section(const std::string& path, std::string_view header, std::vector<std::string>* extra,
                           std::vector<std::string>& kept) {
    std::ifstream in(path);
    if (!in) {
        std::error_code ec;
        return !fs::exists(path, ec) && !ec;
    }
    bool inside = false;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(kBlanks);
        if (first != std::string::npos && line[first] == '[') {
            inside = std::string_view(line).substr(first, header.size()) == header;
            if (!inside) kept.push_back(line);
            continue;
        }
        if (!inside) {
            kept.push_back(line);
            continue;
        }
        if (extra == nullptr) continue;
        const size_t equals = line.find('=');
        if (first == std::string::npos || equals == std::string::npos) continue;
        std::string_view key = std::string_view(line).substr(first, equals - first);
        key = key.substr(0, key.find_last_not_of(kBlanks) + 1);
        if (equals == first) key = {};
        if (std::find(kOwned.begin(), kOwned.end(), key) != kOwned.end()) continue;
        extra->push_back(line);
    }
    if (in.bad()) return false;
    while (!kept.empty() && kept.back().empty())
        kept.pop_back();
    return true;
}

bool rewrite_section(const std::string& path, std::string_view header, std::vector<std::string>* extra,
                     const std::string& section) {
    std::vector<std::string> kept;
    if (!lines_without_section(path, header, extra, kept)) return false;
    std::string text;
    for (const std::string& line : kept)
        text += line + "\n";
    if (!kept.empty()) text += "\n";
    text += section;
    if (extra != nullptr)
        for (const std::string& line : *extra)
            text += line + "\n";
    return replace_text_file(path, text);
}

void copy_bounded(char* out, size_t capacity, const std::string& text) {
    std::snprintf(out, capacity, "%s", text.c_str());
}

} // namespace

bool replace_text_file(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    const auto outcome = tovaquarn::platform::write_file_synced(
        temporary, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (outcome.ok() && tovaquarn::platform::rename_over(temporary, path, nullptr)) return true;
    std::error_code ec;
    fs::remove(temporary, ec);
    return false;
}

void seam_config_load(const std::string& path, SeamConfig& config) {
    SeamConfig read = config;
    const bool opened = read_section(path, "[Launcher]", [&](const std::string& key, const std::string& value) {
        struct IntKey {
            std::string_view name;
            int32_t SeamConfig::*field;
        };
        static constexpr IntKey kInts[] = {
            {"scale", &SeamConfig::scale},
            {"fullscreen", &SeamConfig::fullscreen},
            {"linear_filter", &SeamConfig::linear_filter},
            {"sharp_filter", &SeamConfig::sharp_filter},
            {"affine_filter", &SeamConfig::affine_filter},
            {"volume", &SeamConfig::volume},
            {"skip_launcher", &SeamConfig::skip_launcher},
            {"widescreen", &SeamConfig::widescreen},
            {"aspect_index", &SeamConfig::aspect_index},
            {"adaptive_view", &SeamConfig::adaptive_view},
            {"netplay_view", &SeamConfig::netplay_view},
            {"assist_tools", &SeamConfig::assist_tools},
            {"assist_fast_forward_multiplier", &SeamConfig::assist_fast_forward_multiplier},
            {"assist_rewind_key", &SeamConfig::assist_rewind_key},
            {"assist_fast_key", &SeamConfig::assist_fast_key},
            {"assist_rewind_pad", &SeamConfig::assist_rewind_pad},
            {"assist_fast_pad", &SeamConfig::assist_fast_pad},
            {"rom_patch_enabled", &SeamConfig::rom_patch_enabled},
        };
        for (const IntKey& entry : kInts)
            if (key == entry.name) read.*entry.field = read_int(value);
        if (key == "screen") {
            read.screen = 0;
            for (size_t i = 1; i < kScreenTokens.size(); ++i)
                if (value == kScreenTokens[i]) read.screen = static_cast<int32_t>(i);
        } else if (key == "gyro_sensitivity") {
            read.gyro_sensitivity = std::strtof(value.c_str(), nullptr);
        } else if (key == "rom_patch_path") {
            read.rom_patch_path = value;
        }
    });
    if (!opened) return;
    read.scale = std::clamp(read.scale, 1, 8);
    if (read.fullscreen < 0 || read.fullscreen > 2) read.fullscreen = 0;
    if (read.screen < 0 || read.screen > 4) read.screen = 0;
    read.volume = std::clamp(read.volume, 0, 100);
    // A value that is not a number (nan, inf) counts as unset.
    if (!std::isfinite(read.gyro_sensitivity)) read.gyro_sensitivity = 1.0f;
    read.gyro_sensitivity = std::clamp(read.gyro_sensitivity, 0.25f, 4.0f);
    read.assist_tools = std::clamp(read.assist_tools, -1, 1);
    if (read.rom_patch_path.empty()) read.rom_patch_enabled = 0;
    config = read;
}

bool seam_config_save(const std::string& path, const SeamConfig& config) {
    std::ostringstream gyro;
    gyro << static_cast<double>(config.gyro_sensitivity);
    const size_t screen = config.screen >= 0 && config.screen <= 4 ? static_cast<size_t>(config.screen) : 0;
    std::ostringstream out;
    out << "[Launcher]\n"
        << "scale = " << config.scale << "\n"
        << "fullscreen = " << config.fullscreen << "\n"
        << "linear_filter = " << config.linear_filter << "\n"
        << "sharp_filter = " << config.sharp_filter << "\n"
        << "affine_filter = " << config.affine_filter << "\n"
        << "screen = " << kScreenTokens[screen] << "\n"
        << "volume = " << config.volume << "\n"
        << "skip_launcher = " << config.skip_launcher << "\n"
        << "widescreen = " << config.widescreen << "\n"
        << "aspect_index = " << config.aspect_index << "\n"
        << "adaptive_view = " << config.adaptive_view << "\n"
        << "netplay_view = " << config.netplay_view << "\n"
        << "gyro_sensitivity = " << gyro.str() << "\n"
        << "assist_tools = " << config.assist_tools << "\n"
        << "assist_fast_forward_multiplier = " << config.assist_fast_forward_multiplier << "\n"
        << "assist_rewind_key = " << config.assist_rewind_key << "\n"
        << "assist_fast_key = " << config.assist_fast_key << "\n"
        << "assist_rewind_pad = " << config.assist_rewind_pad << "\n"
        << "assist_fast_pad = " << config.assist_fast_pad << "\n"
        << "rom_patch_enabled = " << config.rom_patch_enabled << "\n"
        << "rom_patch_path = " << config.rom_patch_path << "\n";
    return rewrite_section(path, "[Launcher]", nullptr, out.str());
}

void seam_solar_load(const std::string& path, SeamSolar& solar) {
    read_section(path, "[Solar]", [&](const std::string& key, const std::string& value) {
        if (key == "zip") solar.zip = value;
        else if (key == "country") solar.country = value;
        else if (key == "source") solar.manual = value == "manual" ? 1 : 0;
        else if (key == "manual_step") solar.manual_step = read_int(value);
        else if (key == "full_sun") solar.full_sun = read_int(value);
    });
}

bool seam_solar_save(const std::string& path, const SeamSolar& solar) {
    std::ostringstream out;
    out << "[Solar]\n"
        << "zip = " << solar.zip << "\n"
        << "country = " << solar.country << "\n"
        << "source = " << (solar.manual != 0 ? "manual" : "live") << "\n"
        << "manual_step = " << solar.manual_step << "\n"
        << "full_sun = " << solar.full_sun << "\n";
    std::vector<std::string> extra;
    return rewrite_section(path, "[Solar]", &extra, out.str());
}

std::string toml_path_value(const std::string& toml_file, const std::string& section, const std::string& key) {
    std::ifstream in(toml_file);
    if (!in) return {};
    std::string current, value, raw;
    bool found = false;
    while (!found && std::getline(in, raw)) {
        const std::string_view line = raw;
        const size_t first = line.find_first_not_of(kBlanks);
        if (first == std::string_view::npos || line[first] == '#' || line[first] == ';') continue;
        if (line[first] == '[') {
            const size_t close = line.find(']', first + 1);
            if (close != std::string_view::npos) current = std::string(line.substr(first + 1, close - first - 1));
            continue;
        }
        if (current != section) continue;
        const size_t equals = line.find('=', first);
        if (equals == std::string_view::npos) continue;
        std::string_view name = line.substr(first, equals - first);
        name = name.substr(0, name.find_last_not_of(kBlanks) + 1);
        if (equals == first) name = {};
        if (name != key) continue;
        const std::string_view rest = line.substr(equals + 1);
        const size_t open = rest.find('"'), close = rest.rfind('"');
        if (open == std::string_view::npos || close == open) continue;
        value = std::string(rest.substr(open + 1, close - open - 1));
        found = true;
    }
    if (value.empty()) return {};
    const fs::path path = value;
    if (path.has_root_name() && path.has_root_directory()) return value;
    if (path.is_absolute()) return value; // POSIX: a root directory alone makes a path absolute
    const fs::path joined = fs::path(toml_file).parent_path() / path;
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(joined, ec);
    return ec ? joined.string() : canonical.string();
}

int verify_retail_tova_bios(const char* path, SeamBiosVerify* result) {
    if (result == nullptr) return 0;
    *result = SeamBiosVerify{};
    if (path == nullptr || path[0] == '\0') {
        copy_bounded(result->message, sizeof result->message, "Retail Tova BIOS required (16 KB).");
        return 1;
    }
    tova::TovaBios bios;
    std::string error;
    if (bios.load_from_file(path, tovaquarn::kRetailBiosSha1, &error)) {
        result->verified = 1;
        copy_bounded(result->message, sizeof result->message, "Retail Tova BIOS verified (16 KB).");
    } else {
        copy_bounded(result->message, sizeof result->message, error.empty() ? "Invalid Tova BIOS." : error);
    }
    return 1;
}

void seam_append_setting_args(std::vector<std::string>& args, const SeamConfig& config,
                              const tovaquarn::RunOptions& options) {
    const auto flag = [](int32_t value) { return std::string(value != 0 ? "1" : "0"); };
    args.insert(args.end(), {"--scale", std::to_string(config.scale), "--volume", std::to_string(config.volume),
                             "--linear-filter", flag(config.linear_filter)});
    if (options.sharp_filter_offered) args.insert(args.end(), {"--sharp-filter", flag(config.sharp_filter)});
    if (options.affine_filter_offered) args.insert(args.end(), {"--affine-filter", flag(config.affine_filter)});
    const size_t screen = config.screen >= 0 && config.screen <= 4 ? static_cast<size_t>(config.screen) : 0;
    args.insert(args.end(), {"--screen", std::string(kScreenTokens[screen])});
    if (config.fullscreen != 0) args.push_back("--fullscreen=" + std::to_string(config.fullscreen));
    if (options.gyro_offered) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(config.gyro_sensitivity));
        args.insert(args.end(), {"--gyro-sensitivity", text});
    }
    const bool resizable = options.resize_view_capable && options.max_resize_width > 240;
    const bool aspect_list = options.aspect_count > 0 && options.aspect_widths != nullptr;
    const auto aspect_rule = [&] {
        const uint32_t index = static_cast<uint32_t>(config.aspect_index);
        const uint16_t width = options.aspect_widths[index < static_cast<uint32_t>(options.aspect_count) ? index : 0];
        if (width > 240) args.insert(args.end(), {"--view-width", std::to_string(width)});
    };
    if (config.adaptive_view != 0 && options.adaptive_view_offered) {
        if (resizable) {
            args.push_back("--resize-view");
            if (config.fullscreen != 0) return;
        }
        if (aspect_list)
            aspect_rule();
        else if (config.widescreen != 0 && options.widescreen_width > 240)
            args.insert(args.end(), {"--view-width", std::to_string(options.widescreen_width)});
        return;
    }
    if (aspect_list) {
        aspect_rule();
    } else if (config.widescreen != 0) {
        if (resizable)
            args.push_back("--resize-view");
        else if (options.widescreen_width > 240)
            args.insert(args.end(), {"--view-width", std::to_string(options.widescreen_width)});
    }
}

} // namespace tovaquarn_seam
