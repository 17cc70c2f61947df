// Slope alignment and falling of the current sprite on a small block map served by the block query
// stub: a column of blocks whose types the test sets, with the real probes in between.
#include <gtest/gtest.h>

#include <map>

#include "contact_fixture.h"

namespace tovaquarn::test::contact {
namespace {

class SlopeTest : public ContactTest {
  protected:
    void SetUp() override {
        ContactTest::SetUp();
        const uint32_t words[] = {0x08011130, 0x080110EC, 0x0801115C, 0x08011144,
                                  0x08011100, 0x0801111C, 0x08011170, 0x08011290};
        for (uint32_t i = 0; i < 8; ++i)
            cart.word(words[i], 0x0000FFC0 | (0x10000u << i));
        stub(kScClipdataProcess, true, [this] {
            const uint32_t row = g_cpu.R[0] >> 6;
            auto it = blocks.find(row);
            g_cpu.R[0] = it == blocks.end() ? 0 : it->second;
        });
        cart.word(0x08011488, kFallTable);
        cart.word(0x0801148C, 0x00007FFF);
        const uint16_t steps[] = {0x0004, 0x0008, 0x000C, 0x7FFF};
        for (uint32_t i = 0; i < 4; ++i)
            cart.half(kFallTable + 2 * i, steps[i]);
    }
    void current(uint32_t y, uint32_t x, uint32_t bottom = 0) {
        machine.poke16(kCurrentSprite + kY, y);
        machine.poke16(kCurrentSprite + kX, x);
        machine.poke16(kCurrentSprite + kHitboxBottom, bottom);
    }
    uint32_t y() { return machine.peek16(kCurrentSprite + kY); }
    static constexpr uint32_t kFallTable = 0x08760000;
    std::map<uint32_t, uint32_t> blocks; // block row → query result (one column)
};

constexpr uint32_t kSolid = 0x01000001;
// Block rows: 0x20 (y 0x0800..0x083F).

TEST_F(SlopeTest, AlignAtOriginOnSlopesAndFlatGround) {
    struct Case {
        std::map<uint32_t, uint32_t> blocks;
        uint32_t y, x, expected;
    };
    const Case cases[] = {
        {{{0x20, 0x01000002}}, 0x0800 + 20, 0x11, 0x0800 + 17}, // steep slope, surface at 17: up 3
        {{{0x20, 0x01000002}}, 0x0800 + 23, 0x14, 0x0800 + 20}, // (s = 20)
        {{{0x20, 0x01000002}}, 0x0800 + 17, 0x14, 0x0800 + 20}, // down 3
        {{{0x20, 0x00000003}}, 0x0800 + 2, 0x05, 0x0800 + 58},  // empty block above: the second probe
        {{{0x20, kSolid}}, 0x0800, 0x05, 0x0800},               // flat ground at the block top
        {{{0x21, kSolid}}, 0x0800 + 61, 0x05, 0x0840},          // steps down onto the block below
        {{}, 0x0800 + 30, 0x05, 0x0800 + 30},                   // nothing around
    };
    for (const Case& c : cases) {
        blocks = c.blocks;
        current(c.y, c.x);
        call_routine(kAlignOnSlopeAtOrigin);
        EXPECT_EQ(y(), c.expected) << std::hex << c.y;
        // The hitbox-bottom variant with offset 0 is the same; with an offset it moves the bottom.
        current(c.y, c.x, 0);
        call_routine(kAlignOnSlopeAtHitboxBottom);
        EXPECT_EQ(y(), c.expected) << std::hex << c.y;
        current((c.y - 0x30) & 0xFFFF, c.x, 0x30);
        call_routine(kAlignOnSlopeAtHitboxBottom);
        EXPECT_EQ(y(), (c.expected - 0x30) & 0xFFFF) << std::hex << c.y;
    }
}

TEST_F(SlopeTest, FallStepsByTheTableAndLands) {
    current(0x0700, 0x10);
    machine.poke8(kCurrentSprite + kFallIndex, 0);
    machine.poke8(kCurrentSprite + kPose, 22);
    uint32_t expected = 0x0700;
    for (uint32_t step : {4u, 8u, 12u, 12u, 12u}) {
        call_routine(kCurrentSpriteFall);
        expected += step;
        EXPECT_EQ(y(), expected);
    }
    EXPECT_EQ(machine.peek8(kCurrentSprite + kFallIndex), 3u);
    blocks = {{0x1C, kSolid}};
    call_routine(kCurrentSpriteFall);
    EXPECT_EQ(y(), 0x0700u);
    EXPECT_EQ(machine.peek8(kCurrentSprite + kPose), 7u);
    EXPECT_EQ(machine.peek8(kCurrentSprite + kFallIndex), 3u);
}

TEST_F(SlopeTest, APlatformIsGroundOnlyNearItsTop) {
    blocks = {{0x1C, 0x0000000C}};
    for (uint32_t sub : {25u, 26u}) {
        current(0x0700 + sub, 0x10);
        machine.poke8(kCurrentSprite + kFallIndex, 0);
        machine.poke8(kCurrentSprite + kPose, 22);
        call_routine(kCurrentSpriteFall);
        EXPECT_EQ(y(), sub == 25 ? 0x0700u : 0x0700u + 26 + 4);
        EXPECT_EQ(machine.peek8(kCurrentSprite + kPose), sub == 25 ? 7u : 22u);
    }
}

} // namespace
} // namespace tovaquarn::test::contact
