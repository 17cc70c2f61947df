// Emoji scanning rules as a table of texts and the sequences found in them, and the flag sheet (load rules,
// cell presence, box filter) on sheets the test draws itself.
#include "launcher/stores/emoji.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

// UTF-8 of code points (an encoder of the test's own, independent of the scanner's decoder).
std::string utf8(std::initializer_list<uint32_t> cps) {
    std::string s;
    for (uint32_t c : cps) {
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (c >> 18));
            s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return s;
}

using Found = std::vector<std::pair<uint64_t, uint64_t>>;

// Every sequence from `from` on, each scan starting after the previous sequence.
Found scan_all(const std::string& text, uint64_t from = 0) {
    Found found;
    uint64_t start = 0;
    uint64_t count = 0;
    while (quarn_emoji_scan(text.data(), text.size(), from, &start, &count) != 0) {
        found.emplace_back(start, count);
        from = start + count;
    }
    return found;
}

constexpr uint32_t kZwj = 0x200D, kVs = 0xFE0F, kKeycap = 0x20E3;
constexpr uint32_t kRiJ = 0x1F1EF, kRiP = 0x1F1F5;

TEST(EmojiScan, finds_the_sequences_the_rules_name) {
    struct Case {
        const char* what;
        std::string text;
        uint64_t from;
        Found expected;
    };
    const Case cases[] = {
        {"three people joined by two joiners", utf8({'h', 'i', ' ', 0x1F468, kZwj, 0x1F469, kZwj, 0x1F467, ' ', 'x'}), 0,
         {{3, 18}}},
        {"trailing joiner at the end", utf8({0x1F468, kZwj}), 0, {{0, 4}}},
        {"joiner before a letter", utf8({0x1F468, kZwj, 'x'}), 0, {{0, 4}}},
        {"keycap with selector", utf8({'#', kVs, kKeycap}), 0, {{0, 7}}},
        {"keycap without selector", utf8({'#', kKeycap}), 0, {{0, 4}}},
        {"bare digit", "1", 0, {}},
        {"digit and selector", utf8({'1', kVs}), 0, {}},
        {"copyright alone", utf8({0xA9}), 0, {}},
        {"copyright with selector", utf8({0xA9, kVs}), 0, {{0, 5}}},
        {"sun alone (text base)", utf8({0x2600}), 0, {}},
        {"umbrella alone (emoji base)", utf8({0x2614}), 0, {{0, 3}}},
        {"three regional indicators", utf8({kRiJ, kRiP, kRiJ}), 0, {{0, 8}, {8, 4}}},
        {"thumb with skin tone", utf8({0x1F44D, 0x1F3FD}), 0, {{0, 8}}},
        {"two skin tones", utf8({0x1F3FB, 0x1F3FC}), 0, {{0, 4}, {4, 4}}},
        {"black flag with tags and cancel", utf8({0x1F3F4, 0xE0067, 0xE0062, 0xE0065, 0xE006E, 0xE0067, 0xE007F}), 0,
         {{0, 28}}},
        {"black flag with tags, no cancel", utf8({0x1F3F4, 0xE0067, 0xE0062, 0xE0065, 0xE006E, 0xE0067}), 0, {{0, 4}}},
        {"start inside a character", utf8({0x1F600, 0x1F601}), 1, {{4, 4}}},
        {"truncated lead byte then emoji", std::string("\xF0\x9F", 2) + utf8({0x2614}), 0, {{2, 3}}},
        {"text-base with selector and skin tone", utf8({0x261D, kVs, 0x1F3FB}), 0, {{0, 10}}},
    };
    for (const Case& c : cases) EXPECT_EQ(scan_all(c.text, c.from), c.expected) << c.what;
}

TEST(EmojiScan, refuses_null_pointers_and_a_start_past_the_end) {
    const std::string text = utf8({0x2614});
    uint64_t start = 0;
    uint64_t count = 0;
    EXPECT_EQ(quarn_emoji_scan(nullptr, 3, 0, &start, &count), 0);
    EXPECT_EQ(quarn_emoji_scan(text.data(), text.size(), 0, nullptr, &count), 0);
    EXPECT_EQ(quarn_emoji_scan(text.data(), text.size(), 0, &start, nullptr), 0);
    EXPECT_EQ(quarn_emoji_scan(text.data(), text.size(), 3, &start, &count), 0);
}

