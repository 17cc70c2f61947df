// Changing one key of an INI file in place, keeping every other line, comment and blank line as it stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovaquarn {

// Longest line the writer interprets, bytes; longer lines are kept verbatim but never read as a header or key.
inline constexpr size_t kIniKvMaxLine = 1024;
// Largest file the writer edits, bytes; a larger file is left untouched.
inline constexpr size_t kIniKvMaxFile = 4u * 1024 * 1024;

// Splits raw file text into lines at line feeds: a carriage return before a line feed (or at the very end)
// is dropped, empty inner lines stay, a last piece after the final line feed counts only when not empty.
std::vector<std::string> ini_split_lines(std::string_view text);

// Rewrites `lines` so that section `section` (found ignoring case; the first of that name) holds
// "key = value": an active line of the key is replaced, else a commented-out one, else the line goes after
// the body's last non-blank line; a missing section is appended with a blank line before it. Lines longer
// than kIniKvMaxLine are reported through `warn` (with their 1-based number) and never matched.
void ini_kv_edit(std::vector<std::string>& lines, std::string_view section, std::string_view key,
                 std::string_view value, void (*warn)(int line, const char* reason) = nullptr);

// Sets `key` of `section` to `value` (null as empty) in the file at `path` and publishes the file through a
// temporary file and a rename. False, with a "launcher: " warning on standard error, when the section or key
// is empty or holds a line break (or the section a "]" or more than 93 characters), the value holds a line break, the file exists but
// cannot be read or exceeds kIniKvMaxFile, or it cannot be written; the file is then unchanged.
bool launcher_ini_kv_write(const char* path, const char* section, const char* key, const char* value);

} // namespace tovaquarn
