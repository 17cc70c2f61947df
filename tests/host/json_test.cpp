// JSON parser: error texts and offsets, the depth limit, accessors, and agreement with nlohmann-json.
#include "host/json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <random>

namespace tovaquarn::json {
namespace {

std::string parse_error(std::string_view text) {
    Value value;
    std::string error;
    EXPECT_FALSE(parse(text, value, &error)) << text;
    return error;
}

std::string nested_arrays(int count, std::string_view inner) {
    return std::string(count, '[') + std::string(inner) + std::string(count, ']');
}

TEST(Json, error_texts_carry_the_offset_where_the_parser_gave_up) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"[1,]", "expected value at offset 3"},
        {"{\"a\":1,}", "expected key at offset 7"},
        {"", "unexpected end at offset 0"},
        {"   ", "unexpected end at offset 3"},
        {"[1 2]", "expected , or ] at offset 3"},
        {"{\"a\":1 \"b\"}", "expected , or } at offset 7"},
        {"{\"a\" 1}", "expected : at offset 5"},
        {"{1:2}", "expected key at offset 1"},
        {"tru", "bad literal at offset 0"},
        {"[nul]", "bad literal at offset 1"},
        {"\"abc", "unterminated string at offset 4"},
        {"\"ab\\", "unterminated string at offset 4"},
        {"\"\\x\"", "bad escape at offset 3"},
        {"\"\\u12\"", "short unicode escape at offset 3"},
        {"\"\\u12G4\"", "bad unicode escape at offset 6"},
        {"1.2.3", "bad number at offset 5"},
        {"-", "bad number at offset 1"},
        {"[-]", "bad number at offset 2"},
        {"@", "expected value at offset 0"},
        {"1 x", "trailing characters after JSON value"},
        {"{} {}", "trailing characters after JSON value"},
        {nested_arrays(65, "1"), "nesting too deep at offset 65"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_error(c.text), c.error) << c.text;
}

TEST(Json, depth_limit_allows_64_enclosing_containers) {
    Value value;
    std::string error;
    EXPECT_TRUE(parse(nested_arrays(65, ""), value, &error)) << error;
    EXPECT_TRUE(parse(nested_arrays(64, "1"), value, &error)) << error;
    // Deeply nested input fails cleanly instead of exhausting the stack.
    EXPECT_EQ(parse_error(nested_arrays(100000, "")), "nesting too deep at offset 65");
    EXPECT_EQ(parse_error(std::string(100000, '{')), "expected key at offset 1");
}

TEST(Json, lenient_numbers_and_whitespace) {
    for (const auto& [text, number] :
         {std::pair{"+1", 1.0}, {".5", 0.5}, {"01", 1.0}, {" -2e3 \r\n\t", -2000.0}}) {
        Value value;
        ASSERT_TRUE(parse(text, value, nullptr)) << text;
        EXPECT_EQ(value.type, Type::Number);
        EXPECT_EQ(value.number, number) << text;
    }
}

TEST(Json, strings_decode_escapes_and_surrogate_pairs) {
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\uD83D")", "\xED\xA0\xBD"},
        {R"("\u00e9\u0041\u20AC")", "\xC3\xA9"
                                    "A"
                                    "\xE2\x82\xAC"},
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {"\"raw\x01\xff\"", "raw\x01\xff"},
    };
    for (const auto& c : cases) {
        Value value;
        ASSERT_TRUE(parse(c.text, value, nullptr)) << c.text;
        EXPECT_EQ(value.type, Type::String);
        EXPECT_EQ(value.string, c.bytes) << c.text;
    }
}

TEST(Json, accessors_and_repeated_keys) {
    Value value;
    ASSERT_TRUE(parse(R"({"a":1,"a":2,"hex":"0x10","lead":"12abc","word":"abc","f":3.9,"g":-3.9,"s":"x",
                         "big":1e300,"nan":"","arr":[1]})",
                      value, nullptr));
    EXPECT_EQ(value.num("a", 0), 2.0);
    EXPECT_EQ(value.integer("hex", -1), 16);
    EXPECT_EQ(value.integer("lead", -1), 12);
    EXPECT_EQ(value.integer("word", -1), -1);
    EXPECT_EQ(value.integer("f", 0), 3);
    EXPECT_EQ(value.integer("g", 0), -3);
    EXPECT_EQ(value.integer("big", 7), 7); // not representable: the fallback, not undefined behaviour
    EXPECT_EQ(value.integer("arr", 5), 5);
    EXPECT_EQ(value.integer("missing", 9), 9);
    EXPECT_EQ(value.str("s", "d"), "x");
    EXPECT_EQ(value.str("a", "d"), "d");
    EXPECT_EQ(value.num("s", 1.5), 1.5);
    EXPECT_EQ(value.get("missing"), nullptr);
    EXPECT_EQ(value.get("arr")->get("x"), nullptr);
    EXPECT_EQ(value.get("arr")->num("x", 4), 4);
}

