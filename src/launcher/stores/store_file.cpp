// Bounded whole-file reads, temporary-file publishing and the owned-line editor of the binding stores.
#include "launcher/stores/store_file.h"

#include "launcher/stores/binding_text.h"
#include "launcher/stores/ini_kv_write.h"
#include "launcher/stores/replace_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tovaquarn {
namespace {

size_t skip_blanks(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    return pos;
}

bool starts_header(std::string_view line) {
    const size_t pos = skip_blanks(line);
    return pos < line.size() && line[pos] == '[';
}

// True when `line` starts (after blanks) with `key`, optional blanks and "=".
bool names_owned_key(std::string_view line, std::string_view key) {
    line.remove_prefix(skip_blanks(line));
    if (line.substr(0, key.size()) != key) return false;
    line.remove_prefix(key.size());
    line.remove_prefix(skip_blanks(line));
    return !line.empty() && line[0] == '=';
}

} // namespace

StoreFileText read_store_file(const std::string& path, const char* tag) {
    StoreFileText result;
    std::error_code status;
    if (!std::filesystem::exists(path, status)) {
        result.state = status ? StoreFileState::Unreadable : StoreFileState::Missing;
        if (status) binding_warn(tag, "cannot look at " + path + ": " + status.message());
        return result;
    }
    result.state = StoreFileState::Unreadable;
    const auto size = std::filesystem::file_size(path, status);
    if (status || size > kStoreFileMax) {
        binding_warn(tag, path + " is too large or unreadable; left as it is");
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        binding_warn(tag, "cannot read " + path + "; left as it is");
        return result;
    }
    result.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad() || result.text.size() > kStoreFileMax) {
        binding_warn(tag, "cannot read " + path + "; left as it is");
        result.text.clear();
        return result;
    }
    result.state = StoreFileState::Read;
    return result;
}

bool publish_store_file(const std::string& path, const std::string& text, const char* tag) {
    std::string error;
    if (replace_file(path, text, &error)) return true;
    binding_warn(tag, error);
    return false;
}

std::string store_path(const char* path, const char* fallback) {
    return path && *path ? path : fallback;
}

void warn_blocked(const std::string& path, const char* tag) {
    binding_warn(tag, path + " could not be read when loaded; the change is kept in memory only");
}

std::string join_store_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += '\n';
    }
    return out;
}

void set_owned_lines(std::vector<std::string>& lines, std::string_view header, const std::vector<OwnedLine>& owned,
                     size_t max_line) {
    const auto usable = [&](size_t i) { return lines[i].size() <= max_line; };
    size_t open = lines.size();
    if (!header.empty()) {
        for (size_t i = 0; i < lines.size() && open == lines.size(); ++i) {
            const std::string_view line = lines[i];
            if (usable(i) && line.substr(skip_blanks(line)).substr(0, header.size()) == header) open = i;
        }
        if (open == lines.size()) {
            if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
            lines.emplace_back(header);
            for (const OwnedLine& entry : owned)
                lines.push_back(entry.line);
            return;
        }
    }
    for (const OwnedLine& entry : owned) {
        const size_t first = header.empty() ? 0 : open + 1;
        size_t end = first;
        while (end < lines.size() && (header.empty() || !(usable(end) && starts_header(lines[end]))))
            ++end;
        size_t found = end;
        for (size_t i = first; i < end && found == end; ++i)
            if (usable(i) && names_owned_key(lines[i], entry.key)) found = i;
        if (found != end) {
            lines[found] = entry.line;
            continue;
        }
        size_t insert_at = header.empty() ? end : first;
        if (!header.empty())
            for (size_t i = first; i < end; ++i)
                if (skip_blanks(lines[i]) != lines[i].size()) insert_at = i + 1;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), entry.line);
    }
}

bool rewrite_owned_lines(const std::string& path, std::string_view header, const std::vector<OwnedLine>& owned,
                         size_t max_line, const char* tag) {
    const StoreFileText file = read_store_file(path, tag);
    if (file.state == StoreFileState::Unreadable) return false;
    std::vector<std::string> lines = ini_split_lines(file.text);
    set_owned_lines(lines, header, owned, max_line);
    return publish_store_file(path, join_store_lines(lines), tag);
}

} // namespace tovaquarn
