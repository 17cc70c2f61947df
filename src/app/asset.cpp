// Asset resolution: candidate validation by size and digests, the path cache and the dialog loop.
#include "app/asset.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/run_options.h"
#include "host/file_reader.h"
#include "hw/digest.h"

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

// Bytes a cache file may have; a longer one is not a path cache and is ignored.
constexpr uintmax_t kMaxCacheFileBytes = 64 * 1024;

class PlatformDialogs final : public AssetDialogs {
  public:
    platform::DialogChoice open_file(const std::string& title,
                                     const std::vector<platform::FileFilter>& filters) override {
        return platform::open_file_dialog(title, filters);
    }
    void message(const std::string& caption, const std::string& text, platform::MessageIcon icon) override {
        platform::message_box(caption, text, icon);
    }
};

class CancelledDialogs final : public AssetDialogs {
  public:
    platform::DialogChoice open_file(const std::string&, const std::vector<platform::FileFilter>&) override {
        return {};
    }
    void message(const std::string& caption, const std::string& text, platform::MessageIcon) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
    bool can_ask() const override { return false; }
};

bool is_regular_file(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && !ec;
}

// A remembered file may stand in only when this run expects a digest and the file matches it exactly:
// without one any file would pass, and a mismatch would only lead start-up to refuse a file nobody named.
bool may_stand_in(const AssetResult& cached, const AssetSpec& spec) {
    return cached.ok && cached.warning.empty() && !spec.expected_sha1.empty();
}

// Why nothing resolved in a run that cannot ask: the given path and its refusal, or that none was given.
AssetResult unresolved_without_dialog(const std::string& path, const AssetResult& given,
                                      const AssetSpec& spec) {
    AssetResult result;
    if (path.empty()) {
        result.error = spec.label + ": no file given, and no remembered file matches the expected digest.";
        return result;
    }
    result.path = path;
    result.error = given.error + "\n  given path: " + path;
    return result;
}

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string hex8(uint32_t value) {
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%08X", value);
    return buffer;
}

// First line of the cache file without trailing CR and LF; empty when it cannot be read.
std::string read_cache(const std::string& cache_path) {
    std::error_code ec;
    if (!fs::is_regular_file(cache_path, ec) || fs::file_size(cache_path, ec) > kMaxCacheFileBytes || ec)
        return {};
    std::ifstream in(cache_path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

std::vector<platform::FileFilter> dialog_filters(const AssetSpec& spec) {
    if (!spec.filters.empty()) return spec.filters;
    return {{"All Files", "*.*"}};
}

} // namespace

AssetDialogs& platform_asset_dialogs() {
    static PlatformDialogs dialogs;
    return dialogs;
}

AssetDialogs& cancelled_asset_dialogs() {
    static CancelledDialogs dialogs;
    return dialogs;
}

bool run_wants_window(const Args& args) {
    if (args.tcp_port > 0) return false;
    if (!args.steps_set && !args.frames_set && !args.window_explicit) return true;
    return args.window;
}

AssetDialogs& asset_dialogs_for(const Args& args) {
    return run_wants_window(args) ? platform_asset_dialogs() : cancelled_asset_dialogs();
}

std::string asset_cache_directory(const std::string& argv0) {
    if (argv0.empty()) return ".";
    std::error_code ec;
    fs::path absolute = fs::absolute(argv0, ec);
    const fs::path parent = ec ? fs::path(argv0).parent_path() : absolute.parent_path();
    return parent.empty() ? "." : parent.string();
}

AssetResult load_and_validate(const std::string& path, const AssetSpec& spec) {
    AssetResult result;
    result.path = path;
    std::string message;
    result.data = read_file(path, &message);
    if (!message.empty()) {
        result.data.clear();
        result.error = message;
        return result;
    }
    if (result.data.empty()) {
        result.error = "read failed: " + path;
        return result;
    }
    const uint64_t size = result.data.size();
    if (spec.expected_size != 0 && spec.expected_size != size) {
        result.error = spec.label + " size mismatch: got " + std::to_string(size) + " bytes, expected " +
                       std::to_string(spec.expected_size) + " bytes.";
        return result;
    }
    result.sha1 = tova::sha1(result.data.data(), result.data.size()).hex();
    result.crc32 = tova::crc32(result.data.data(), result.data.size());
    const bool sha1_ok = spec.expected_sha1.empty() || equal_ignoring_case(spec.expected_sha1, result.sha1);
    const bool crc_ok = spec.expected_crc32 == 0 || spec.expected_crc32 == result.crc32;
    if (sha1_ok && crc_ok) {
        result.ok = true;
        return result;
    }
    std::string text = spec.label + " hash mismatch:\n  SHA-1 got " + result.sha1;
    if (!spec.expected_sha1.empty()) text += "\n        expected " + spec.expected_sha1;
    text += "\n  CRC32 got " + hex8(result.crc32);
    if (spec.expected_crc32 != 0) text += "\n        expected " + hex8(spec.expected_crc32);
    if (spec.strict) {
        result.error = text;
        return result;
    }
    result.warning =
        text + "\n\nThis is not the recompiled-against image. Behavior is undefined; proceeding anyway.";
    result.ok = true;
    return result;
}

AssetResult validate_asset_path(const std::string& path, const AssetSpec& spec) {
    AssetResult result;
    if (path.empty()) {
        result.error = spec.label + ": no file selected.";
        return result;
    }
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || ec) {
        result.path = path;
        result.error = spec.label + ": file is missing or is not a regular file.";
        return result;
    }
    return load_and_validate(path, spec);
}

