// Text helpers: trimming, ASCII lower-casing and the integer conversions used by the option parsers.
#include "app/text.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace tovaquarn {

std::string trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool parse_int(std::string_view text, int& out) {
    const std::string copy(text); // NUL-terminated for strtoll; an embedded NUL counts as trailing text
    const char* begin = copy.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 0);
    if (end == begin || end != begin + copy.size()) return false;
    // The settings are 32-bit: saturate like a 32-bit strtol would instead of wrapping.
    out = value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
    return true;
}

uint32_t parse_hex_u32(std::string_view text) {
    if (text.empty()) return 0;
    std::string copy(text);
    if (copy.size() >= 2 && copy[0] == '0' && (copy[1] == 'x' || copy[1] == 'X')) copy.erase(0, 2);
    const char* begin = copy.c_str();
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(begin, &end, 16);
    if (end == begin || end != begin + copy.size() || errno == ERANGE || value > 0xFFFFFFFFull) return 0;
    return static_cast<uint32_t>(value);
}

} // namespace tovaquarn
