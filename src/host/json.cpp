// JSON value accessors, the recursive-descent parser and the error reply writer.
#include "host/json.h"

#include <cstdio>
#include <cstdlib>

namespace tovaquarn::json {

const Value* Value::get(std::string_view key) const {
    if (type != Type::Object) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &it->second;
}

double Value::num(std::string_view key, double fallback) const {
    const Value* member = get(key);
    return member != nullptr && member->type == Type::Number ? member->number : fallback;
}

std::string Value::str(std::string_view key, const std::string& fallback) const {
    const Value* member = get(key);
    return member != nullptr && member->type == Type::String ? member->string : fallback;
}

int64_t Value::integer(std::string_view key, int64_t fallback) const {
    const Value* member = get(key);
    if (member == nullptr) return fallback;
    if (member->type == Type::Number) {
        const double value = member->number;
        // Out-of-range and NaN values cannot be converted without undefined behaviour.
        if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) return fallback;
        return static_cast<int64_t>(value);
    }
    if (member->type == Type::String) {
        const char* begin = member->string.c_str();
        char* end = nullptr;
        const long long value = std::strtoll(begin, &end, 0);
        return end != begin ? static_cast<int64_t>(value) : fallback;
    }
    return fallback;
}

namespace detail {
namespace {

bool is_whitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_number_byte(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}

void append_utf8(std::string& out, uint32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

bool Parser::fail(const char* message) {
    if (error_.empty()) {
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "%s at offset %zu", message, position_);
        error_ = buffer;
    }
    return false;
}

bool Parser::fail_plain(const char* message) {
    if (error_.empty()) error_ = message;
    return false;
}

void Parser::skip_whitespace() {
    while (position_ < length_ && is_whitespace(data_[position_]))
        ++position_;
}

bool Parser::value(Value& out, int depth) {
    if (depth > kMaxDepth) return fail("nesting too deep");
    skip_whitespace();
    if (at_end()) return fail("unexpected end");
    const char c = data_[position_];
    switch (c) {
    case '"':
        out.type = Type::String;
        return string(out.string);
    case '[':
        return array(out, depth);
    case '{':
        return object(out, depth);
    case 't':
        out.type = Type::Boolean;
        out.boolean = true;
        return literal("true");
    case 'f':
        out.type = Type::Boolean;
        out.boolean = false;
        return literal("false");
    case 'n':
        out.type = Type::Null;
        return literal("null");
    default:
        break;
    }
    const size_t start = position_;
    if (c == '+' || c == '-') ++position_;
    while (position_ < length_ && is_number_byte(data_[position_]))
        ++position_;
    if (position_ == start) return fail("expected value");
    const std::string run(data_ + start, position_ - start);
    char* end = nullptr;
    out.type = Type::Number;
    out.number = std::strtod(run.c_str(), &end);
    if (end != run.c_str() + run.size()) return fail("bad number");
    return true;
}

bool Parser::literal(std::string_view text) {
    if (length_ - position_ >= text.size() && std::string_view(data_ + position_, text.size()) == text) {
        position_ += text.size();
        return true;
    }
    return fail("bad literal");
}

bool Parser::hex4(uint32_t& unit) {
    if (length_ - position_ < 4) return fail("short unicode escape");
    unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hex_digit(data_[position_++]);
        if (digit < 0) return fail("bad unicode escape");
        unit = unit << 4 | static_cast<uint32_t>(digit);
    }
    return true;
}

bool Parser::string(std::string& out) {
    ++position_; // opening quote
    out.clear();
    for (;;) {
        if (at_end()) return fail("unterminated string");
        const char c = data_[position_++];
        if (c == '"') return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (at_end()) return fail("unterminated string");
        const char escaped = data_[position_++];
        switch (escaped) {
        case '"':
        case '/':
        case '\\':
            out += escaped;
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            uint32_t unit = 0;
            if (!hex4(unit)) return false;
            uint32_t code_point = unit;
            // A high surrogate directly followed by a second escape with four valid digits forms a pair.
            if (unit >= 0xD800 && unit <= 0xDBFF && length_ - position_ >= 6 && data_[position_] == '\\' &&
                data_[position_ + 1] == 'u') {
                bool digits_ok = true;
                uint32_t low = 0;
                for (size_t i = 0; i < 4; ++i) {
                    const int digit = hex_digit(data_[position_ + 2 + i]);
                    digits_ok = digits_ok && digit >= 0;
                    low = low << 4 | static_cast<uint32_t>(digit < 0 ? 0 : digit);
                }
                if (digits_ok) {
                    position_ += 6;
                    // The second unit is not checked to be a low surrogate (unsigned arithmetic, at most
                    // 0x111FFF, so the encoder always has four bytes to write).
                    code_point = (unit - 0xD800) * 1024 + (low - 0xDC00) + 0x10000;
                }
            }
            append_utf8(out, code_point);
            break;
        }
        default:
            return fail("bad escape");
        }
    }
}

bool Parser::array(Value& out, int depth) {
    out.type = Type::Array;
    out.array.clear();
    ++position_; // '['
    skip_whitespace();
    if (!at_end() && data_[position_] == ']') {
        ++position_;
        return true;
    }
    for (;;) {
        Value element;
        if (!value(element, depth + 1)) return false;
        out.array.push_back(std::move(element));
        skip_whitespace();
        if (!at_end() && data_[position_] == ',') {
            ++position_;
            continue;
        }
        if (!at_end() && data_[position_] == ']') {
            ++position_;
            return true;
        }
        return fail("expected , or ]");
    }
}

bool Parser::object(Value& out, int depth) {
    out.type = Type::Object;
    out.object.clear();
    ++position_; // '{'
    skip_whitespace();
    if (!at_end() && data_[position_] == '}') {
        ++position_;
        return true;
    }
    for (;;) {
        skip_whitespace();
        if (at_end() || data_[position_] != '"') return fail("expected key");
        std::string key;
        if (!string(key)) return false;
        skip_whitespace();
        if (at_end() || data_[position_] != ':') return fail("expected :");
        ++position_;
        Value member;
        if (!value(member, depth + 1)) return false;
        out.object.insert_or_assign(std::move(key), std::move(member));
        skip_whitespace();
        if (!at_end() && data_[position_] == ',') {
            ++position_;
            continue;
        }
        if (!at_end() && data_[position_] == '}') {
            ++position_;
            return true;
        }
        return fail("expected , or }");
    }
}

} // namespace detail

bool parse(std::string_view text, Value& out, std::string* error) {
    detail::Parser parser(text);
    parser.skip_whitespace();
    bool ok = parser.value(out, 0);
    if (ok) {
        parser.skip_whitespace();
        if (!parser.at_end()) ok = parser.fail_plain("trailing characters after JSON value");
    }
    if (!ok && error != nullptr) *error = parser.error();
    return ok;
}

std::string error_reply(std::string_view message) {
    std::string reply = "{\"ok\":false,\"error\":\"";
    for (char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            reply += "\\\"";
            break;
        case '\\':
            reply += "\\\\";
            break;
        case '\n':
            reply += "\\n";
            break;
        case '\r':
            reply += "\\r";
            break;
        case '\t':
            reply += "\\t";
            break;
        default:
            if (byte < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", byte);
                reply += buffer;
            } else {
                reply += c;
            }
        }
    }
    reply += "\"}";
    return reply;
}

} // namespace tovaquarn::json
