// Trimming, case folding, numbers and key names for the binding stores.
#include "launcher/stores/binding_text.h"


#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdio>

namespace tovaquarn {

std::string_view binding_strip_front(std::string_view text, std::string_view chars) {
    const size_t first = text.find_first_not_of(chars);
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view binding_strip_back(std::string_view text, std::string_view chars) {
    const size_t last = text.find_last_not_of(chars);
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string_view binding_strip(std::string_view text, std::string_view chars) {
    return binding_strip_back(binding_strip_front(text, chars), chars);
}

std::string binding_lower(std::string_view text, size_t limit) {
    std::string out(text.substr(0, limit));
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void binding_warn(const char* tag, const std::string& message) {
    std::fprintf(stderr, "%s %s\n", tag, message.c_str());
}

std::optional<int32_t> binding_parse_int(std::string_view text) {
    size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) pos = 1;
    if (pos == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        if (text[pos] < '0' || text[pos] > '9') return std::nullopt;
        value = value * 10 + (text[pos] - '0');
        if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<int32_t>(value);
}

int32_t binding_leading_int(std::string_view text) {
    size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) pos = 1;
    int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        if (value <= INT32_MAX) value = value * 10 + (text[pos] - '0');
    value = negative ? -value : value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void binding_copy_out(std::string_view text, char* out, int capacity) {
    if (!out || capacity <= 0) return;
    size_t size = std::min(text.size(), static_cast<size_t>(capacity - 1));
    // Back off over continuation bytes so a cut never leaves half a character.
    if (size < text.size())
        while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
            --size;
    std::memcpy(out, text.data(), size);
    out[size] = '\0';
}

} // namespace tovaquarn
