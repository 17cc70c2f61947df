// The power-bomb blast: the rectangle from the size with the room's clipping, and the edge each
// frame sweeps with the power-bomb action, checked against a naive walk written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "game/runtime_library/library_fixture.h"
#include "game/destructible_terrain/terrain_fixture.h"

namespace tovaquarn::test {
namespace {

class BlastTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        cart.word(0x0806824C, 0x3FF80000, "blast.k_high"); // K = 1.5
        cart.word(0x08068250, 0x00000000, "blast.k_low");
        // The double-precision helpers of the runtime library, as the host computes them.
        stub(kTerIntToDouble, true, [] { put(static_cast<double>(static_cast<int32_t>(g_cpu.R[0]))); });
        stub(kTerDoubleMultiply, true, [] { put(take(0) * take(2)); });
        stub(kTerDoubleToInt, true, [] { g_cpu.R[0] = static_cast<uint32_t>(static_cast<int32_t>(std::trunc(take(0)))); });
        apply = &stub(kBlockApplyClipdataAction, true, [this] {
            visits.push_back(g_cpu.R[0] << 16 | g_cpu.R[1]);
            actions.push_back(machine.peek8(kCurrentClipdataAffectingAction));
        });
        sweep_keeps(visits);
        sweep_keeps(actions);
        for (uint32_t c = 0; c < 32; ++c)
            for (uint32_t r = 0; r < 24; ++r) block(c, r, static_cast<uint16_t>(0x8000 | r << 8 | c));
    }
    void bomb(uint8_t stage, uint8_t size, uint16_t x, uint16_t y) {
        machine.poke8(kCurrentPowerBomb, stage);
        machine.poke8(kCurrentPowerBomb + 2, size);
        machine.poke16(kCurrentPowerBomb + 4, x);
        machine.poke16(kCurrentPowerBomb + 6, y);
    }
    void blast(uint8_t frame) {
        machine.poke8(kFrameCounter8Bit, frame);
        visits.clear();
        actions.clear();
        ASSERT_TRUE(call_routine(kPowerBombExplosion).returned);
    }
    static double take(int n) {
        return std::bit_cast<double>(static_cast<uint64_t>(g_cpu.R[n]) << 32 | g_cpu.R[n + 1]);
    }
    static void put(double value) {
        const uint64_t bits = std::bit_cast<uint64_t>(value);
        g_cpu.R[0] = static_cast<uint32_t>(bits >> 32);
        g_cpu.R[1] = static_cast<uint32_t>(bits);
    }
    int16_t offset(uint32_t field) { return static_cast<int16_t>(machine.peek16(kCurrentPowerBomb + field)); }

    // The walk as written out: from m, alternating low and high sides.
    static void walk(std::vector<uint32_t>& out, bool column, uint32_t fixed, int32_t lo, int32_t hi) {
        const int32_t m = (lo + hi) >> 1;
        int32_t a = m, b = m;
        for (;;) {
            const bool low_done = a < lo, high_done = b > hi;
            if (!low_done) {
                out.push_back(column ? (uint32_t(a) << 16 | fixed) : (fixed << 16 | uint32_t(a)));
                --a;
            }
            if (!high_done) {
                out.push_back(column ? (uint32_t(b) << 16 | fixed) : (fixed << 16 | uint32_t(b)));
                ++b;
            }
            if (low_done && high_done) break;
        }
    }

    StubRecord* apply = nullptr;
    std::vector<uint32_t> visits, actions;
};

TEST_F(BlastTest, RectangleFollowsTheSizeAndTheRoomsEdges) {
    // Size 4: half-height 16 × 1.5 = 24, half-width 32 × 1.5 = 48.
    bomb(4, 4, 10 * 64, 10 * 64);
    machine.poke8(kCurrentClipdataAffectingAction, 0x77);
    blast(0);
    EXPECT_EQ(offset(8), -48);
    EXPECT_EQ(offset(10), 48);
    EXPECT_EQ(offset(12), -24);
    EXPECT_EQ(offset(14), 24);
    EXPECT_TRUE(visits.empty()) << "stage 4 destroys nothing";
    EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 0x77u);
    // Size 100 at (1000, 30): 600 and 1200 each way, clipped to the 32 × 24 room.
    bomb(4, 100, 1000, 30);
    blast(0);
    EXPECT_EQ(offset(8), -1000);
    EXPECT_EQ(offset(10), 32 * 64 - 1000);
    EXPECT_EQ(offset(12), -30);
    EXPECT_EQ(offset(14), 600);
}

