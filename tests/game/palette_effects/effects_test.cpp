// Background cross-fade, power-bomb tint and single-colour blends.
#include "palette_fixture.h"

namespace tovaquarn::test::palette_effects {
namespace {

constexpr uint32_t kCrossRecord = 0x03000D00, kLimitByte = 0x03000D10;
constexpr uint32_t kStartA = 0x02037000, kTargetA = 0x02037400, kStartB = 0x02037800, kTargetB = 0x02037C00;
constexpr uint32_t kCrossDestination = 0x02038000, kTintBuffer = 0x02038400;

class EffectsTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        relocate_variable(kCrossRecord, 4, "cross-fade record");
        relocate_variable(kLimitByte, 1, "tint limit");
        cart.word(0x0806D6DC, kCrossRecord);
        cart.word(0x0806D73C, kCrossDestination);
        cart.word(0x0806D740, kStartA);
        cart.word(0x0806D744, kTargetA);
        cart.word(0x0806D79C, kStartB);
        cart.word(0x0806D798, kTargetB);
        cart.word(0x0806D948, kLimitByte);
        cart.word(0x0806D94C, kDma3);
        cart.word(0x0806D950, kTintBuffer);
        cart.word(0x0806D954, 0x84000100); // the whole palette memory, 256 words
        cart.word(0x0806D958, kColorFading);
    }
};

// Naive blend of one channel: start plus the signed distance times f/32, truncated toward start.
int toward(int a, int b, int f) {
    const int d = (b - a) * f;
    return a + (d >= 0 ? d / 32 : -((-d) / 32));
}

TEST_F(EffectsTest, cross_fade_steps_by_speed_and_blends_the_chosen_pair) {
    struct Case {
        uint32_t pair;
        uint32_t speed;
        uint8_t factor, timer;
        uint32_t result;
        uint8_t factor_after, timer_after;
        bool writes;
    } cases[] = {
        {0, 3, 32, 0x77, 1, 32, 0x77, false}, {0, 3, 0, 0, 0, 0, 1, false},
        {0, 3, 5, 2, 0, 6, 0, true},          {1, 0, 7, 255, 0, 8, 0, true},
        {0, 1, 7, 255, 0, 7, 0, false},       {0, 0xFF, 7, 255, 0, 7, 0, false},
        {0, 0x80, 31, 0, 0, 32, 0, true},     {0, 0xFC, 3, 9, 0, 7, 0, true},
        {0x100, 1, 40, 0, 0, 32, 0, true},    {5, 0xF6, 250, 0, 0, 4, 0, true},
        {0, 0x101, 15, 0, 0, 16, 0, true},
    };
    for (const Case& c : cases) {
        poke_half(kStartA, half_colours(41));
        poke_half(kTargetA, half_colours(42));
        poke_half(kStartB, half_colours(43));
        poke_half(kTargetB, half_colours(44));
        seed_pattern(kCrossDestination, 512);
        machine.poke8(kCrossRecord + 2, c.factor);
        machine.poke8(kCrossRecord + 3, c.timer);
        set_args({c.pair, c.speed});
        EXPECT_EQ(call_routine(kUpdateBgCrossFade).r(0), c.result);
        EXPECT_EQ(machine.peek8(kCrossRecord + 2), c.factor_after) << int(c.factor);
        EXPECT_EQ(machine.peek8(kCrossRecord + 3), c.timer_after) << int(c.factor);
        const std::vector<uint16_t> out = peek_half(kCrossDestination);
        const bool second = (c.pair & 0xFF) != 0;
        const std::vector<uint16_t> a = half_colours(second ? 43 : 41), b = half_colours(second ? 44 : 42);
        for (uint32_t i = 0; i < 256; ++i) {
            if (!c.writes) {
                ASSERT_EQ(out[i], kSeedPattern | kSeedPattern << 8);
                continue;
            }
            uint32_t want = 0;
            for (int shift : {0, 5, 10})
                want |= static_cast<uint32_t>(toward(a[i] >> shift & 31, b[i] >> shift & 31, c.factor_after))
                        << shift;
            ASSERT_EQ(out[i], want) << i;
        }
    }
}

TEST_F(EffectsTest, cross_fade_pinned_channels_and_a_destination_that_is_a_source) {
    cart.word(0x0806D73C, kStartA); // destination = start palette
    const std::pair<uint16_t, uint16_t> pairs[] = {{0x0000, 0x7FFF}, {0x7FFF, 0x0000}, {0x8123, 0x0123}};
    const std::pair<uint8_t, uint16_t> wants[][3] = {{{1, 0x0000}, {16, 0x3DEF}, {32, 0x7FFF}},
                                                     {{1, 0x7FFF}, {16, 0x4210}, {32, 0x0000}},
                                                     {{1, 0x0123}, {16, 0x0123}, {32, 0x0123}}};
    for (size_t p = 0; p < std::size(pairs); ++p) {
        for (const auto& [f, want] : wants[p]) {
            machine.poke16(kStartA, pairs[p].first);
            machine.poke16(kTargetA, pairs[p].second);
            machine.poke8(kCrossRecord + 2, static_cast<uint8_t>(f - 1));
            machine.poke8(kCrossRecord + 3, 0);
            set_args({0, 1});
            call_routine(kUpdateBgCrossFade);
            EXPECT_EQ(machine.peek16(kStartA), want) << p << " " << int(f);
        }
    }
}

