// Fades toward white or black against a model written from the description in words: the distance
// to the target scaled by level/32, rounded down, measured from the target (direction 0) or from the
// source (a non-zero direction), each channel kept to eight bits.
#include "palette_fixture.h"

namespace tovaquarn::test::palette_effects {
namespace {

int model_channel(int c, bool white, bool direction, int level) {
    const int target = white ? 31 : 0;
    const int distance = white ? 31 - c : c;
    const int moved = distance * level / 32;
    const int step = white ? 1 : -1;
    const int value = direction ? c + step * moved : target - step * moved;
    return value & 0xFF;
}

uint16_t model_colour(uint16_t colour, bool white, bool direction, int level) {
    const int r = model_channel(colour & 31, white, direction, level);
    const int g = model_channel(colour >> 5 & 31, white, direction, level);
    const int b = model_channel(colour >> 10 & 31, white, direction, level);
    return static_cast<uint16_t>(r | g << 5 | b << 10); // OR: spilling channels overlap
}

class FadesTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        poke_half(kSrcBgA, half_colours(11));
        poke_half(kSrcBgB, half_colours(12));
        poke_half(kSrcObjA, half_colours(13));
        poke_half(kSrcObjB, half_colours(14));
    }
    struct Outcome {
        std::vector<uint16_t> bg, obj;
    };
    Outcome run(uint32_t entry, uint8_t type, uint8_t flags, uint32_t direction, uint32_t level) {
        seed_pattern(kFadedBg, 512);
        seed_pattern(kFadedObj, 512);
        set_fading(kFadeType, type);
        set_fading(kFadeFlags, flags);
        set_fading(kFadeTransferRequest, 0x04);
        set_args({direction, level});
        call_routine(entry);
        EXPECT_EQ(fading(kFadeTransferRequest), 3);
        return {peek_half(kFadedBg), peek_half(kFadedObj)};
    }
};

TEST_F(FadesTest, every_variant_matches_the_model_and_leaves_out_its_rows) {
    struct Variant {
        uint32_t entry;
        bool reads_flags, hud;
        uint32_t obj_rows_left; // bit r = object row r left out
    } variants[] = {
        {kFadePaletteAll, true, false, 0},
        {kFadePaletteSkipHud, true, true, 1u << 3 | 1u << 6},
        {kFadePaletteSkipRavik, false, false, 3},
    };
    struct Case {
        uint8_t type, flags;
        uint32_t direction, level;
    } cases[] = {
        {1, 0, 0, 0},    {2, 0, 0, 0},     {3, 1, 0xFFFFFF01, 16},  {4, 2, 0, 16},
        {5, 3, 255, 32}, {6, 0x0C, 0, 32}, {0x87, 0x0F, 0x100, 20}, {8, 1, 1, 33},
        {9, 2, 0, 64},   {0x0A, 0, 7, 64}, {0x0B, 0, 0, 40},        {3, 0, 0, 0x1F05},
    };
    for (const Variant& v : variants) {
        for (const Case& c : cases) {
            const Outcome out = run(v.entry, c.type, c.flags, c.direction, c.level);
            const bool white = c.type & 1, direction = (c.direction & 0xFF) != 0;
            const int level = static_cast<int>(c.level & 0xFF);
            const bool bg_second = v.reads_flags && (c.flags & 1),
                       obj_second = v.reads_flags && (c.flags & 2);
            const std::vector<uint16_t> bg = half_colours(bg_second ? 12 : 11),
                                        obj = half_colours(obj_second ? 14 : 13);
            const bool hud_bg = v.hud && (c.type == 3 || c.type == 4);
            const uint16_t seed = kSeedPattern | kSeedPattern << 8;
            for (uint32_t i = 0; i < 256; ++i) {
                const uint16_t want_bg =
                    hud_bg && i / 16 == 1 ? seed : model_colour(bg[i], white, direction, level);
                const uint16_t want_obj =
                    (v.obj_rows_left >> (i / 16)) & 1 ? seed : model_colour(obj[i], white, direction, level);
                ASSERT_EQ(out.bg[i], want_bg)
                    << std::hex << v.entry << " type " << int(c.type) << " level " << level << " i " << i;
                ASSERT_EQ(out.obj[i], want_obj)
                    << std::hex << v.entry << " type " << int(c.type) << " i " << i;
            }
        }
    }
}

TEST_F(FadesTest, pinned_colours_of_the_ends_and_of_levels_past_32) {
    struct Case {
        uint8_t type;
        uint32_t direction, level;
        uint16_t source, result;
    } cases[] = {
        {1, 0, 0, 0x1234, 0x7FFF},  {2, 0, 0, 0x7FFF, 0x0000},  {1, 1, 0, 0x9234, 0x1234},
        {2, 0, 32, 0x9234, 0x1234}, {1, 9, 32, 0x1234, 0x7FFF}, {2, 9, 32, 0x1234, 0x0000},
        {1, 0, 16, 0x0000, 0x4210}, {1, 1, 16, 0x0000, 0x3DEF}, {2, 0, 16, 0x7FFF, 0x3DEF},
        {2, 1, 16, 0x7FFF, 0x4210}, {1, 1, 64, 0x0000, 0xFFFE}, {2, 0, 64, 0x7FFF, 0xFFFE},
        {1, 0, 40, 0x0000, 0xFFF9}, {1, 1, 33, 0x0000, 0x7FFF},
    };
    for (const Case& c : cases) {
        machine.poke16(kSrcBgA + 2 * 5, c.source);
        const Outcome out = run(kFadePaletteAll, c.type, 0, c.direction, c.level);
        EXPECT_EQ(out.bg[5], c.result)
            << std::hex << int(c.type) << " " << c.direction << " " << c.level << " " << c.source;
    }
}

} // namespace
} // namespace tovaquarn::test::palette_effects
