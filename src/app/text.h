// Small text helpers shared by the command line, the per-game configuration file and start-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovaquarn {

// The text without leading and trailing bytes for which isspace is true (space, \t, \n, \v, \f, \r).
std::string trim(std::string_view text);

// The text with every byte passed through tolower (bytes outside A-Z unchanged).
std::string lower_ascii(std::string_view text);

// Whole-text integer in base 0 (decimal, 0x/0X hexadecimal, leading-0 octal; leading blanks and a sign
// accepted). On success stores the value clamped to the signed 32-bit range and returns true; on failure
// (nothing converted, or trailing characters) leaves out unchanged and returns false.
bool parse_int(std::string_view text, int& out);

// Hexadecimal value of a non-empty text with one optional leading "0x"/"0X"; 0 when nothing was
// converted, characters follow, or the value exceeds 0xFFFFFFFF. 0 means "no CRC-32" everywhere.
uint32_t parse_hex_u32(std::string_view text);

} // namespace tovaquarn