TEST_F(EffectsTest, power_bomb_tint_raises_red_and_green_from_a_row_on) {
    struct Case {
        uint32_t r0;
        uint8_t limit;
    } cases[] = {{0, 0}, {0, 0x80}, {0x103, 0}, {15, 0x01}, {16, 0}, {14, 0xFF}};
    for (const Case& c : cases) {
        const std::vector<uint16_t> palette = half_colours(51), objects = half_colours(52);
        poke_half(kPalBg, palette);
        poke_half(kPalObj, objects);
        machine.poke8(kLimitByte, c.limit);
        set_fading(kFadeTransferRequest, 0x82);
        seed_pattern(kTintBuffer, 0x400);
        set_args({c.r0});
        call_routine(kPowerBombYellowTint);
        const uint32_t row = c.r0 & 0xFF, end = c.limit ? 240 : 256;
        for (uint32_t i = 0; i < 256; ++i) {
            uint16_t want = palette[i];
            if (i >= 16 * row && i < end && i % 16 != 0) {
                const uint32_t red = std::min(31u, (palette[i] & 31u) + 5),
                               green = std::min(31u, (palette[i] >> 5 & 31u) + 5);
                want = static_cast<uint16_t>((palette[i] & 0x7C00) | green << 5 | red);
            }
            ASSERT_EQ(machine.peek16(kTintBuffer + 2 * i), want) << row << " " << i;
        }
        EXPECT_EQ(peek_half(kTintBuffer + 512), objects);
        EXPECT_EQ(fading(kFadeTransferRequest), 0x83);
        EXPECT_EQ(peek_half(kPalBg), palette); // palette memory itself is left to the transfer
    }
    machine.poke16(kPalBg + 2, 0x7FFF);
    machine.poke16(kPalBg + 4, 0x0000);
    machine.poke16(kPalBg + 6, 0x035A); // red 26, green 26
    machine.poke8(kLimitByte, 0);
    set_args({0});
    call_routine(kPowerBombYellowTint);
    EXPECT_EQ(machine.peek16(kTintBuffer + 2), 0x7FFF);
    EXPECT_EQ(machine.peek16(kTintBuffer + 4), 0x00A5);
    EXPECT_EQ(machine.peek16(kTintBuffer + 6), 0x03FF);
}

TEST_F(EffectsTest, blends_match_their_formulas_and_pinned_values) {
    struct Case {
        uint32_t entry;
        uint32_t r, g, b, f, result;
    } cases[] = {
        {kBlendFromWhite, 3, 4, 5, 0, 0x7FFF},
        {kBlendFromBlack, 3, 4, 5, 0, 0},
        {kBlendToWhite, 3, 4, 0x125, 0, 0x1483},
        {kBlendToBlack, 40, 4, 5, 0, 0x1488},
        {kBlendToWhite, 3, 4, 5, 32, 0x7FFF},
        {kBlendToBlack, 3, 4, 5, 32, 0},
        {kBlendFromWhite, 3, 4, 5, 32, 0x1483},
        {kBlendFromBlack, 3, 4, 5, 0x120, 0x1483},
        {kBlendToWhite, 10, 20, 30, 16, 0x7B34},
        {kBlendFromBlack, 10, 20, 30, 16, 0x3D45},
        {kBlendFromWhite, 10, 20, 30, 16, 0x7F55},
        {kBlendToBlack, 10, 20, 30, 16, 0x3D45},
        {kBlendFromWhite, 0, 0, 0, 16, 0x4210},
        {kBlendToWhite, 0, 0, 0, 16, 0x3DEF},
        {kBlendFromBlack, 31, 31, 31, 16, 0x3DEF},
        {kBlendToBlack, 31, 31, 31, 16, 0x4210},
        {kBlendFromWhite, 0, 0, 0, 64, 0x0421},
        {kBlendToWhite, 0, 0, 0, 64, 0x7BDE},
        {kBlendFromBlack, 31, 31, 31, 64, 0x7BDE},
        {kBlendToBlack, 31, 31, 31, 64, 0x0421},
        {kBlendFromWhite, 40, 0, 0, 16, 0x4204},
        {kBlendToWhite, 40, 0, 0, 16, 0x3DE3},
        {kBlendFromBlack, 40, 0, 0, 16, 20},
        {kBlendToBlack, 40, 0, 0, 16, 20},
        {kBlendToWhite, 0x105, 0xFF03, 0x80000001, 0x100, 0x0465},
    };
    for (const Case& c : cases) {
        set_args({c.r, c.g, c.b, c.f});
        EXPECT_EQ(call_routine(c.entry).r(0), c.result) << std::hex << c.entry << " " << c.r << " " << c.f;
    }
}

} // namespace
} // namespace tovaquarn::test::palette_effects
