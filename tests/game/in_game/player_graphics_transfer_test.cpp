// The player graphics transfer: which of the player's six parts, the double's two parts and the two
// palettes are copied, with which control words, checked on the Part's cases and against a naive
// model on random records.
#include <random>

#include "game/in_game/in_game_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kPartSources[6] = {0x02000000, 0x02001000, 0x02002000, 0x02003000, 0x02004000, 0x02005000};
constexpr uint32_t kPartOffsets[6][2] = {{4, 8}, {12, 16}, {20, 24}, {28, 32}, {44, 48}, {52, 56}};
constexpr uint32_t kVexaTopSource = 0x02008000, kVexaBottomSource = 0x02009000;
constexpr uint16_t kPaletteLength = 96;

struct Records {
    uint16_t sizes[6] = {};
    uint8_t off = 0;
    uint8_t vexa_state = 0;
    uint16_t vexa_top = 0, vexa_bottom = 0;
    uint32_t flag = 0;
};

// What the transfer must program, in order, written from the routine's description.
std::vector<DmaProgram> model(const Records& r) {
    std::vector<DmaProgram> out;
    if (r.off == 0) {
        for (int i = 0; i < 6; ++i)
            if (r.sizes[i] != 0)
                out.push_back(
                    {kPartSources[i], value::kRavikPartDestinations[i], 0x80000000u | (r.sizes[i] / 2u)});
        if (r.flag != 0)
            out.push_back({var::kRavikPalette, value::kRavikPaletteDestination, 0x80000000u | 48});
    }
    if (r.vexa_state >= 2) {
        if (r.vexa_top != 0)
            out.push_back({kVexaTopSource, value::kVexaTopDestination, 0x80000000u | (r.vexa_top / 2u)});
        if (r.vexa_bottom != 0)
            out.push_back(
                {kVexaBottomSource, value::kVexaBottomDestination, 0x80000000u | (r.vexa_bottom / 2u)});
        if (r.flag != 0)
            out.push_back({var::kVexaPalette, value::kVexaPaletteDestination, value::kVexaPaletteControl});
    }
    return out;
}

class TransferTest : public InGameTest {
  protected:
    std::vector<DmaProgram> run(const Records& r) {
        for (int i = 0; i < 6; ++i) {
            machine.poke32(var::kRavikGraphicsInfo + kPartOffsets[i][0], kPartSources[i]);
            machine.poke16(var::kRavikGraphicsInfo + kPartOffsets[i][1], r.sizes[i]);
        }
        machine.poke16(var::kRavikPaletteLength, kPaletteLength);
        machine.poke8(var::kTransferOffByte, r.off);
        machine.poke8(var::kVexaData, r.vexa_state);
        machine.poke32(var::kVexaData + 20, kVexaTopSource);
        machine.poke32(var::kVexaData + 24, kVexaBottomSource);
        machine.poke16(var::kVexaData + 28, r.vexa_top);
        machine.poke16(var::kVexaData + 30, r.vexa_bottom);
        const size_t from = machine.log.size();
        set_args({r.flag});
        call_routine(ig::kTransferRavikGraphics);
        const std::vector<DmaProgram> programs = dma_programs(io::kDma3, from);
        EXPECT_EQ(reads_of(io::kDma3 + 8, from), programs.size()) << "one read-back per programming";
        return programs;
    }
};

TEST_F(TransferTest, PartCases) {
    struct Case {
        const char* what;
        Records records;
        std::vector<DmaProgram> expected;
    };
    const Case cases[] = {
        {"flag 0, nothing to copy, double gone: channel untouched", {}, {}},
        {"only the body's bottom tiles: one transfer of 128 halfwords",
         {.sizes = {0, 256, 0, 0, 0, 0}},
         {{kPartSources[1], value::kRavikPartDestinations[1], 0x80000080}}},
        {"33 bytes copy 16 halfwords",
         {.sizes = {33, 0, 0, 0, 0, 0}},
         {{kPartSources[0], value::kRavikPartDestinations[0], 0x80000010}}},
        {"transfer off: the double's tiles and palette still go",
         {.sizes = {64, 64, 64, 64, 64, 64},
          .off = 1,
          .vexa_state = 2,
          .vexa_top = 128,
          .vexa_bottom = 64,
          .flag = 1},
         {{kVexaTopSource, value::kVexaTopDestination, 0x80000040},
          {kVexaBottomSource, value::kVexaBottomDestination, 0x80000020},
          {var::kVexaPalette, value::kVexaPaletteDestination, value::kVexaPaletteControl}}},
        {"double off screen: nothing of it, not even its palette",
         {.vexa_state = 1, .vexa_top = 128, .vexa_bottom = 64, .flag = 1},
         {{var::kRavikPalette, value::kRavikPaletteDestination, 0x80000030}}},
        {"double on screen without tiles, flag 1: only its palette",
         {.off = 1, .vexa_state = 2, .flag = 1},
         {{var::kVexaPalette, value::kVexaPaletteDestination, value::kVexaPaletteControl}}},
        {"flag 0: no palettes at all",
         {.sizes = {0, 0, 0, 0, 0, 192}, .vexa_state = 2, .vexa_top = 32},
         {{kPartSources[5], value::kRavikPartDestinations[5], 0x80000060},
          {kVexaTopSource, value::kVexaTopDestination, 0x80000010}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.records), c.expected);
        EXPECT_EQ(model(c.records), c.expected);
    }
}

TEST_F(TransferTest, TilesLandAtTheirDestinations) {
    for (uint32_t i = 0; i < 64; ++i) machine.poke16(kPartSources[1] + 2 * i, static_cast<uint16_t>(0xA000 + i));
    for (uint32_t i = 0; i < 48; ++i) machine.poke16(var::kRavikPalette + 2 * i, static_cast<uint16_t>(0x1000 + i));
    run({.sizes = {0, 128, 0, 0, 0, 0}, .flag = 1});
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(machine.peek16(value::kRavikPartDestinations[1] + 2 * i), 0xA000 + i) << i;
    EXPECT_EQ(machine.peek16(value::kRavikPartDestinations[1] + 128), 0);
    for (uint32_t i = 0; i < 48; ++i)
        ASSERT_EQ(machine.peek16(value::kRavikPaletteDestination + 2 * i), 0x1000 + i) << i;
}

TEST_F(TransferTest, MatchesTheModelOnRandomRecords) {
    std::mt19937 rng(27);
    auto size = [&] { return static_cast<uint16_t>(rng() % 3 == 0 ? 0 : rng() % 0x800); };
    for (int i = 0; i < 200; ++i) {
        Records r;
        for (uint16_t& s : r.sizes)
            s = size();
        r.off = static_cast<uint8_t>(rng() % 3 == 0 ? rng() : 0);
        r.vexa_state = static_cast<uint8_t>(rng() % 4 == 3 ? rng() : rng() % 3);
        r.vexa_top = size();
        r.vexa_bottom = size();
        r.flag = rng() % 2 == 0 ? 0 : rng();
        ASSERT_EQ(run(r), model(r)) << "record " << i;
    }
}

} // namespace
} // namespace tovaquarn::test
