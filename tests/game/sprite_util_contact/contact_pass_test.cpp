// The contact pass driver: the selection of slots, the edge rule of the overlap, the side flags,
// the default response, the end of the scan and the end-of-pass countdown.
#include <gtest/gtest.h>

#include "pass_fixture.h"

namespace tovaquarn::test::contact {
namespace {

constexpr uint32_t kTouchOnly = 12, kHurts = 2;

TEST_F(PassTest, EdgesOfTheOverlap) {
    struct Case {
        Box box;
        bool touches;
    };
    const Case cases[] = {
        {{0x0380, kPlayerTop, 0x07F8, 0x0808}, true},     // sprite bottom on the player's top
        {{kPlayerBottom, 0x0440, 0x07F8, 0x0808}, false}, // sprite top on the player's bottom
        {{0x03D0, 0x03F0, 0x07C0, kPlayerLeft}, true},    // sprite right on the player's left
        {{0x03D0, 0x03F0, kPlayerRight, 0x0840}, false},  // sprite left on the player's right
        {{0x0380, kPlayerTop - 1, 0x07F8, 0x0808}, false},
        {{0x03D0, 0x03F0, 0x07C0, kPlayerLeft - 1}, false},
        {kOverlap, true},
    };
    for (const Case& c : cases) {
        place(4, c.box, kTouchOnly);
        run_pass();
        EXPECT_EQ((status(4) & 0x0800) != 0, c.touches) << std::hex << c.box.top << " " << c.box.left;
    }
}

TEST_F(PassTest, SelectionAndTheCountdownAtTheEnd) {
    place(0, kOverlap, kTouchOnly, 0x0001);            // off screen: not tested
    machine.poke8(slot_record(0) + kIgnoreContact, 5); // but counts down
    place(1, kOverlap, kTouchOnly, 0x0023);            // a masked status bit keeps it out
    place(2, kOverlap, kTouchOnly);
    machine.poke8(slot_record(2) + kIgnoreContact, 1); // skipped, tested next frame
    place(3, kOverlap, kTouchOnly, 0x0000);
    machine.poke8(slot_record(3) + kIgnoreContact, 9); // no sprite: countdown kept
    place(5, kOverlap, kTouchOnly, 0x0403);            // a status bit outside the mask: tested
    run_pass();
    EXPECT_EQ(countdown(0), 4u);
    EXPECT_EQ(status(0) & 0x0800, 0u);
    EXPECT_EQ(status(1) & 0x0800, 0u);
    EXPECT_EQ(countdown(2), 0u);
    EXPECT_EQ(status(2) & 0x0800, 0u);
    EXPECT_EQ(countdown(3), 9u);
    EXPECT_EQ(status(5) & 0x0800, 0x0800u);
    EXPECT_EQ(machine.peek8(kIgnoreRavikAndSpriteCollision), 1u);
    run_pass();
    EXPECT_EQ(status(2) & 0x0800, 0x0800u); // now tested; the touch ends the scan before slot 5
}

TEST_F(PassTest, NoContactLeavesTheStopFlagAndCountsDown) {
    place(6, {0x0100, 0x0140, 0x0100, 0x0140}, kHurts);
    machine.poke8(slot_record(6) + kIgnoreContact, 0);
    place(7, {0x0100, 0x0140, 0x0100, 0x0140}, kHurts);
    machine.poke8(slot_record(7) + kIgnoreContact, 0x80);
    run_pass();
    EXPECT_EQ(machine.peek8(kIgnoreRavikAndSpriteCollision), 0xC5u);
    EXPECT_EQ(countdown(6), 0u);
    EXPECT_EQ(countdown(7), 0x7Fu);
}

TEST_F(PassTest, DefaultResponseForKindZeroAndAboveTwentyNine) {
    for (uint32_t kind : {0u, 30u, 0xFFu}) {
        place(3, kOverlap, kind);
        place(9, kOverlap, kTouchOnly);
        run_pass();
        EXPECT_EQ(countdown(3), 14u) << kind;
        EXPECT_EQ(status(9) & 0x0800, 0u) << kind; // the scan ended at slot 3
        EXPECT_EQ(machine.peek8(kIgnoreRavikAndSpriteCollision), 1u);
    }
}

TEST_F(PassTest, OnlyTheFirstHurtingSpriteIsHandledPerFrame) {
    StubRecord& damage = stub(kTakeDamageFromSprite);
    place(3, kOverlap, kHurts);
    place(7, kOverlap, kHurts);
    run_pass();
    ASSERT_EQ(damage.calls.size(), 1u);
    EXPECT_EQ(damage.calls[0].r[1], 3u);
    EXPECT_EQ(countdown(3), 14u);
    EXPECT_EQ(countdown(7), 0u);
    run_pass();
    ASSERT_EQ(damage.calls.size(), 2u);
    EXPECT_EQ(damage.calls[1].r[1], 7u);
    EXPECT_EQ(countdown(3), 13u);
}

TEST_F(PassTest, SideFlagsAndTheReferenceX) {
    StubRecord& damage = stub(kTakeDamageFromSprite);
    struct Case {
        Box box;
        uint32_t reference, direction;
    };
    // The sprite's middle x is 0x0800 in both boxes (the second with an odd span rounds toward 0).
    for (const Case& c : {Case{{0x03D0, 0x03F0, 0x07F8, 0x0808}, 0x0800, 0x10},
                          Case{{0x03D0, 0x03F0, 0x07F8, 0x0809}, 0x0801, 0x20},
                          Case{{0x03D0, 0x03F0, 0x07F8, 0x0808}, 0x07FF, 0x10}}) {
        place(2, c.box, kHurts);
        machine.poke16(reference_x, c.reference);
        run_pass();
        EXPECT_EQ(machine.peek16(kRavikData + kRavikDirection), c.direction) << c.reference;
    }
    EXPECT_EQ(damage.calls.size(), 3u);
}

TEST_F(PassTest, AFrozenHarmfulSpriteIsSolid) {
    StubRecord& damage = stub(kTakeDamageFromSprite);
    stub(kScCheckRavikPassThroughSprite, true, [] { g_cpu.R[0] = 0; });
    stub(kScClipdataProcess, true, [] { g_cpu.R[0] = 0; });
    // The player's feet 0x10 below the sprite's top: it lands on it.
    place(8, {0x03F0, 0x0440, 0x07E0, 0x0820}, kHurts);
    machine.poke8(slot_record(8) + kFreezeTimer, 0x40);
    run_pass();
    EXPECT_TRUE(damage.calls.empty());
    EXPECT_EQ(machine.peek16(kRavikData + kRavikY), 0x03F1u);
    EXPECT_EQ(status(8) & 0x1000, 0x1000u);
    EXPECT_EQ(machine.peek8(slot_record(8) + kStandingOn), 2u);
    EXPECT_EQ(countdown(8), 0u);
    EXPECT_EQ(machine.peek8(kIgnoreRavikAndSpriteCollision), 0u);
}

} // namespace
} // namespace tovaquarn::test::contact
