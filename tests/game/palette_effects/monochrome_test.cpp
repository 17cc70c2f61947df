// Monochrome palettes: the grey level through the game's signed division (stubbed with a plain
// division), weighted and unweighted sums, the rows converted and sent.
#include "palette_fixture.h"

namespace tovaquarn::test::palette_effects {
namespace {

uint16_t grey(int level) {
    if (level > 31) level = 31;
    const uint32_t l = static_cast<uint32_t>(level);
    return static_cast<uint16_t>(l | l << 5 | l << 10);
}
int plain_level(uint16_t c) {
    return ((c & 31) + (c >> 5 & 31) + (c >> 10 & 31)) / 3;
}

class MonochromeTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        divide = &stub(kDivideSigned, true, [] {
            reg(0) = static_cast<uint32_t>(static_cast<int32_t>(reg(0)) / static_cast<int32_t>(reg(1)));
        });
    }
    StubRecord* divide = nullptr;
};

TEST_F(MonochromeTest, pinned_grey_levels_of_the_unweighted_sum) {
    const std::pair<uint16_t, uint16_t> cases[] = {
        {0x7FFF, 0x7FFF}, {0x0000, 0x0000}, {0x8000, 0x0000}, {0x001F, 0x294A}, {0x03E0, 0x294A},
        {0x7C00, 0x294A}, {0x03FF, 0x5294}, {0x0021, 0x0000}, {0xFFFF, 0x7FFF},
    };
    unwind_sweep = false; // 256 divisions a call; the sweep runs in the row test below
    for (size_t i = 0; i < std::size(cases); ++i)
        machine.poke16(kPalBg + 2 * static_cast<uint32_t>(i), cases[i].first);
    seed_pattern(kMonoBgCopy, 512);
    call_routine(kMakeBgPaletteMonochrome);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(machine.peek16(kPalBg + 2 * static_cast<uint32_t>(i)), cases[i].second) << i;
    EXPECT_EQ(divide->calls.size(), 256u);
    EXPECT_EQ(divide->calls[3].r[0], 31u);
    EXPECT_EQ(divide->calls[3].r[1], 3u);
    ASSERT_EQ(machine.dma_log.size(), 1u);
    EXPECT_EQ(machine.dma_log[0], (GameMachine::DmaTransfer{3, kPalBg, kMonoBgCopy, kCtlWords}));
    EXPECT_EQ(peek_half(kMonoBgCopy), peek_half(kPalBg));
}

TEST_F(MonochromeTest, object_conversion_from_a_row_on_sends_exactly_the_converted_rows) {
    struct Case {
        uint32_t r0, row;
    } cases[] = {{0, 0}, {0xFFFFFF02, 2}, {15, 15}, {16, 16}, {0x20, 0x20}};
    for (const Case& c : cases) {
        // The sweep unwinds each division once: keep it to the short conversions.
        unwind_sweep = c.row >= 15;
        const std::vector<uint16_t> before = half_colours(21);
        poke_half(kMonoObjImage, before);
        seed_pattern(kPalObj, 512);
        machine.dma_log.clear();
        divide->calls.clear();
        set_args({c.r0});
        call_routine(kMakeObjPaletteMonochrome);
        const std::vector<uint16_t> after = peek_half(kMonoObjImage);
        for (uint32_t i = 0; i < 256; ++i)
            EXPECT_EQ(after[i], i < 16 * c.row ? before[i] : grey(plain_level(before[i])))
                << c.row << " " << i;
        if (c.row < 16) {
            EXPECT_EQ(divide->calls.size(), 256 - 16 * c.row);
            ASSERT_EQ(machine.dma_log.size(), 1u);
            EXPECT_EQ(machine.dma_log[0],
                      (GameMachine::DmaTransfer{3, kMonoObjImage + 32 * c.row, kPalObj + 32 * c.row,
                                                0x80000000u | (256 - 16 * c.row)}));
            for (uint32_t i = 16 * c.row; i < 256; ++i)
                EXPECT_EQ(machine.peek16(kPalObj + 2 * i), after[i]);
        } else {
            // Nothing converted: no transfer that would run past the palette.
            EXPECT_TRUE(divide->calls.empty());
            EXPECT_TRUE(machine.dma_log.empty());
        }
    }
}

TEST_F(MonochromeTest, weighted_conversion_uses_the_table_and_keeps_five_bits) {
    unwind_sweep = false;
    cart.words(kWeightTable, std::vector<uint32_t>{2, 0xFFFFFFFD, 5});
    const std::vector<uint16_t> source = half_colours(31);
    poke_half(kMonoSource, source);
    seed_pattern(kMonoDestination, 512);
    call_routine(kMakePaletteMonochrome);
    const std::vector<uint16_t> out = peek_half(kMonoDestination);
    for (uint32_t i = 0; i < 256; ++i) {
        const uint16_t c = source[i];
        int level = (2 * (c & 31) - 3 * (c >> 5 & 31) + 5 * (c >> 10 & 31)) / 3;
        if (level > 31) level = 31;
        const uint32_t l = static_cast<uint32_t>(level) & 31;
        EXPECT_EQ(out[i], l | l << 5 | l << 10) << i;
    }
    EXPECT_EQ(peek_half(kMonoSource), source);
}

} // namespace
} // namespace tovaquarn::test::palette_effects
