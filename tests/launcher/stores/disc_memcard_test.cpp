// Blank memory-card images checked byte for byte against a reference built here from the card layout, and
// the file writer's replace and refusal cases.
#include "launcher/stores/disc_memcard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

// The card as the layout table lists it, written field by field with its checksums worked out by hand.
std::vector<uint8_t> reference_card() {
    std::vector<uint8_t> card(131072, 0xFF);
    for (int i = 0; i < 8192; ++i) card[i] = 0x00;
    auto frame = [&](int n) { return card.data() + n * 128; };
    frame(0)[0] = 0x4D;
    frame(0)[1] = 0x43;
    frame(0)[127] = 0x4D ^ 0x43; // 0x0E
    for (int n = 1; n <= 15; ++n) {
        uint8_t* f = frame(n);
        f[0] = 0xA0;
        f[8] = 0xFF;
        f[9] = 0xFF;
        f[127] = 0xA0; // A0 ^ FF ^ FF
    }
    for (int n = 16; n <= 35; ++n) {
        uint8_t* f = frame(n);
        for (int i : {0, 1, 2, 3, 8, 9}) f[i] = 0xFF;
        f[127] = 0x00; // six 0xFF bytes cancel out
    }
    for (int i = 0; i < 128; ++i) frame(63)[i] = frame(0)[i];
    return card;
}

std::vector<uint8_t> read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MemcardFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("disc_memcard_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST(DiscMemcard, blank_image_matches_the_reference_layout) {
    const std::vector<uint8_t> image = disc_memcard_blank_image();
    const std::vector<uint8_t> expected = reference_card();
    ASSERT_EQ(image.size(), expected.size());
    for (size_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(image[i], expected[i]) << "byte " << i << " (block " << i / 8192 << ", frame " << (i % 8192) / 128
                                         << ", offset " << i % 128 << ")";
    // Every checksummed frame XORs to zero over all 128 bytes.
    for (int n = 0; n < 64; ++n) {
        uint8_t sum = 0;
        for (int i = 0; i < 128; ++i) sum ^= image[n * 128 + i];
        EXPECT_EQ(sum, 0) << "frame " << n;
    }
}

TEST(DiscMemcard, spot_bytes_from_the_layout) {
    const std::vector<uint8_t> image = disc_memcard_blank_image();
    struct Case {
        size_t offset;
        uint8_t value;
    } cases[] = {{0, 'M'},       {1, 'C'},        {2, 0},         {127, 0x0E},  {8191, 0x0E}, {8192, 0xFF},
                 {131071, 0xFF}, {128, 0xA0},     {132, 0},       {136, 0xFF},  {137, 0xFF},  {138, 0},
                 {255, 0xA0},    {16 * 128, 0xFF}, {16 * 128 + 4, 0}, {16 * 128 + 8, 0xFF}, {16 * 128 + 127, 0},
                 {36 * 128, 0},  {62 * 128 + 127, 0}, {63 * 128, 'M'}};
    for (const Case& c : cases) EXPECT_EQ(image[c.offset], c.value) << "offset " << c.offset;
}

TEST_F(MemcardFile, writes_and_replaces_a_card) {
    const fs::path card = dir_ / "slot1.mcd";
    {
        std::ofstream(card, std::ios::binary) << std::string(300000, 'z');
    }
    ASSERT_EQ(disc_memcard_format_file(card.string().c_str()), 0);
    EXPECT_EQ(fs::file_size(card), 131072u);
    EXPECT_EQ(read_all(card), reference_card());
    EXPECT_FALSE(fs::exists(dir_ / "slot1.mcd.tmp"));
}

TEST_F(MemcardFile, refusals_leave_nothing_behind_and_keep_an_existing_card) {
    EXPECT_EQ(disc_memcard_format_file(nullptr), -1);
    EXPECT_EQ(disc_memcard_format_file(""), -1);
    const fs::path missing = dir_ / "no_such_folder" / "card.mcd";
    EXPECT_EQ(disc_memcard_format_file(missing.string().c_str()), -1);
    EXPECT_FALSE(fs::exists(dir_ / "no_such_folder"));
    EXPECT_EQ(disc_memcard_format_file(dir_.string().c_str()), -1) << "a folder is not a card file";

    // A write that cannot finish (its temporary name is taken by a folder) keeps the old card whole.
    const fs::path card = dir_ / "kept.mcd";
    std::ofstream(card, std::ios::binary) << "old card";
    fs::create_directories(dir_ / "kept.mcd.tmp");
    EXPECT_EQ(disc_memcard_format_file(card.string().c_str()), -1);
    EXPECT_EQ(read_all(card), std::vector<uint8_t>({'o', 'l', 'd', ' ', 'c', 'a', 'r', 'd'}));
}

} // namespace
} // namespace tovaquarn
