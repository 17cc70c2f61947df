// The [Touch] section of config.ini: reading its settings and rewriting it at the end of the file.
#include "host/touch_config.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "host/file_reader.h"
#include "host/ini_reader.h"
#include "host/window_backend.h"
#include "platform/durable_file.h"

namespace tovaquarn {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

bool blank_line(std::string_view line) {
    return std::all_of(line.begin(), line.end(), is_blank);
}

std::string_view skip_blanks(std::string_view s) {
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    return s;
}

// A decimal fraction clamped to 0..1; false when the value is no number.
bool read_fraction(std::string_view value, float& out) {
    const std::string text(value);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v)) return false;
    out = static_cast<float>(std::clamp(v, 0.0, 1.0));
    return true;
}

} // namespace

std::string touch_config_path(const std::string& dir) {
    return dir.empty() ? std::string("config.ini") : dir + "/config.ini";
}

void apply_touch_section(std::string_view text, bool touch_controls, bool& pad_visible,
                         TouchPadState& state) {
    std::istringstream in{std::string(text)};
    read_ini(
        in,
        [&](const IniSetting& s) {
            if (!ini_equal(s.section, "Touch")) return;
            if (ini_equal(s.key, "pad_visible")) {
                const std::string value(s.value);
                pad_visible = touch_controls && std::strtol(value.c_str(), nullptr, 10) != 0;
                state.pad_visible_set = true;
            } else if (ini_equal(s.key, "toggle_x")) {
                if (read_fraction(s.value, state.toggle_x)) state.toggle_placed = true;
            } else if (ini_equal(s.key, "toggle_y")) {
                if (read_fraction(s.value, state.toggle_y)) state.toggle_placed = true;
            }
        },
        nullptr); // the bindings loader already reports malformed lines of this file
}

std::string rewrite_touch_section(std::string_view text, bool pad_visible, const TouchPadState& state) {
    std::vector<std::string_view> kept;
    bool in_touch = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string_view content = skip_blanks(line);
        if (content.starts_with("[Touch]")) {
            in_touch = true;
            continue;
        }
        if (in_touch && content.starts_with("[")) in_touch = false;
        if (!in_touch) kept.push_back(line);
    }
    while (!kept.empty() && blank_line(kept.back()))
        kept.pop_back();
    std::string out;
    for (std::string_view line : kept) {
        out += line;
        out += '\n';
    }
    if (!kept.empty()) out += '\n';
    out += "[Touch]\n";
    char buffer[64];
    if (state.pad_visible_set) out += pad_visible ? "pad_visible = 1\n" : "pad_visible = 0\n";
    if (state.toggle_placed) {
        std::snprintf(buffer, sizeof buffer, "toggle_x = %g\n", static_cast<double>(state.toggle_x));
        out += buffer;
        std::snprintf(buffer, sizeof buffer, "toggle_y = %g\n", static_cast<double>(state.toggle_y));
        out += buffer;
    }
    return out;
}

void save_touch_config(const HostWindow::Backend& b) {
    if (b.touch_pad.config_dir.empty()) return;
    const std::string path = touch_config_path(b.touch_pad.config_dir);
    std::vector<uint8_t> old;
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !read_file(path, old, nullptr))
        return; // unreadable: rewriting would lose the other sections
    const std::string text = rewrite_touch_section(
        std::string_view(reinterpret_cast<const char*>(old.data()), old.size()), b.pad_visible, b.touch_pad);
    const std::string temporary = path + ".tmp";
    if (!platform::write_file_synced(temporary, reinterpret_cast<const uint8_t*>(text.data()), text.size())
             .ok() ||
        !platform::rename_over(temporary, path, nullptr))
        std::filesystem::remove(temporary, ec); // the old file stays as it was
}

} // namespace tovaquarn