TEST(Json, error_reply_escapes_the_message) {
    EXPECT_EQ(error_reply("a\"b\x01"), "{\"ok\":false,\"error\":\"a\\\"b\\u0001\"}");
    EXPECT_EQ(error_reply("x\\\n\r\t\x1f\xc3\xa9"),
              "{\"ok\":false,\"error\":\"x\\\\\\n\\r\\t\\u001f\xc3\xa9\"}");
    // The reply is itself valid JSON that gives the message back.
    const std::string message = "bad \"thing\"\n\x02 at offset 3";
    Value reply;
    ASSERT_TRUE(parse(error_reply(message), reply, nullptr));
    EXPECT_EQ(reply.get("ok")->type, Type::Boolean);
    EXPECT_FALSE(reply.get("ok")->boolean);
    EXPECT_EQ(reply.str("error", ""), message);
}

// Independent check: a tree parsed by us must equal the one nlohmann-json parses from the same text.
void expect_same(const Value& ours, const nlohmann::json& theirs, const std::string& where) {
    switch (ours.type) {
    case Type::Null:
        EXPECT_TRUE(theirs.is_null()) << where;
        break;
    case Type::Boolean:
        ASSERT_TRUE(theirs.is_boolean()) << where;
        EXPECT_EQ(ours.boolean, theirs.get<bool>()) << where;
        break;
    case Type::Number:
        ASSERT_TRUE(theirs.is_number()) << where;
        EXPECT_EQ(ours.number, theirs.get<double>()) << where;
        break;
    case Type::String:
        ASSERT_TRUE(theirs.is_string()) << where;
        EXPECT_EQ(ours.string, theirs.get<std::string>()) << where;
        break;
    case Type::Array:
        ASSERT_TRUE(theirs.is_array()) << where;
        ASSERT_EQ(ours.array.size(), theirs.size()) << where;
        for (size_t i = 0; i < ours.array.size(); ++i)
            expect_same(ours.array[i], theirs[i], where + "/" + std::to_string(i));
        break;
    case Type::Object:
        ASSERT_TRUE(theirs.is_object()) << where;
        ASSERT_EQ(ours.object.size(), theirs.size()) << where;
        for (const auto& [key, member] : ours.object) {
            ASSERT_TRUE(theirs.contains(key)) << where << " key " << key;
            expect_same(member, theirs.at(key), where + "/" + key);
        }
        break;
    }
}

void expect_agreement(const std::string& text) {
    Value ours;
    std::string error;
    ASSERT_TRUE(parse(text, ours, &error)) << error << "\n" << text;
    expect_same(ours, nlohmann::json::parse(text), "$");
}

nlohmann::json random_value(std::mt19937& rng, int depth) {
    std::uniform_int_distribution<int> kind(0, depth >= 6 ? 4 : 6);
    switch (kind(rng)) {
    case 0:
        return nullptr;
    case 1:
        return rng() % 2 == 0;
    case 2:
        return static_cast<int64_t>(rng()) - 0x80000000ll;
    case 3:
        return std::uniform_real_distribution<double>(-1e6, 1e6)(rng) * std::pow(10.0, int(rng() % 40) - 20);
    case 4: {
        // Printable ASCII, control bytes, and BMP and astral code points (dumped as UTF-8 or \u escapes).
        static const char* const kPieces[] = {"a",
                                              "Z",
                                              " ",
                                              "\"",
                                              "\\",
                                              "/",
                                              "\n",
                                              "\t",
                                              "\x01",
                                              "\x1f",
                                              "\xc3\xa9",
                                              "\xe2\x82\xac",
                                              "\xf0\x9f\x98\x80",
                                              "\xed\x9f\xbf",
                                              "{",
                                              "]"};
        std::string text;
        for (int i = int(rng() % 8); i > 0; --i)
            text += kPieces[rng() % std::size(kPieces)];
        return text;
    }
    case 5: {
        nlohmann::json array = nlohmann::json::array();
        for (int i = int(rng() % 5); i > 0; --i)
            array.push_back(random_value(rng, depth + 1));
        return array;
    }
    default: {
        nlohmann::json object = nlohmann::json::object();
        for (int i = int(rng() % 5); i > 0; --i)
            object["k" + std::to_string(rng() % 10)] = random_value(rng, depth + 1);
        return object;
    }
    }
}

TEST(Json, valid_documents_agree_with_nlohmann) {
    for (const char* text : {
             "null",
             "true",
             "false",
             "0",
             "-0",
             "1e-7",
             "123456789012",
             "1.5E+3",
             "\"\"",
             "[]",
             "{}",
             R"({"b":[1,2,{"c":null}],"a":"\u00e9\ud83d\ude00","z":-12.25e-2})",
             "  [ 1 , [ ] , { } , \"x\" ]  ",
             R"({"nested":{"deeper":{"deepest":[true,false,null]}}})",
         }) {
        expect_agreement(text);
    }
    std::mt19937 rng(20261217);
    for (int i = 0; i < 300; ++i) {
        const nlohmann::json document = random_value(rng, 0);
        expect_agreement(document.dump());
        expect_agreement(document.dump(2));
        expect_agreement(document.dump(-1, ' ', true)); // non-ASCII as \u escapes, astral ones as pairs
    }
}

TEST(Json, documents_both_parsers_refuse) {
    for (const char* text :
         {"[1,]", "{\"a\":1,}", "[", "{\"a\"}", "\"\\q\"", "[1 2]", "1 2", "nul", "\"\\u12\""}) {
        Value ours;
        EXPECT_FALSE(parse(text, ours, nullptr)) << text;
        EXPECT_FALSE(nlohmann::json::accept(text)) << text;
    }
}

} // namespace
} // namespace tovaquarn::json