void write_cache(const std::string& cache_path, const std::string& asset_path) {
    // A path with a line break could not be read back as one line; such a cache is not written.
    if (asset_path.find_first_of("\r\n") != std::string::npos) return;
    const std::string temporary = cache_path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out) return;
        out << asset_path << '\n';
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            fs::remove(temporary, ec);
            return;
        }
    }
    std::error_code ec;
    fs::rename(temporary, cache_path, ec);
    if (ec) fs::remove(temporary, ec);
}

AssetResult resolve_asset(const std::string& path, const AssetSpec& spec, const std::string& argv0,
                          AssetDialogs& dialogs) {
    const std::string cache_path = (fs::path(asset_cache_directory(argv0)) / spec.cache_name).string();
    AssetResult given;
    if (!path.empty()) {
        given = validate_asset_path(path, spec);
        if (given.ok) {
            if (spec.use_cache) write_cache(cache_path, path);
            return given;
        }
    }
    if (spec.use_cache) {
        const std::string cached = read_cache(cache_path);
        if (!cached.empty() && is_regular_file(cached)) {
            AssetResult from_cache = load_and_validate(cached, spec);
            if (may_stand_in(from_cache, spec)) return from_cache;
        }
    }
    if (!dialogs.can_ask()) return unresolved_without_dialog(path, given, spec);
    const std::vector<platform::FileFilter> filters = dialog_filters(spec);
    for (;;) {
        const platform::DialogChoice choice = dialogs.open_file(spec.dialog_title, filters);
        if (!choice.chosen || choice.path.empty()) {
            AssetResult cancelled;
            cancelled.error = spec.label + ": no file selected (dialog cancelled).";
            return cancelled;
        }
        AssetResult picked = load_and_validate(choice.path, spec);
        if (picked.ok) {
            if (!picked.warning.empty())
                dialogs.message(spec.label, picked.warning, platform::MessageIcon::Warning);
            if (spec.use_cache) write_cache(cache_path, choice.path);
            return picked;
        }
        dialogs.message(spec.label, picked.error + "\n\nPlease pick a different file.",
                        platform::MessageIcon::Error);
    }
}

AssetSpec bios_asset_spec(const Args& args) {
    AssetSpec spec;
    spec.label = "Tova BIOS";
    spec.filters = {{"Tova BIOS (*.bin;*.BIN)", "*.bin;*.BIN"}, {"All Files (*.*)", "*.*"}};
    spec.dialog_title = "Select your Tova BIOS dump (tova_bios.bin)";
    spec.cache_name = "bios.cfg";
    spec.expected_size = 16384;
    spec.expected_sha1 = args.bios_sha1.empty() ? kRetailBiosSha1 : args.bios_sha1;
    spec.expected_crc32 = args.bios_crc32;
    spec.strict = false;
    spec.use_cache = true;
    return spec;
}

AssetSpec rom_asset_spec(const Args& args) {
    AssetSpec spec;
    spec.label = args.short_name.empty() ? "game ROM" : args.short_name;
    spec.filters = {{"Tova ROM (*.tova;*.TOVA)", "*.tova;*.TOVA"}, {"All Files (*.*)", "*.*"}};
    spec.dialog_title = "Select the game ROM (.tova)";
    spec.cache_name = "rom.cfg";
    spec.expected_size = 0;
    spec.expected_sha1 = args.rom_sha1;
    spec.expected_crc32 = args.rom_crc32;
    spec.strict = false;
    spec.use_cache = true;
    return spec;
}

} // namespace tovaquarn