TEST(EmojiFlags, code_reads_exactly_two_regional_indicators) {
    struct Case {
        std::string bytes;
        int ok;
        char first, second;
    };
    const Case cases[] = {
        {utf8({kRiJ, kRiP}), 1, 'J', 'P'},
        {utf8({0x1F1E6, 0x1F1FF}), 1, 'A', 'Z'},
        {utf8({kRiJ}), 0, 0, 0},
        {utf8({kRiJ, kRiP, kRiJ}), 0, 0, 0},
        {utf8({kRiJ, 0x1F600}), 0, 0, 0},
    };
    for (const Case& c : cases) {
        char first = 0;
        char second = 0;
        EXPECT_EQ(quarn_emoji_flags_code(c.bytes.data(), c.bytes.size(), &first, &second), c.ok) << c.bytes;
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
    const std::string jp = utf8({kRiJ, kRiP});
    EXPECT_EQ(quarn_emoji_flags_code(jp.data(), jp.size(), nullptr, nullptr), 1);
}

// A sheet of 26 x 26 cells of cell_w x cell_h; `paint(row, col, x, y, rgba)` fills each pixel.
template <typename Paint>
fs::path write_sheet(const std::string& name, int cell_w, int cell_h, Paint paint) {
    const int w = cell_w * 26;
    const int h = cell_h * 26;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) paint(y / cell_h, x / cell_w, x % cell_w, y % cell_h, &rgba[(y * w + x) * 4]);
    const fs::path path = fs::temp_directory_path() / ("emoji_test_" + name + ".png");
    EXPECT_NE(stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4), 0);
    return path;
}

class EmojiFlagSheet : public ::testing::Test {
protected:
    void TearDown() override {
        for (const fs::path& p : written_) fs::remove(p);
    }
    fs::path keep(fs::path p) {
        written_.push_back(p);
        return p;
    }
    std::vector<fs::path> written_;
};

TEST_F(EmojiFlagSheet, load_rules_cell_presence_and_render_sizes) {
    // 52 x 52: cells of 2 x 2; only J,P (row 9, column 15) and A,B hold pixels.
    const fs::path small = keep(write_sheet("small", 2, 2, [](int row, int col, int, int, uint8_t* p) {
        if ((row == 9 && col == 15) || (row == 0 && col == 1)) p[0] = p[3] = 255;
    }));
    ASSERT_EQ(quarn_emoji_flags_load(small.c_str()), 1);
    EXPECT_EQ(quarn_emoji_flags_available(), 1);
    struct Has {
        int first, second, expected;
    };
    for (const Has& c : {Has{'J', 'P', 1}, Has{'j', 'p', 1}, Has{'A', 'B', 1}, Has{'B', 'A', 0}, Has{'Z', 'Z', 0},
                         Has{'1', 'P', 0}, Has{'J', '[', 0}})
        EXPECT_EQ(quarn_emoji_flags_has(c.first, c.second), c.expected) << char(c.first) << char(c.second);

    QuarnEmojiImage image{};
    ASSERT_EQ(quarn_emoji_flags_render('J', 'P', 16, &image), 1);
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 16);
    quarn_emoji_free(&image);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(quarn_emoji_flags_render('B', 'A', 16, &image), 0);
    EXPECT_EQ(quarn_emoji_flags_render('J', 'P', 0, &image), 0);
    EXPECT_EQ(quarn_emoji_flags_render('J', 'P', 16, nullptr), 0);

    // Refused sheets leave the loaded one in place: 100 x 100, not an image, a missing file, empty path.
    const fs::path odd = fs::temp_directory_path() / "emoji_test_odd.png";
    {
        std::vector<uint8_t> rgba(100 * 100 * 4, 255);
        ASSERT_NE(stbi_write_png(odd.c_str(), 100, 100, 4, rgba.data(), 400), 0);
        keep(odd);
    }
    const fs::path junk = keep(fs::temp_directory_path() / "emoji_test_junk.png");
    std::ofstream(junk) << "not an image";
    for (const std::string& bad : {odd.string(), junk.string(), std::string("/nonexistent/flags.png"), std::string()})
        EXPECT_EQ(quarn_emoji_flags_load(bad.c_str()), 0) << bad;
    EXPECT_EQ(quarn_emoji_flags_load(nullptr), 0);
    EXPECT_EQ(quarn_emoji_flags_has('J', 'P'), 1);
}