TEST_F(BlastTest, EachFrameSweepsOneEdgeFromTheMiddleOutward) {
    bomb(3, 4, 10 * 64 + 32, 10 * 64 + 32);
    const uint32_t cl = (672 - 48) >> 6, cr = (672 + 48) >> 6, rt = (672 - 24) >> 6, rb = (672 + 24) >> 6;
    std::vector<uint32_t> expected;
    walk(expected, true, cl, rt, rb);
    walk(expected, true, cr, rt, rb);
    blast(0);
    EXPECT_EQ(visits, expected);
    EXPECT_EQ(actions, std::vector<uint32_t>(expected.size(), 9));
    EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 0u);
    expected.clear();
    walk(expected, false, rt, cl, cr);
    blast(1);
    EXPECT_EQ(visits, expected) << "top row";
    expected.clear();
    walk(expected, false, rb, cl, cr);
    blast(0xFF);
    EXPECT_EQ(visits, expected) << "bottom row";
}

TEST_F(BlastTest, APointBlastVisitsItsBlockTwicePerWalk) {
    bomb(3, 0, 5 * 64 + 7, 6 * 64 + 9);
    blast(2);
    const uint32_t here = 6u << 16 | 5u;
    EXPECT_EQ(visits, std::vector<uint32_t>({here, here, here, here})) << "cL = cR, rT = rB";
    blast(1);
    EXPECT_EQ(visits, std::vector<uint32_t>({here, here}));
}

TEST_F(BlastTest, EmptyBlocksAndBlocksPastTheMapAreNotVisited) {
    bomb(3, 100, 31 * 64, 23 * 64);
    block(31, 23, 0);
    blast(3); // bottom row 24 = H: past the map
    EXPECT_TRUE(visits.empty());
    EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 0u) << "set and cleared even without a visit";
    blast(2); // column frame: column 32 = W past the map, column cL inside
    for (uint32_t v : visits) {
        EXPECT_LT(v & 0xFFFF, 32u);
        EXPECT_LT(v >> 16, 24u);
        EXPECT_NE(v, 23u << 16 | 31u) << "an empty block";
    }
    EXPECT_FALSE(visits.empty());
}

// The same rectangle through the runtime library's own double-precision routines.
class BlastLibraryTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        place_library_literals(cart);
        cart.word(0x0806824C, 0x3FF80000, "blast.k_high"); // K = 1.5
        cart.word(0x08068250, 0x00000000, "blast.k_low");
    }
};

TEST_F(BlastLibraryTest, RectangleMatchesTheHostsProducts) {
    for (uint8_t size : {1, 4, 7, 33}) {
        machine.poke8(kCurrentPowerBomb, 4);
        machine.poke8(kCurrentPowerBomb + 2, size);
        machine.poke16(kCurrentPowerBomb + 4, 16 * 64);
        machine.poke16(kCurrentPowerBomb + 6, 12 * 64);
        ASSERT_TRUE(call_routine(kPowerBombExplosion).returned);
        const int32_t hy = static_cast<int32_t>(4 * size * 1.5), hx = static_cast<int32_t>(8 * size * 1.5);
        EXPECT_EQ(static_cast<int16_t>(machine.peek16(kCurrentPowerBomb + 8)), -std::min(hx, 16 * 64)) << int(size);
        EXPECT_EQ(static_cast<int16_t>(machine.peek16(kCurrentPowerBomb + 10)), std::min(hx, 16 * 64)) << int(size);
        EXPECT_EQ(static_cast<int16_t>(machine.peek16(kCurrentPowerBomb + 12)), -std::min(hy, 12 * 64)) << int(size);
        EXPECT_EQ(static_cast<int16_t>(machine.peek16(kCurrentPowerBomb + 14)), std::min(hy, 12 * 64)) << int(size);
    }
}

} // namespace
} // namespace tovaquarn::test
