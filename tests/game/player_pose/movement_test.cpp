// The velocity-to-position step against a naive model of its rules: collision rows, the vertical
// rule of the pose (airborne, elevator, blazedash, none) and the horizontal move.
#include "game/player_pose/pose_fixture.h"

namespace tovaquarn::test {
namespace {

class MovementTest : public PoseTest {
  protected:
    MovementTest() { scope = WordScope{kRavikUpdateVelocityPosition}; }

    void SetUp() override {
        PoseTest::SetUp();
        stub(kPoseRavikChangeVelocityOnSlope, true, [this] { g_cpu.R[0] = slope_result; });
        machine.poke8(kRavik + kStanding, 0);
        machine.poke8(kUseYForX, 0);
        machine.poke16(kPhysics + 2, 6);
        machine.poke16(kPhysics + 4, 128);
    }
    uint32_t slope_result = 0;
};

struct Expect {
    uint16_t y, v;
    int32_t d;
};

// The airborne rule as the text gives it.
Expect airborne_model(uint16_t y, int16_t v, int16_t limit, uint16_t gravity) {
    int32_t d = v > limit ? limit >> 3 : v < -limit ? (-limit) >> 3 : v >> 3;
    const uint16_t nv = v > -220 ? static_cast<uint16_t>(v - gravity) : static_cast<uint16_t>(v);
    return {static_cast<uint16_t>(y - d), nv, d};
}

TEST_F(MovementTest, AirborneMatchesTheModel) {
    struct Physics {
        int16_t limit;
        uint16_t gravity;
    };
    const int16_t velocities[] = {7,   -1,   -9,   200, -50, -219, -220,  -300,  128,
                                  129, -128, -129, 0,   100, -100, 32767, -32768};
    for (const Physics p : {Physics{128, 6}, Physics{48, 4}}) {
        for (int16_t v : velocities) {
            SCOPED_TRACE(testing::Message() << "limit " << p.limit << " v " << v);
            machine.poke16(kPhysics + 2, p.gravity);
            machine.poke16(kPhysics + 4, static_cast<uint16_t>(p.limit));
            machine.poke8(kRavik + kPose, 4);
            machine.poke16(kRavik + kY, 0x8004);
            machine.poke16(kRavik + kVelocityY, static_cast<uint16_t>(v));
            machine.poke16(kRavik + kX, 0x9000);
            ASSERT_TRUE(call_routine(kRavikUpdateVelocityPosition).returned);
            const Expect e = airborne_model(0x8004, v, p.limit, p.gravity);
            EXPECT_EQ(machine.peek16(kRavik + kY), e.y);
            EXPECT_EQ(machine.peek16(kRavik + kVelocityY), e.v);
            EXPECT_EQ(machine.peek16(kRavik + kX), 0x9000);
        }
    }
}

TEST_F(MovementTest, CollisionRowsAreRefreshedForEveryPose) {
    for (uint8_t pose : {0, 4, 23, 36, 60}) {
        seed_pattern(kCollision + 9, 3);
        machine.poke8(kRavik + kPose, pose);
        ASSERT_TRUE(call_routine(kRavikUpdateVelocityPosition).returned);
        for (uint32_t b = 1; b <= 3; ++b)
            EXPECT_EQ(machine.peek8(kCollision + 8 + b), (pose * 3 + b + 1) & 0xFF) << int(pose);
    }
}

TEST_F(MovementTest, VerticalRulesOfTheElevatorTheBlazedashAndTheRest) {
    struct Case {
        uint8_t pose, forced;
        uint16_t v;
        uint16_t y;
    };
    const Case cases[] = {
        {23, 0, 4, 0x8000 - 4},   {23, 0, 0xFFF0, 0x8010}, {36, 1, 192, 0x8000},   {36, 0, 192, 0x8000 - 24},
        {36, 2, 96, 0x8000 - 12}, {36, 0x83, 96, 0x8000},  {0, 0, 0x8000, 0x8000}, {3, 0, 200, 0x8000},
        {60, 0, 200, 0x8000},     {52, 0, 200, 0x8000},    {5, 0, 200, 0x8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pose) << " " << c.v);
        machine.poke8(kRavik + kPose, c.pose);
        machine.poke8(kRavik + kForced, c.forced);
        machine.poke16(kRavik + kY, 0x8000);
        machine.poke16(kRavik + kVelocityY, c.v);
        ASSERT_TRUE(call_routine(kRavikUpdateVelocityPosition).returned);
        EXPECT_EQ(machine.peek16(kRavik + kY), c.y);
        EXPECT_EQ(machine.peek16(kRavik + kVelocityY), c.v);
    }
}

TEST_F(MovementTest, HorizontalMoveOnTheGroundAndOnASprite) {
    struct Case {
        uint8_t pose;
        uint16_t facing;
        uint8_t standing, use_y;
        uint32_t slope;
        uint16_t vx, vy;
        uint16_t x;
        size_t slope_calls;
    };
    const Case cases[] = {
        {3, 0x10, 0, 0, 0xFFFFFFD8, 0, 0, 0x4000, 1}, // running right, backwards: no move
        {3, 0x20, 0, 0, 40, 0, 0, 0x4000, 1},         // running left, backwards: no move
        {3, 0x10, 0, 0, 40, 0, 0, 0x4005, 1},
        {0, 0x10, 0, 0, 0xFFFFFFD8, 0, 0, 0x4000 - 5, 1}, // any other pose moves back
        {0, 0x20, 0, 0, 40, 0, 0, 0x4005, 1},
        {0, 0x10, 0, 0, 0xFFFFFFFF, 0, 0, 0x3FFF, 1},   // -1 / 8 rounds down
        {0, 0x10, 1, 0, 0, 192, 0, 0x4000 + 24, 0},     // on a sprite: the raw velocity
        {4, 0x10, 1, 1, 0, 192, 24, 0x4000 + 3, 0},     // the vertical displacement: 24 / 8
        {4, 0x10, 1, 1, 0, 192, 0xFFE9, 0x4000 - 3, 0}, // v = -23: d = -3
        {0, 0x10, 2, 1, 0, 192, 0xFFE9, 0x4000, 0},     // no vertical move: x stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pose) << " " << c.facing << " " << int(c.standing) << " "
                                        << static_cast<int32_t>(c.slope));
        auto& slope = stub(kPoseRavikChangeVelocityOnSlope, true, [this, &c] { g_cpu.R[0] = c.slope; });
        machine.poke8(kRavik + kPose, c.pose);
        machine.poke16(kRavik + kDirection, c.facing);
        machine.poke8(kRavik + kStanding, c.standing);
        machine.poke8(kUseYForX, c.use_y);
        machine.poke16(kRavik + kVelocityX, c.vx);
        machine.poke16(kRavik + kVelocityY, c.vy);
        machine.poke16(kRavik + kX, 0x4000);
        ASSERT_TRUE(call_routine(kRavikUpdateVelocityPosition).returned);
        EXPECT_EQ(machine.peek16(kRavik + kX), c.x);
        EXPECT_EQ(machine.peek16(kRavik + kVelocityX), c.vx);
        EXPECT_EQ(slope.calls.size(), c.slope_calls);
    }
}

TEST_F(MovementTest, PositionsWrap) {
    machine.poke8(kRavik + kPose, 4);
    machine.poke16(kRavik + kY, 0xFFFE);
    machine.poke16(kRavik + kVelocityY, 0xFFB0); // -80: d = -10
    machine.poke16(kRavik + kX, 0xFFFE);
    stub(kPoseRavikChangeVelocityOnSlope, true, [] { g_cpu.R[0] = 40; });
    ASSERT_TRUE(call_routine(kRavikUpdateVelocityPosition).returned);
    EXPECT_EQ(machine.peek16(kRavik + kY), 8);
    EXPECT_EQ(machine.peek16(kRavik + kX), 3);
}

} // namespace
} // namespace tovaquarn::test
