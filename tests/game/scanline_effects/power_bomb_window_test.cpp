// The power-bomb window's line table against a model of the blast's outline, and the size and stage
// sequences of its growth and shrinking.
#include <gtest/gtest.h>

#include "game/scanline_effects/scanline_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kShapes = 0x08540000, kRows = 0x08600000, kRowStride = 0x500;
constexpr uint32_t kCameraX = 0x03001040, kCameraY = 0x03001042;
constexpr uint32_t kClearTable = 0x02034000;   // the clearing pass's word names the same table

// Offsets of a shape row (2-pixel units), distinct for every size and row, some far off screen.
int16_t right_offset(uint32_t size, uint32_t row) { return static_cast<int16_t>((row * 7 + size * 3) % 190 - 40); }
int16_t left_offset(uint32_t size, uint32_t row) { return static_cast<int16_t>(-static_cast<int>((row * 5 + size) % 170) + 20); }

class WindowTest : public ScanlineTest {
  protected:
    void SetUp() override {
        ScanlineTest::SetUp();
        grow_bomb = relocate(0x0806FA98, kCurrentPowerBomb, 20, "grow.bomb");
        shrink_bomb = relocate(0x0806FBD0, kCurrentPowerBomb, 20, "shrink.bomb");
        cart.word(0x0806FA9C, kShapes);
        cart.word(0x0806FBD4, kShapes);
        cart.word(0x0806FAA0, kCameraX);
        cart.word(0x0806FBD8, alias(kCameraX, 1));
        cart.word(0x0806FAA4, kCameraY);
        cart.word(0x0806FBDC, alias(kCameraY, 1));
        cart.word(0x0806FAA8, alias(kLineTable, 1));
        cart.word(0x0806FBE0, alias(kLineTable, 2));
        cart.word(0x0806FB04, kLineTable);
        cart.word(0x0806FC3C, alias(kLineTable, 3));
        for (uint32_t size = 0; size < 160; ++size) {
            cart.word(kShapes + 4 * size, kRows + kRowStride * size);
            for (uint32_t row = 0; row <= 2 * size; ++row) {
                cart.half(kRows + kRowStride * size + 4 * row, static_cast<uint16_t>(right_offset(size, row)));
                cart.half(kRows + kRowStride * size + 4 * row + 2, static_cast<uint16_t>(left_offset(size, row)));
            }
        }
        seed_pattern(kLineTable, 2 * kScreenLines);
    }
    // Blast centre on screen at (cx, cy) pixels, cameras in the high bits.
    void place(uint32_t bomb, int cx, int cy, uint8_t size) {
        machine.poke16(kCameraX, 0x8004);
        machine.poke16(kCameraY, 0x9008);
        machine.poke16(bomb + 4, static_cast<uint16_t>(0x8004 + 4 * cx));
        machine.poke16(bomb + 6, static_cast<uint16_t>(0x9008 + 4 * cy));
        machine.poke8(bomb + 2, size);
        machine.poke8(bomb + 18, 0);
    }
    static std::array<uint16_t, 160> model(int cx, int cy, uint32_t size) {
        std::array<uint16_t, 160> out{};
        const auto clamp = [](int v, int low, int high) { return v < low ? low : v > high ? high : v; };
        const int end = clamp(cy + static_cast<int>(size) + 1, 0, 159);
        int start = cy - static_cast<int>(size), skip = 0;
        if (start < 0) {
            skip = -start;
            start = 0;
        } else if (start > 159) {
            start = 159;
        }
        for (int line = start; line < end; ++line) {
            const uint32_t row = static_cast<uint32_t>(skip + line - start);
            const int left = clamp(static_cast<int16_t>(cx + 2 * left_offset(size, row)), 0, 240);
            const int right = clamp(static_cast<int16_t>(cx + 2 * right_offset(size, row)), 0, 240);
            out[line] = static_cast<uint16_t>(left * 256 + right);
        }
        return out;
    }
    std::array<uint16_t, 160> table() {
        std::array<uint16_t, 160> out{};
        for (uint32_t n = 0; n < 160; ++n) out[n] = machine.peek16(kLineTable + 2 * n);
        return out;
    }
    uint32_t grow_bomb = 0, shrink_bomb = 0;
};

