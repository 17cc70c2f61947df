// The program's small JSON reader: the value tree, the recursive-descent parser and error replies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tovaquarn::json {

// Kind of a Value; the numbers are part of the interface (0 null ... 5 object).
enum class Type : uint32_t { Null = 0, Boolean = 1, Number = 2, String = 3, Array = 4, Object = 5 };

// Nesting limit: a value may sit inside at most this many arrays or objects.
inline constexpr int kMaxDepth = 64;

// One JSON value; it owns its whole subtree. Only the member matching `type` is meaningful.
struct Value {
    Type type = Type::Null;
    bool boolean = false;
    double number = 0.0;
    std::string string;
    std::vector<Value> array;
    std::map<std::string, Value, std::less<>> object; // byte-wise key order; a repeated key keeps the last

    // Member `key` of an object, or nullptr when this is no object or has no such member.
    const Value* get(std::string_view key) const;
    // The member's number when it exists and is a number, else fallback.
    double num(std::string_view key, double fallback) const;
    // A copy of the member's string when it exists and is a string, else a copy of fallback.
    std::string str(std::string_view key, const std::string& fallback) const;
    // A number member truncated towards zero, or a string member read by strtoll in base 0 (at least one
    // character read, trailing text allowed); anything else gives fallback.
    int64_t integer(std::string_view key, int64_t fallback) const;
};

namespace detail {

// Recursive-descent parser over borrowed text; records only the first error as "<what> at offset <n>".
class Parser {
  public:
    explicit Parser(std::string_view text) : length_(text.size()), data_(text.data()) {}

    // Parses one value at the current position; depth is the number of enclosing containers.
    bool value(Value& out, int depth);
    // Parse a container whose opening bracket is at the current position.
    bool object(Value& out, int depth);
    bool array(Value& out, int depth);
    // Parses a string whose opening quote is at the current position (escapes decoded to UTF-8).
    bool string(std::string& out);
    // Matches the literal text ("true", "false", "null") at the current position.
    bool literal(std::string_view text);
    // Records "<message> at offset <position>" unless an error was recorded already; always false.
    bool fail(const char* message);

    void skip_whitespace();
    size_t position() const { return position_; }
    bool at_end() const { return position_ >= length_; }
    const std::string& error() const { return error_; }
    // Records an error text without an offset (used for trailing characters); always false.
    bool fail_plain(const char* message);

  private:
    bool hex4(uint32_t& unit);

    size_t length_;
    const char* data_;
    size_t position_ = 0;
    std::string error_;
};

} // namespace detail

// Parses a whole document into out. On failure returns false with the first error in error (when given).
bool parse(std::string_view text, Value& out, std::string* error);

// The one-line reply {"ok":false,"error":"<escaped message>"} without a trailing line feed.
std::string error_reply(std::string_view message);

} // namespace tovaquarn::json