TEST_F(EmojiFlagSheet, box_filter_weights_colour_by_alpha_and_replicates_when_enlarging) {
    // Cell A,A of 2 x 2: opaque red, opaque blue, then two fully transparent green pixels.
    const fs::path path = keep(write_sheet("filter", 2, 2, [](int row, int col, int x, int y, uint8_t* p) {
        if (row != 0 || col != 0) return;
        const uint8_t cell[2][2][4] = {{{255, 0, 0, 255}, {0, 0, 255, 255}}, {{0, 255, 0, 0}, {0, 255, 0, 0}}};
        for (int i = 0; i < 4; ++i) p[i] = cell[y][x][i];
    }));
    ASSERT_EQ(quarn_emoji_flags_load(path.c_str()), 1);
    QuarnEmojiImage one{};
    ASSERT_EQ(quarn_emoji_flags_render('A', 'A', 1, &one), 1);
    ASSERT_EQ(one.width, 1);
    // Weighted by alpha: (255 + 0) / 2 red, no green from the transparent pixels, alpha 2/4 of 255.
    EXPECT_EQ(std::vector<int>(one.pixels, one.pixels + 4), (std::vector<int>{128, 0, 128, 128}));
    quarn_emoji_free(&one);

    QuarnEmojiImage big{};
    ASSERT_EQ(quarn_emoji_flags_render('a', 'a', 4, &big), 1);
    ASSERT_EQ(big.width, 4);
    const uint8_t* top_right = &big.pixels[(0 * 4 + 3) * 4];
    const uint8_t* bottom_left = &big.pixels[(3 * 4 + 0) * 4];
    EXPECT_EQ(std::vector<int>(top_right, top_right + 4), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(std::vector<int>(bottom_left, bottom_left + 4), (std::vector<int>{0, 0, 0, 0}));
    quarn_emoji_free(&big);
}

TEST_F(EmojiFlagSheet, system_renderer_fails_cleanly_while_sheet_flags_render) {
    const fs::path path = keep(write_sheet("render", 3, 2, [](int row, int col, int, int, uint8_t* p) {
        if (row == 9 && col == 15) p[1] = p[3] = 255;
    }));
    ASSERT_EQ(quarn_emoji_flags_load(path.c_str()), 1);
    EXPECT_STREQ(quarn_emoji_backend_name(), "none");
    EXPECT_EQ(quarn_emoji_backend_available(), 0);

    QuarnEmojiImage image{7, 7, nullptr};
    const std::string grin = utf8({0x1F600});
    EXPECT_EQ(quarn_emoji_render(grin.data(), grin.size(), 16, &image), 0);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.pixels, nullptr);

    const std::string jp = utf8({kRiJ, kRiP});
    ASSERT_EQ(quarn_emoji_render(jp.data(), jp.size(), 16, &image), 1);
    EXPECT_EQ(image.width, 24); // 3 x 16 / 2
    EXPECT_EQ(image.height, 16);
    EXPECT_EQ(image.pixels[1], 255);
    quarn_emoji_free(&image);
    // A pair the sheet lacks goes to the system renderer and fails.
    const std::string aa = utf8({0x1F1E6, 0x1F1E6});
    EXPECT_EQ(quarn_emoji_render(aa.data(), aa.size(), 16, &image), 0);

    // Argument refusals leave the image untouched.
    QuarnEmojiImage untouched{5, 6, nullptr};
    EXPECT_EQ(quarn_emoji_render(nullptr, 4, 16, &untouched), 0);
    EXPECT_EQ(quarn_emoji_render(grin.data(), 0, 16, &untouched), 0);
    EXPECT_EQ(quarn_emoji_render(grin.data(), grin.size(), 0, &untouched), 0);
    EXPECT_EQ(quarn_emoji_render(grin.data(), grin.size(), 16, nullptr), 0);
    EXPECT_EQ(untouched.width, 5);
    EXPECT_EQ(untouched.height, 6);
    quarn_emoji_free(nullptr);
    EXPECT_EQ(quarn_emoji_render_font_library(), 0);
    EXPECT_STREQ(quarn_emoji_font_library_name(), "none");
}

} // namespace
} // namespace tovaquarn
