// Argument readers and reply writers of the line-based debug protocol: numbers and the path found by their
// quoted key, the error object, hexadecimal byte blocks and JSON-escaped strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovaquarn::debug {

// Reads the number after the first occurrence of `key` (quotes included, e.g. "\"addr\"") and its colon,
// skipping spaces and double quotes; decimal, or hexadecimal after "0x"/"0X"; overflow wraps modulo 2^64.
// True with *out set when at least one digit was read, else false and *out unchanged.
bool extract_uint(std::string_view line, std::string_view key, uint64_t* out);

// Reads the double-quoted string after the first "path" key and its colon into *out; a backslash copies the
// next character literally. True when the closing quote was found.
bool extract_string(std::string_view line, std::string* out);

// Replaces `reply` with {"ok":false,"error":"<message>"}; the message is JSON-escaped.
void emit_error(std::string& reply, std::string_view message);

// Appends `count` bytes as one JSON string of lower-case hexadecimal digit pairs, high nibble first.
void json_emit_hex(std::string& reply, const uint8_t* bytes, size_t count);

// Appends `text` as one JSON string: quotes, backslashes and control characters escaped, and every byte that
// is not part of valid UTF-8 replaced by U+FFFD, so the result always parses.
void json_emit_string(std::string& reply, std::string_view text);

// True when `word` enclosed in double quotes occurs anywhere in `line`.
bool has_quoted_word(std::string_view line, std::string_view word);

// Appends printf-style formatted text (at most 511 characters per call).
void append_format(std::string& reply, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace tovaquarn::debug
