// Line reader for the launcher's ini files: sections, key = value settings, comments and warnings.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <string_view>

namespace tovaquarn {

// Longest accepted line, bytes (without the line end); longer lines are skipped whole with a warning.
inline constexpr size_t kIniMaxLine = 511;

// One setting: the section it sits in (as written), its key (trailing blanks removed) and its value
// (leading blanks skipped, cut at the first "#", trailing blanks removed).
struct IniSetting {
    std::string_view section;
    std::string_view key;
    std::string_view value;
    int line; // 1-based line number
};

// Reads `in` line by line: leading spaces and tabs skipped, trailing spaces, tabs and line ends removed;
// empty lines and lines starting with "#" or ";" are comments; "[name]" opens a section; a line with "="
// is a setting handed to `on_setting`. Any other line (no "=", an unclosed "[", an over-long line) is
// handed to `on_malformed` with a short reason and skipped.
void read_ini(std::istream& in, const std::function<void(const IniSetting&)>& on_setting,
              const std::function<void(int line, const char* reason)>& on_malformed);

// Case-insensitive ASCII comparison.
bool ini_equal(std::string_view a, std::string_view b);

} // namespace tovaquarn
