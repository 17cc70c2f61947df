// Line reader for the launcher's ini files.
#include "host/ini_reader.h"

#include <cctype>

namespace tovaquarn {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim_left(std::string_view s) {
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view trim_right(std::string_view s) {
    while (!s.empty() && (is_blank(s.back()) || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

} // namespace

bool ini_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void read_ini(std::istream& in, const std::function<void(const IniSetting&)>& on_setting,
              const std::function<void(int line, const char* reason)>& on_malformed) {
    std::string section;
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string_view line = trim_right(trim_left(raw));
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (raw.size() > kIniMaxLine + 1) { // one byte of slack for a carriage return
            if (on_malformed) on_malformed(number, "line too long");
            continue;
        }
        if (line.front() == '[') {
            const size_t close = line.find(']');
            if (close == std::string_view::npos) {
                if (on_malformed) on_malformed(number, "section header without ']'");
                continue;
            }
            section.assign(line.substr(1, close - 1));
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            if (on_malformed) on_malformed(number, "no '=' in setting");
            continue;
        }
        std::string_view key = line.substr(0, equals);
        while (!key.empty() && is_blank(key.back()))
            key.remove_suffix(1);
        std::string_view value = trim_left(line.substr(equals + 1));
        if (const size_t hash = value.find('#'); hash != std::string_view::npos)
            value = value.substr(0, hash);
        while (!value.empty() && is_blank(value.back()))
            value.remove_suffix(1);
        if (on_setting) on_setting(IniSetting{section, key, value, number});
    }
}

} // namespace tovaquarn
