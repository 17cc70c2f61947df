// Launcher digests against published vectors, including the one- and two-block padding tails.
#include "launcher/stores/rom_hashes.h"

#include <gtest/gtest.h>

#include <string>

namespace tovaquarn {
namespace {

std::string hex(const uint8_t* bytes, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

TEST(RomHashes, crc32_of_abc_and_empty) {
    EXPECT_EQ(quarnui_crc32_compute("abc", 3), 0x352441C2u);
    EXPECT_EQ(quarnui_crc32_compute(nullptr, 0), 0u);
}

// Vectors from an independent implementation; "abc" for length 3, repeated "a" otherwise.
TEST(RomHashes, sha1_and_sha256_match_reference_vectors_around_the_block_edges) {
    struct Case {
        size_t length;
        const char* sha1;
        const char* sha256;
    };
    const Case cases[] = {
        {0, "da39a3ee5e6b4b0d3255bfef95601890afd80709", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {3, "a9993e364706816aba3e25717850c26c9cd0d89d", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {55, "c1c8bbdc22796e28c0e15163d20899b65621d65a", "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {56, "c2db330f6083854c99d4b5bfb6e8f29f201be699", "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {63, "03f09f5b158a7a8cdad920bddc29b81c18a551f5", "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {64, "0098ba824b5c16427bd7a1122a5a442a25ec644d", "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {65, "11655326c708d70319be2610e8a57d9a5b959d3b", "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {1000, "291e9a6c66994949b57ba5e650361e98fc36b1ba", "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const Case& c : cases) {
        const std::string message = c.length == 3 ? "abc" : std::string(c.length, 'a');
        uint8_t sha1[20];
        uint8_t sha256[32];
        quarnui_sha1_compute(message.data(), message.size(), sha1);
        quarnui_sha256_compute(message.data(), message.size(), sha256);
        char text[41];
        std::fill(std::begin(text), std::end(text), 'X');
        quarnui_sha1_hex(sha1, text);
        EXPECT_STREQ(text, c.sha1) << c.length;
        EXPECT_EQ(hex(sha256, 32), c.sha256) << c.length;
    }
}

} // namespace
} // namespace tovaquarn
