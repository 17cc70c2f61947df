// Player proximity tests against a naive model of the box and side rules.
#include "helpers_fixture.h"

namespace tovaquarn::test::helpers {
namespace {

struct Member {
    uint32_t entry;
    uint32_t ravik_word, sprite_word;
};
const Member kLeftRight{kNearLeftRight, 0x08011B54, 0x08011B58};
const Member kAboveBelow{kNearAboveBelow, 0x08011BB4, 0x08011BB8};
const Member kFrontBehind{kNearFrontBehind, 0x08011C28, 0x08011C2C};
const Member kFrontBehindY{kNearFrontBehindY, 0x08011CD0, 0x08011CD4};
const Member kSeparate{kNearAboveBelowSeparateRanges, 0x08011D6C, 0x08011D70};

class ProximityTest : public HelpersTest {
  protected:
    uint32_t ask(const Member& m, uint32_t sx, uint32_t sy, uint32_t status, uint32_t px, uint32_t py_feet,
                 uint32_t top, std::initializer_list<uint32_t> args) {
        const uint32_t ravik = relocate(m.ravik_word, kRavikData, 0x2C, "ravik");
        const uint32_t sprite = relocate(m.sprite_word, kCurrentSprite, 56, "current");
        seed_record(sprite, 9);
        machine.poke16(sprite + kX, sx);
        machine.poke16(sprite + kY, sy);
        machine.poke16(sprite + kStatus, status);
        machine.poke16(ravik + kRavikX, px);
        machine.poke16(ravik + kRavikY, py_feet);
        machine.poke16(ravik + kRavikHitboxTop, top);
        set_args(args);
        return call_routine(m.entry).r(0);
    }
};

TEST_F(ProximityTest, LeftRightEdges) {
    // Player middle at the sprite's y: feet 0x8140 with top -0x80 gives 0x8100.
    EXPECT_EQ(ask(kLeftRight, 0x8000, 0x8100, 0, 0x8040, 0x8140, 0xFF80, {64, 64}), 0u);
    EXPECT_EQ(ask(kLeftRight, 0x8000, 0x8100, 0, 0x803F, 0x8140, 0xFF80, {64, 64}), 8u);
    EXPECT_EQ(ask(kLeftRight, 0x8000, 0x8100, 0, 0x7FC1, 0x8140, 0xFF80, {64, 64}), 4u);
    EXPECT_EQ(ask(kLeftRight, 0x8000, 0x8100, 0, 0x8000, 0x8140, 0xFF80, {0x10040, 1}), 8u);
    EXPECT_EQ(ask(kLeftRight, 0x8000, 0x8100, 0, 0x8000, 0x8140, 0xFF80, {64, 0}), 0u);
    EXPECT_EQ(ask(kLeftRight, 0x8000, 0x8100, 0, 0x8000, 0x8240, 0xFF80, {64, 64}), 0u);
}

TEST_F(ProximityTest, MiddleHeightRoundsTowardZeroAndWraps) {
    // y 0x0200 with top -97: middle 0x01D0; a sprite at 0x01D0 counts the player as below (level).
    EXPECT_EQ(
        ask(kAboveBelow, 0x8000, 0x01D0, 0, 0x8000, 0x0200, static_cast<uint32_t>(-97) & 0xFFFF, {1, 1}), 2u);
    EXPECT_EQ(
        ask(kAboveBelow, 0x8000, 0x01D1, 0, 0x8000, 0x0200, static_cast<uint32_t>(-97) & 0xFFFF, {2, 1}), 1u);
    // y 10 with top -40: middle 65526, far below.
    EXPECT_EQ(
        ask(kAboveBelow, 0x8000, 0x0100, 0, 0x8000, 10, static_cast<uint32_t>(-40) & 0xFFFF, {0x1000, 1}),
        0u);
    EXPECT_EQ(
        ask(kAboveBelow, 0x8000, 0x0100, 0, 0x8000, 10, static_cast<uint32_t>(-40) & 0xFFFF, {0xFFFF, 1}),
        2u);
}

TEST_F(ProximityTest, FrontBehindByFlipBits) {
    struct Case {
        const Member* m;
        uint32_t status;
        int32_t dx, dy; // player minus sprite (middle height)
        std::initializer_list<uint32_t> args;
        uint32_t expected;
    };
    const Case cases[] = {
        {&kFrontBehind, kStatusXFlip, 0, 0, {8, 5, 9}, 3u},
        {&kFrontBehind, 0, 0, 0, {8, 5, 9}, 12u},
        {&kFrontBehind, 0, -4, 0, {8, 5, 9}, 3u},
        {&kFrontBehind, kStatusXFlip, -8, 0, {8, 5, 9}, 12u},
        {&kFrontBehind, kStatusXFlip, -9, 0, {8, 5, 9}, 0u},
        {&kFrontBehind, kStatusXFlip, 5, 0, {8, 5, 9}, 0u},
        {&kFrontBehindY, 0, 0, -4, {8, 5, 9}, 3u},
        {&kFrontBehindY, 0, 0, 0, {8, 5, 9}, 12u},
        {&kFrontBehindY, kStatusYFlip, 0, 0, {8, 5, 9}, 3u},
        {&kFrontBehindY, kStatusYFlip, 0, -8, {8, 5, 9}, 12u},
        {&kFrontBehindY, 0, 8, -1, {8, 5, 9}, 0u},
        {&kSeparate, 0, 0, -3, {8, 5, 0}, 0u},
        {&kSeparate, 0, 0, 3, {8, 5, 0}, 2u},
        {&kSeparate, 0, 0, -3, {8, 5, 4}, 1u},
        {&kSeparate, 0, 0, 0, {8, 1, 4}, 2u},
    };
    for (const Case& c : cases) {
        const uint32_t sx = 0x9000, sy = 0x9100;
        const uint32_t px = (sx + static_cast<uint32_t>(c.dx)) & 0xFFFF;
        const uint32_t middle = (sy + static_cast<uint32_t>(c.dy)) & 0xFFFF;
        EXPECT_EQ(ask(*c.m, sx, sy, c.status | 0x8000, px, (middle + 0x40) & 0xFFFF, 0xFF80, c.args),
                  c.expected)
            << std::hex << c.m->entry << std::dec << " dx " << c.dx << " dy " << c.dy;
    }
}

} // namespace
} // namespace tovaquarn::test::helpers