TEST_F(WindowTest, TheOutlineFollowsTheShapeRowsAndTheScreenEdges) {
    struct Case {
        int cx, cy;
        uint8_t size;
    };
    const Case cases[] = {{120, 10, 30}, {120, 80, 159}, {60, 150, 40}, {120, -20, 18}, {120, -20, 19},
                          {90, 180, 20}, {90, 179, 20},  {-300, 70, 9}, {500, 70, 9},   {200, 70, 0},
                          {120, 159, 0}, {120, 158, 0}};
    for (uint32_t entry : {kPowerBombGrow, kPowerBombShrink}) {
        const uint32_t bomb = entry == kPowerBombGrow ? grow_bomb : shrink_bomb;
        for (const Case& c : cases) {
            place(bomb, c.cx, c.cy, c.size);
            seed_pattern(kLineTable, 2 * kScreenLines);
            ASSERT_TRUE(call_routine(entry).returned);
            EXPECT_EQ(table(), model(c.cx, c.cy, c.size)) << c.cx << "," << c.cy << " size " << int(c.size);
        }
    }
    // Centre on line 10, size 30: lines 0 to 40 from rows 20 to 60, line 159 never written.
    place(grow_bomb, 120, 10, 30);
    ASSERT_TRUE(call_routine(kPowerBombGrow).returned);
    EXPECT_NE(machine.peek16(kLineTable + 2 * 40), 0u);
    EXPECT_EQ(machine.peek16(kLineTable + 2 * 41), 0u);
}

TEST_F(WindowTest, TheHoldFlagFreezesEverything) {
    for (uint32_t entry : {kPowerBombGrow, kPowerBombShrink}) {
        const uint32_t bomb = entry == kPowerBombGrow ? grow_bomb : shrink_bomb;
        place(bomb, 120, 80, 159);
        machine.poke8(bomb + 1, 9);
        machine.poke8(bomb + 18, 0x80);
        seed_pattern(kLineTable, 2 * kScreenLines);
        set_args({0x55});
        const CallResult r = call_routine(entry);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(r.r(0), 0u);
        EXPECT_EQ(machine.peek8(bomb + 2), 159u);
        EXPECT_EQ(machine.peek8(bomb + 1), 9u);
        EXPECT_EQ(machine.peek16(kLineTable + 2 * 80), 0xC5C5u);
    }
}

TEST_F(WindowTest, GrowthAndShrinkingTakeTheirNumberOfCalls) {
    place(grow_bomb, 120, 80, 4);
    machine.poke8(grow_bomb + 1, 0);
    std::vector<uint32_t> sizes;
    int calls = 0;
    for (;;) {
        sizes.push_back(machine.peek8(grow_bomb + 2));
        const CallResult r = call_routine(kPowerBombGrow);
        ASSERT_TRUE(r.returned);
        ++calls;
        ASSERT_LT(calls, 100);
        if (r.r(0)) break;
    }
    EXPECT_EQ(calls, 57);
    EXPECT_EQ(sizes[1], 7u);
    EXPECT_EQ(sizes[51], 157u);
    EXPECT_EQ(sizes[52], 159u);
    EXPECT_EQ(machine.peek8(grow_bomb + 1), 5u);
    // The shrinking starts from the growth's end state (its own copy of the record).
    place(shrink_bomb, 120, 80, machine.peek8(grow_bomb + 2));
    machine.poke8(shrink_bomb + 1, machine.peek8(grow_bomb + 1));
    calls = 0;
    sizes.clear();
    for (;;) {
        sizes.push_back(machine.peek8(shrink_bomb + 2));
        const CallResult r = call_routine(kPowerBombShrink);
        ASSERT_TRUE(r.returned);
        ++calls;
        ASSERT_LT(calls, 100);
        if (r.r(0)) break;
    }
    EXPECT_EQ(calls, 53);
    EXPECT_EQ(sizes[1], 156u);
    EXPECT_EQ(sizes[51], 6u);
    EXPECT_EQ(sizes[52], 4u);
    EXPECT_EQ(machine.peek8(shrink_bomb + 1), 6u);
}

TEST_F(WindowTest, SizesNearTheLimitsAreClamped) {
    place(grow_bomb, 120, 80, 158);
    ASSERT_TRUE(call_routine(kPowerBombGrow).returned);
    EXPECT_EQ(machine.peek8(grow_bomb + 2), 159u);
    place(shrink_bomb, 120, 80, 5);
    ASSERT_TRUE(call_routine(kPowerBombShrink).returned);
    EXPECT_EQ(machine.peek8(shrink_bomb + 2), 4u);
    place(shrink_bomb, 120, 80, 7);
    ASSERT_TRUE(call_routine(kPowerBombShrink).returned);
    EXPECT_EQ(machine.peek8(shrink_bomb + 2), 4u);
}

} // namespace
} // namespace tovaquarn::test
