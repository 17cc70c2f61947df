// Standing on a sprite: the contact mark, the player's standing state with the landing request,
// and the countdown that puts the player back on a descending sprite.
#include "helpers_fixture.h"

namespace tovaquarn::test::helpers {
namespace {

constexpr uint32_t kPoseTable = 0x08210000;
constexpr uint32_t kModeRoutine = 0x08220000;

class StandingOnTest : public HelpersTest {
  protected:
    uint32_t sprite = 0, ravik = 0, ravik2 = 0, record_a = 0, record_b = 0;
    StubRecord* set_pose = nullptr;
    void SetUp() override {
        HelpersTest::SetUp();
        sprite = relocate(0x08011DE4, kCurrentSprite, 56, "current");
        ravik = relocate(0x08011DE8, kRavikData, 0x2C, "ravik.contact");
        cart.word(0x08011DEC, kPoseTable, "pose table");
        cart.word(0x08011DF0, 0xA0C0EFFF, "mask");
        record_a = relocate(0x08011E20, 0x03001270, 0x2C, "copy");
        record_b = relocate(0x08011E24, kRavikData + 0x100, 0x2C, "record b");
        ravik2 = relocate(0x08011E40, kRavikData + 0x200, 0x2C, "ravik.countdown");
        for (uint32_t m = 0; m < 4; ++m)
            cart.word(kPoseTable + 4 * m, (kModeRoutine + 0x10 * m) | 1, "entry");
        set_pose = &stub(kCallViaR1);
        seed_record(sprite, 2);
        machine.poke8(ravik + kRavikControlMode, 2);
    }
};

TEST_F(StandingOnTest, ContactByState) {
    struct Case {
        uint32_t state;
        uint32_t requests;
    };
    for (const Case c : {Case{0, 0}, Case{2, 1}, Case{1, 0}, Case{0xB7, 0}}) {
        set_pose->calls.clear();
        machine.poke16(sprite + kStatus, 0x9FFF);
        machine.poke8(sprite + kStandingContact, 2);
        machine.poke8(ravik + kRavikStandingState, c.state);
        ASSERT_TRUE(call_routine(kRavikStandingOnSprite).returned);
        ASSERT_EQ(set_pose->calls.size(), c.requests) << c.state;
        if (c.requests) {
            EXPECT_EQ(set_pose->calls[0].r[0], 253u);
            EXPECT_EQ(set_pose->calls[0].r[1], (kModeRoutine + 0x20) | 1);
        }
        EXPECT_EQ(machine.peek8(ravik + kRavikStandingState), 1u);
        EXPECT_EQ(machine.peek16(sprite + kStatus), 0x8FFFu);
        EXPECT_EQ(machine.peek8(sprite + kStandingContact), 2u);
    }
}

TEST_F(StandingOnTest, CountdownTwoPutsThePlayerBackOnTheTopEdge) {
    struct Case {
        uint32_t y_a, y_b, sprite_y, top;
        uint32_t expected_b;
    };
    const Case cases[] = {{0x8400, 0x8400, 0x8500, 0xFFC0, 0x84C1},
                          {0x8401, 0x8400, 0x8500, 0xFFC0, 0x8400},
                          {0x8300, 0x8400, 0x0010, 0xFFE0, 0xFFF1}};
    for (const Case& c : cases) {
        machine.poke16(sprite + kStatus, 0xEFFF);
        machine.poke8(sprite + kStandingContact, 2);
        machine.poke16(sprite + kY, c.sprite_y);
        machine.poke16(sprite + kHitboxTop, c.top);
        machine.poke16(record_a + kRavikY, c.y_a);
        machine.poke16(record_b + kRavikY, c.y_b);
        ASSERT_TRUE(call_routine(kRavikStandingOnSprite).returned);
        EXPECT_EQ(machine.peek8(sprite + kStandingContact), 1u);
        EXPECT_EQ(machine.peek16(record_b + kRavikY), c.expected_b);
        EXPECT_EQ(machine.peek16(record_a + kRavikY), c.y_a);
        EXPECT_EQ(machine.peek16(sprite + kStatus), 0xEFFFu);
    }
}

TEST_F(StandingOnTest, CountdownOneLeavesTheSpriteAndOtherValuesDoNothing) {
    for (uint32_t state : {1u, 0u, 2u}) {
        machine.poke16(sprite + kStatus, 0x8001);
        machine.poke8(sprite + kStandingContact, 1);
        machine.poke8(ravik2 + kRavikStandingState, state);
        ASSERT_TRUE(call_routine(kRavikStandingOnSprite).returned);
        EXPECT_EQ(machine.peek8(sprite + kStandingContact), 0u);
        EXPECT_EQ(machine.peek8(ravik2 + kRavikStandingState), state == 1 ? 2u : state);
    }
    for (uint32_t countdown : {0u, 3u, 255u}) {
        machine.poke8(sprite + kStandingContact, countdown);
        machine.poke8(ravik2 + kRavikStandingState, 1);
        ASSERT_TRUE(call_routine(kRavikStandingOnSprite).returned);
        EXPECT_EQ(machine.peek8(sprite + kStandingContact), countdown);
        EXPECT_EQ(machine.peek8(ravik2 + kRavikStandingState), 1u);
    }
}

// Main road: the player lands on a sprite after leaving another one; the contact pass's marks over
// four frames give one landing request and the state walk 1 -> 2 -> 1.
TEST_F(StandingOnTest, LeavingAndLandingOverFrames) {
    machine.poke8(ravik + kRavikStandingState, 1);
    machine.poke16(record_a + kRavikY, 0x8800);
    machine.poke16(record_b + kRavikY, 0x8000);
    // Frames without contact: countdown 2 -> 1 -> 0, the state follows 1 -> 2 (ravik2 is the
    // record the countdown path reads; here it stands for the same player).
    machine.poke8(ravik2 + kRavikStandingState, 1);
    machine.poke16(sprite + kStatus, 0x0001);
    machine.poke8(sprite + kStandingContact, 2);
    ASSERT_TRUE(call_routine(kRavikStandingOnSprite).returned);
    ASSERT_TRUE(call_routine(kRavikStandingOnSprite).returned);
    EXPECT_EQ(machine.peek8(ravik2 + kRavikStandingState), 2u);
    machine.poke8(ravik + kRavikStandingState, machine.peek8(ravik2 + kRavikStandingState));
    machine.poke16(sprite + kStatus, 0x1001);
    machine.poke8(sprite + kStandingContact, 2);
    ASSERT_TRUE(call_routine(kRavikStandingOnSprite).returned);
    EXPECT_EQ(set_pose->calls.size(), 1u);
    EXPECT_EQ(machine.peek8(ravik + kRavikStandingState), 1u);
}

} // namespace
} // namespace tovaquarn::test::helpers
