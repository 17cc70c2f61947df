// The launcher's single-key INI editor: line list in memory, section and key search, atomic rewrite.
#include "launcher/stores/ini_kv_write.h"

#include "launcher/stores/replace_file.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tovaquarn {
namespace {

size_t skip_blanks(std::string_view text, size_t pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    return pos;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool is_header(std::string_view line) {
    const size_t pos = skip_blanks(line, 0);
    return pos < line.size() && line[pos] == '[';
}

// The header's name: after "[" up to the first "]", or to the end of the line without one.
std::string_view header_name(std::string_view line) {
    const size_t open = skip_blanks(line, 0) + 1;
    const size_t close = line.find(']', open);
    return line.substr(open, close == std::string_view::npos ? std::string_view::npos : close - open);
}

// True when `text` begins with `key` (ignoring case over the key's length) followed by blanks and "=".
bool names_key(std::string_view text, std::string_view key) {
    if (text.size() < key.size() || !equal_ignoring_case(text.substr(0, key.size()), key)) return false;
    const size_t pos = skip_blanks(text, key.size());
    return pos < text.size() && text[pos] == '=';
}

bool holds_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool is_blank(std::string_view line) {
    return skip_blanks(line, 0) == line.size();
}

void warn_stderr(int line, const char* reason) {
    std::fprintf(stderr, "launcher: ini line %d %s\n", line, reason);
}

} // namespace

std::vector<std::string> ini_split_lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t feed = text.find('\n', start);
        std::string_view piece = text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        if (feed == std::string_view::npos) {
            if (!piece.empty()) lines.emplace_back(piece);
            break;
        }
        lines.emplace_back(piece);
        start = feed + 1;
    }
    return lines;
}

void ini_kv_edit(std::vector<std::string>& lines, std::string_view section, std::string_view key,
                 std::string_view value, void (*warn)(int line, const char* reason)) {
    std::string new_line = std::string(key) + " = " + std::string(value);
    if (new_line.size() > 767) new_line.resize(767);
    std::string header = "[" + std::string(section) + "]";
    if (header.size() > 95) header.resize(95);

    // Over-long lines are kept but take part in no search.
    std::vector<bool> usable(lines.size(), true);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > kIniKvMaxLine) {
            usable[i] = false;
            if (warn) warn(static_cast<int>(i + 1), "is too long; kept as it stands");
        }
    }
    if (lines.empty()) {
        lines = {header, new_line};
        return;
    }
    size_t open = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (usable[i] && is_header(lines[i]) && equal_ignoring_case(header_name(lines[i]), section)) {
            open = i;
            break;
        }
    }
    if (open == lines.size()) {
        if (!lines.back().empty()) lines.emplace_back();
        lines.push_back(header);
        lines.push_back(new_line);
        return;
    }
    size_t end = open + 1;
    while (end < lines.size() && !(usable[end] && is_header(lines[end])))
        ++end;
    // An active line of the key first, then a commented-out one, which then becomes active.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = open + 1; i < end; ++i) {
            if (!usable[i]) continue;
            const std::string_view line = lines[i];
            size_t pos = skip_blanks(line, 0);
            if (pos < line.size() && line[pos] == '#') {
                if (pass == 0) continue;
                pos = skip_blanks(line, pos + 1);
            }
            if (names_key(line.substr(pos), key)) {
                lines[i] = new_line;
                return;
            }
        }
    }
    size_t insert_at = open + 1;
    for (size_t i = open + 1; i < end; ++i)
        if (!is_blank(lines[i])) insert_at = i + 1;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), new_line);
}

bool launcher_ini_kv_write(const char* path, const char* section, const char* key, const char* value) {
    const std::string_view section_text = section ? section : "";
    const std::string_view key_text = key ? key : "";
    const std::string_view value_text = value ? value : "";
    if (!path || !*path) return false;
    if (section_text.empty() || key_text.empty() || holds_line_break(section_text) || holds_line_break(key_text) ||
        holds_line_break(value_text) || section_text.find(']') != std::string_view::npos ||
        section_text.size() > 93) {
        std::fprintf(stderr, "launcher: refused to write a malformed setting into %s\n", path);
        return false;
    }
    std::string text;
    std::error_code status;
    if (std::filesystem::exists(path, status)) {
        const auto size = std::filesystem::file_size(path, status);
        if (status || size > kIniKvMaxFile) {
            std::fprintf(stderr, "launcher: %s is too large or unreadable; left unchanged\n", path);
            return false;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "launcher: cannot read %s; left unchanged\n", path);
            return false;
        }
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            std::fprintf(stderr, "launcher: cannot read %s; left unchanged\n", path);
            return false;
        }
    }
    std::vector<std::string> lines = ini_split_lines(text);
    ini_kv_edit(lines, section_text, key_text, value_text, warn_stderr);
    std::string output;
    for (const std::string& line : lines) {
        output += line;
        output += '\n';
    }
    std::string error;
    if (!replace_file(path, output, &error)) {
        std::fprintf(stderr, "launcher: %s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace tovaquarn
