// Argument readers and reply writers shared by every debug command.
#include "debug/server/protocol.h"

#include <cstdarg>
#include <cstdio>

namespace tovaquarn::debug {
namespace {

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the bytes there are not one.
size_t utf8_sequence_length(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    size_t length;
    uint32_t low_bound;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        low_bound = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low_bound = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low_bound = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    uint32_t code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (code < low_bound || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

} // namespace

bool extract_uint(std::string_view line, std::string_view key, uint64_t* out) {
    const size_t at = line.find(key);
    if (at == std::string_view::npos) return false;
    size_t i = line.find(':', at);
    if (i == std::string_view::npos) return false;
    ++i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '"'))
        ++i;
    if (i >= line.size()) return false;
    uint64_t base = 10;
    if (i + 1 < line.size() && line[i] == '0' && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    uint64_t value = 0;
    size_t digits = 0;
    for (; i < line.size(); ++i) {
        const int digit = hex_digit_value(line[i]);
        if (digit < 0 || static_cast<uint64_t>(digit) >= base) break;
        value = value * base + static_cast<uint64_t>(digit);
        ++digits;
    }
    if (digits == 0) return false;
    *out = value;
    return true;
}

bool extract_string(std::string_view line, std::string* out) {
    const size_t at = line.find("\"path\"");
    if (at == std::string_view::npos) return false;
    size_t i = line.find(':', at);
    if (i == std::string_view::npos) return false;
    ++i;
    while (i < line.size() && line[i] == ' ')
        ++i;
    if (i >= line.size() || line[i] != '"') return false;
    ++i;
    out->clear();
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') return true;
        if (c == '\\' && i + 1 < line.size()) {
            out->push_back(line[++i]);
            continue;
        }
        out->push_back(c);
    }
    return false;
}

void emit_error(std::string& reply, std::string_view message) {
    reply.assign("{\"ok\":false,\"error\":");
    json_emit_string(reply, message);
    reply.push_back('}');
}

void json_emit_hex(std::string& reply, const uint8_t* bytes, size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const size_t start = reply.size();
    reply.resize(start + 2 + 2 * count);
    char* cursor = reply.data() + start;
    *cursor++ = '"';
    for (size_t i = 0; i < count; ++i) {
        *cursor++ = kDigits[bytes[i] >> 4];
        *cursor++ = kDigits[bytes[i] & 15];
    }
    *cursor = '"';
}

void json_emit_string(std::string& reply, std::string_view text) {
    reply.push_back('"');
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (c >= 0x80) {
            const size_t length = utf8_sequence_length(text, i);
            if (length == 0) {
                reply.append("\\ufffd");
                ++i;
            } else {
                reply.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"':
            reply.append("\\\"");
            break;
        case '\\':
            reply.append("\\\\");
            break;
        case '\n':
            reply.append("\\n");
            break;
        case '\r':
            reply.append("\\r");
            break;
        case '\t':
            reply.append("\\t");
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                append_format(reply, "\\u%04x", c);
            } else {
                reply.push_back(static_cast<char>(c));
            }
        }
        ++i;
    }
    reply.push_back('"');
}

bool has_quoted_word(std::string_view line, std::string_view word) {
    for (size_t at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
        if (at > 0 && line[at - 1] == '"' && at + word.size() < line.size() && line[at + word.size()] == '"')
            return true;
    }
    return false;
}

void append_format(std::string& reply, const char* format, ...) {
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length > 0)
        reply.append(buffer, static_cast<size_t>(length) < sizeof buffer ? length : sizeof buffer - 1);
}

} // namespace tovaquarn::debug
