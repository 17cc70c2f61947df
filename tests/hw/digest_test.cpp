// SHA-1, SHA-256 and CRC-32 against published test vectors and an independent reference for the padding
// lengths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hw/digest.h"

namespace tova {
namespace {

std::vector<uint8_t> pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
}

TEST(Sha1, published_vectors) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sha1(c.input.data(), c.input.size()).hex(), c.digest) << c.input.size();
}

TEST(Sha1, padding_boundaries_match_reference) {
    // Expected values from an independent SHA-1 implementation over the same byte pattern.
    struct Case {
        size_t size;
        const char* digest;
    };
    const Case cases[] = {
        {55, "04bb34aef4880b625e6b1564a014abd25fc02bfe"}, {56, "83b9fcb6d3e3b20f376ab989a1b6353bcc6c0f44"},
        {63, "ab15090e8dbe512f3733350f9623ab11f9b5165b"}, {64, "54305ee7e4c7bc5a96afc6d1994fc52d9bcb665f"},
        {65, "5985422a25357371ebd2a7f6ecd7eebed43db42c"},
    };
    for (const Case& c : cases) {
        const auto bytes = pattern(c.size);
        EXPECT_EQ(sha1(bytes.data(), bytes.size()).hex(), c.digest) << c.size;
    }
}

TEST(Sha1, hex_is_lower_case_with_leading_zeros) {
    Sha1Digest digest;
    digest.bytes[0] = 0x0A;
    digest.bytes[19] = 0xFF;
    const std::string text = digest.hex();
    ASSERT_EQ(text.size(), 40u);
    EXPECT_EQ(text.substr(0, 2), "0a");
    EXPECT_EQ(text.substr(38), "ff");
}

TEST(Sha256, published_vectors) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sha256(c.input.data(), c.input.size()).hex(), c.digest) << c.input.size();
    EXPECT_EQ(sha256(nullptr, 0).hex(), cases[0].digest);
}

TEST(Crc32, published_vectors) {
    const std::string check = "123456789";
    EXPECT_EQ(crc32(check.data(), check.size()), 0xCBF43926u);
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(crc32(fox.data(), fox.size()), 0x414FA339u);
    EXPECT_EQ(crc32(nullptr, 0), 0u);
    const auto bytes = pattern(65);
    EXPECT_EQ(crc32(bytes.data(), bytes.size()), 0x0CC177C9u);
}

} // namespace
} // namespace tova
