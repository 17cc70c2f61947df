// Text helpers shared by the consoles' binding stores: trimming, case folding, bounded line walks, numbers and key names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovaquarn {

// White space the stores strip: space, tab, line feed, carriage return, vertical tab, form feed.
inline constexpr std::string_view kBindingSpace = " \t\n\r\v\f";

// `text` without leading and trailing characters of `chars`.
std::string_view binding_strip(std::string_view text, std::string_view chars = kBindingSpace);
// `text` without leading characters of `chars`.
std::string_view binding_strip_front(std::string_view text, std::string_view chars = kBindingSpace);
// `text` without trailing characters of `chars`.
std::string_view binding_strip_back(std::string_view text, std::string_view chars = kBindingSpace);
// ASCII lower case of the first `limit` characters of `text`.
std::string binding_lower(std::string_view text, size_t limit = std::string_view::npos);

// Calls `on_line(line, number)` for every line of `text` (split at line feeds, the feed removed, numbers from
// 1). A line longer than `max_line` characters is not passed on: "<tag> line N is longer than M characters;
// skipped" goes to standard error instead, so no tail of it can pass for a section or a key.
template <class OnLine>
void binding_for_each_line(std::string_view text, size_t max_line, const char* tag, OnLine&& on_line);

// Writes "<tag> <message>\n" to standard error.
void binding_warn(const char* tag, const std::string& message);

// The whole of `text` read as an optional '-' or '+' and decimal digits; nullopt for anything else or a value
// outside the 32-bit range.
std::optional<int32_t> binding_parse_int(std::string_view text);
// The leading decimal digits of `text` (after an optional sign) as a value saturated to the 32-bit range; 0
// when there are none.
int32_t binding_leading_int(std::string_view text);

// Copies `text` into `out` cut to `capacity` - 1 bytes (never inside a UTF-8 character) and ends it with a zero;
// nothing for a null output or a capacity of 0 or less.
void binding_copy_out(std::string_view text, char* out, int capacity);

// Mouse-button codes of keyboard bindings: 513..517 for buttons 1..5.
inline constexpr int32_t kMouseCodeFirst = 513;
inline constexpr int32_t kMouseCodeLast = 517;

template <class OnLine>
void binding_for_each_line(std::string_view text, size_t max_line, const char* tag, OnLine&& on_line) {
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos) feed = text.size();
        const std::string_view line = text.substr(start, feed - start);
        start = feed + 1;
        ++number;
        if (line.size() > max_line) {
            binding_warn(tag, "line " + std::to_string(number) + " is longer than " + std::to_string(max_line) +
                                  " characters; skipped");
            continue;
        }
        on_line(line, number);
    }
}

} // namespace tovaquarn
