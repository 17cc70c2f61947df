// The jump and drop-through requests, with the block queries stubbed.
#include "game/player_physics/physics_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kSolid = 0x01000000;

class JumpingTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        query = &stub(kPhyClipdataProcessForRavik, true, [this] {
            // The right foot point lies at x + 30, the left at x - 30 (16-bit).
            g_cpu.R[0] = g_cpu.R[1] == ((x + 30) & 0xFFFF) ? right : left;
        });
        machine.poke16(kRavikData + kRavikX, x);
        machine.poke16(kRavikData + kRavikY, 0x8100);
        machine.poke8(kRavikData + kRavikStanding, 0);
    }
    uint32_t x = 0x8200, right = 0, left = 0;
    StubRecord* query = nullptr;
};

TEST_F(JumpingTest, FootPoints) {
    struct Case {
        uint32_t right, left;
        uint32_t result;
    };
    const Case cases[] = {
        {12, 0, 1},
        {12, kSolid | 1, 0},
        {0, 12, 1},
        {kSolid | 1, 12, 0},
        {12 | kSolid, 12, 1},
        {12, 12, 1},
        {0, 0, 0},
        {0x0200000C, 0, 1},
        {0x0000010C, kSolid, 0},
        {0xFE00000C, 0xFE000000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.right << " " << c.left);
        right = c.right;
        left = c.left;
        const CallResult r = call_routine(kRavikCheckStandingOnDropThroughClipdata);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(r.r(0), c.result);
        ASSERT_EQ(query->calls.size(), 2u);
        EXPECT_EQ(query->calls[0].r[0], 0x8101u);
        EXPECT_EQ(query->calls[0].r[1], 0x821Eu);
        EXPECT_EQ(query->calls[1].r[0], 0x8101u);
        EXPECT_EQ(query->calls[1].r[1], 0x81E2u);
        query->calls.clear();
    }
}

TEST_F(JumpingTest, CoordinatesWrapAndASpriteStopsTheQuery) {
    x = 10;
    machine.poke16(kRavikData + kRavikX, 10);
    machine.poke16(kRavikData + kRavikY, 0xFFFF);
    ASSERT_TRUE(call_routine(kRavikCheckStandingOnDropThroughClipdata).returned);
    ASSERT_EQ(query->calls.size(), 2u);
    EXPECT_EQ(query->calls[0].r[0], 0u);
    EXPECT_EQ(query->calls[1].r[1], 65516u);
    query->calls.clear();
    machine.poke8(kRavikData + kRavikStanding, 1);
    right = 12;
    const CallResult r = call_routine(kRavikCheckStandingOnDropThroughClipdata);
    EXPECT_EQ(r.r(0), 0u);
    EXPECT_TRUE(query->calls.empty());
}

TEST_F(JumpingTest, JumpOrDrop) {
    struct Case {
        uint16_t pressed, held;
        uint8_t standing;
        uint32_t result;
        uint8_t forced;
        size_t queries;
    };
    const Case cases[] = {
        {0x0000, 0x0081, 0, 0, 0xC5, 0}, // A held, not newly pressed
        {0x0001, 0x0001, 0, 1, 1, 0},    // no DOWN: a jump, no platform test
        {0x0081, 0x0081, 0, 1, 3, 2},    // DOWN on the platform: a drop
        {0x0001, 0x0081, 1, 1, 1, 0},    // on a sprite: a jump
    };
    right = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pressed << " " << c.held << " " << int(c.standing));
        machine.poke16(kChangedInput, c.pressed);
        machine.poke16(kButtonInput, c.held);
        machine.poke8(kRavikData + kRavikStanding, c.standing);
        machine.poke8(kRavikData + kRavikForcedMovement, 0xC5);
        const CallResult r = call_routine(kRavikSetForcedMovementForJumpingOrDropping);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(r.r(0), c.result);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikForcedMovement), c.forced);
        EXPECT_EQ(query->calls.size(), c.queries);
        query->calls.clear();
    }
}

} // namespace
} // namespace tovaquarn::test
