// The landing, hurt, frozen, knockback, falling and timed ground set-ups.
#include "game/player_pose/pose_fixture.h"

namespace tovaquarn::test {
namespace {

class SetUpTest : public PoseTest {
  protected:
    SetUpTest() {
        scope = WordScope{kRavikSetLandingPose,   kRavikSetHurtPose,    kRavikSetFrozenPose,
                          kRavikSetKnockbackPose, kRavikSetFallingPose, kRavikSetGroundPoseWithTimer};
    }

    void SetUp() override {
        PoseTest::SetUp();
        sweep_keeps(ceiling_mask);
        sweep_keeps(ground_effect);
        above = &stub(kPoseRavikCheckCollisionAbove, true, [this] { g_cpu.R[0] = ceiling_mask; });
        stub(kPoseClipdataGetGroundEffect, true, [this] { g_cpu.R[0] = ground_effect; });
        for (uint32_t e : {kPoseScreenShakeStartHorizontal, kPoseRavikCheckSetNewEnvironmentEffect})
            stub(e, true, [this, e] { sounds.push_back({e, g_cpu.R[0] << 8 | g_cpu.R[1]}); });
        machine.poke8(kSpecialFlag, 0x7F);
        machine.poke8(kBlockBounce, 0);
        machine.poke16(kBallButtons, 0);
        machine.poke8(kEquipment + 12, 0);
        machine.poke16(kButtons, 0);
        machine.poke16(kEnergy, 0x8099);
    }
    void leave(uint32_t left) {
        snapshot_of(left);
        sounds.clear();
        above->calls.clear();
    }
    uint8_t pose() { return machine.peek8(kRavik + kPose); }
    uint32_t ceiling_mask = 0, ground_effect = 0;
    StubRecord* above = nullptr;
};

const SetUpTest::Sound kLandingEffect{kPoseRavikCheckSetNewEnvironmentEffect, 0x102};

TEST_F(SetUpTest, LandingPoses) {
    struct Case {
        uint32_t left;
        uint16_t vx;
        uint8_t boost;
        uint32_t mask;
        uint8_t pose, new_boost;
        size_t probes;
    };
    const Case cases[] = {
        {4, 0x0040, 1, 2, 7, 0, 1}, {4, 0, 1, 0, 6, 0, 1},      {4, 0x8000, 1, 0, 3, 1, 1},
        {4, 0x0001, 0, 0, 0, 0, 1}, {0, 0x0040, 1, 0, 0, 0, 1}, {52, 0, 1, 0, 6, 0, 1},
        {3, 0, 0, 8, 7, 0, 1},      {18, 0, 0, 8, 13, 0, 0},    {13, 0, 0, 8, 13, 0, 0},
        {49, 0, 0, 8, 48, 0, 0},    {51, 0, 0, 8, 50, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " vx " << c.vx << " mask " << c.mask);
        ceiling_mask = c.mask;
        machine.poke16(kRavik + kVelocityX, c.vx);
        machine.poke8(kRavik + kSpeedBoost, c.boost);
        machine.poke8(kRavik + kPoseCounter, 0x9E);
        machine.poke8(kRavik + kAim, 0x84);
        leave(c.left);
        ASSERT_TRUE(call_routine(kRavikSetLandingPose).returned);
        EXPECT_EQ(pose(), c.pose);
        EXPECT_EQ(machine.peek8(kRavik + kSpeedBoost), c.new_boost);
        EXPECT_EQ(machine.peek16(kRavik + kVelocityX), 0);
        EXPECT_EQ(machine.peek8(kRavik + kAim), 0x84);
        EXPECT_EQ(machine.peek16(kCopy + kHalf16), c.left == 51 ? 1 : 0);
        EXPECT_EQ(machine.peek8(kRavik + kPoseCounter), c.left == 49 || c.left == 51 ? 0x9E : 0);
        ASSERT_EQ(above->calls.size(), c.probes);
        if (c.probes == 1) {
            EXPECT_EQ(above->calls[0].r[0], 0u);
            EXPECT_EQ(above->calls[0].r[1] & 0xFFFF, 0xFFA0u);
            EXPECT_EQ(above->calls[0].r[2], 1u);
        }
        EXPECT_EQ(sounds, std::vector<Sound>{kLandingEffect});
    }
}

TEST_F(SetUpTest, LandingAimAdjustments) {
    struct Case {
        uint32_t left;
        uint16_t vx;
        uint8_t boost, aim, mask, new_aim;
    };
    const Case cases[] = {
        {4, 1, 1, 4, 0, 2}, {4, 1, 1, 5, 0, 3}, {4, 1, 0, 5, 0, 3},  {4, 0, 0, 5, 0, 3},
        {4, 1, 0, 4, 0, 4}, {4, 1, 0, 5, 1, 5}, {16, 0, 0, 5, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " aim " << int(c.aim));
        ceiling_mask = c.mask;
        machine.poke16(kRavik + kVelocityX, c.vx);
        machine.poke8(kRavik + kSpeedBoost, c.boost);
        machine.poke8(kRavik + kAim, c.aim);
        machine.poke16(kRavik + kVelocityY, 0);
        leave(c.left);
        ASSERT_TRUE(call_routine(kRavikSetLandingPose).returned);
        EXPECT_EQ(machine.peek8(kRavik + kAim), c.new_aim);
    }
}

TEST_F(SetUpTest, SpecialLanding) {
    machine.poke8(kSpecialFlag, 0x80);
    machine.poke8(kRavik + kDiagonal, 0x99);
    machine.poke16(kRavik + kHalf16, 0x8001);
    leave(16);
    ASSERT_TRUE(call_routine(kRavikSetLandingPose).returned);
    EXPECT_EQ(pose(), 63);
    EXPECT_EQ(machine.peek8(kRavik + kAim), 1);
    EXPECT_EQ(machine.peek8(kRavik + kDiagonal), 0);
    EXPECT_EQ(machine.peek16(kCopy + kHalf16), 0);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(SetUpTest, RollBallLandingsAndBounces) {
    struct Case {
        int16_t fall;
        uint8_t blocking;
        uint32_t effect;
        uint16_t ball_button;
        uint8_t equipment;
        uint8_t pose, forced;
        int16_t vy;
    };
    const Case cases[] = {
        {-128, 0, 0, 0, 0, 13, 0, 0},      {-129, 0, 0, 0, 0, 16, 1, 50}, {-129, 1, 0, 0, 0, 13, 0, 0},
        {-129, 0, 3, 0, 0, 13, 0, 0},      {-129, 0, 2, 0, 0, 16, 1, 50}, {-129, 0, 0, 1, 1, 13, 20, 0},
        {-20, 0, 0, 0x8001, 1, 13, 20, 0}, {-129, 0, 0, 1, 0, 16, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.fall << " " << int(c.blocking) << " " << c.effect << " " << c.ball_button);
        machine.poke16(kRavik + kVelocityY, static_cast<uint16_t>(c.fall));
        machine.poke8(kBlockBounce, c.blocking);
        ground_effect = c.effect;
        machine.poke16(kBallButtons, c.ball_button);
        machine.poke8(kEquipment + 12, c.equipment);
        leave(16);
        ASSERT_TRUE(call_routine(kRavikSetLandingPose).returned);
        EXPECT_EQ(pose(), c.pose);
        EXPECT_EQ(machine.peek8(kRavik + kForced), c.forced);
        EXPECT_EQ(static_cast<int16_t>(machine.peek16(kRavik + kVelocityY)), c.vy);
        EXPECT_EQ(machine.peek16(kCopy + kHalf16), 1);
    }
}

TEST_F(SetUpTest, EndOfABlazedash) {
    struct Case {
        uint16_t facing, held;
        uint8_t aim;
        uint8_t pose;
        uint16_t vx;
        uint8_t new_aim;
        std::vector<Sound> heard;
    };
    const std::vector<Case> cases = {
        {0x10, 0x10, 4, 3, 160, 2, {kLandingEffect}},
        {0x20, 0x20, 5, 3, kDashLeft & 0xFFFF, 3, {kLandingEffect}},
        {0x10,
         0x20,
         4,
         37,
         0,
         4,
         {{kPoseScreenShakeStartHorizontal, 0x1E01}, {kPoseSoundPlay, 154}, kLandingEffect}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facing << " " << c.held);
        machine.poke16(kRavik + kDirection, c.facing);
        machine.poke16(kButtons, c.held);
        machine.poke8(kRavik + kAim, c.aim);
        machine.poke8(kRavik + kForced, 0x8B);
        leave(36);
        ASSERT_TRUE(call_routine(kRavikSetLandingPose).returned);
        EXPECT_EQ(pose(), c.pose);
        EXPECT_EQ(machine.peek16(kRavik + kVelocityX), c.vx);
        EXPECT_EQ(machine.peek8(kRavik + kAim), c.new_aim);
        EXPECT_EQ(sounds, c.heard);
        if (c.pose == 3) {
            EXPECT_EQ(machine.peek8(kRavik + kSpeedBoost), 1);
            EXPECT_EQ(machine.peek8(kRavik + kPoseCounter), 160);
        } else {
            EXPECT_EQ(machine.peek8(kRavik + kForced), 0x8B);
        }
    }
}

TEST_F(SetUpTest, HurtPoses) {
    struct Case {
        uint32_t left;
        uint32_t mask;
        uint8_t standing;
        uint16_t facing;
        uint8_t pose;
        int16_t vx, vy;
        size_t probes;
    };
    const Case cases[] = {
        {12, 15, 0, 0x20, 18, 48, 96, 0},
        {16, 0, 2, 0x10, 18, static_cast<int16_t>(kHurtRight), 48, 0},
        {0, 0, 0, 0x20, 17, 48, 96, 1},
        {28, 4, 0, 0x20, 17, 48, 0, 1},
        {13, 0, 2, 0x10, 17, static_cast<int16_t>(kHurtRight), 48, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " mask " << c.mask);
        ceiling_mask = c.mask;
        machine.poke8(kRavik + kStanding, c.standing);
        machine.poke16(kRavik + kDirection, c.facing);
        machine.poke8(kRavik + kAim, 0);
        machine.poke8(kHurtTail + 4, 0x9C);
        leave(c.left);
        ASSERT_TRUE(call_routine(kRavikSetHurtPose).returned);
        EXPECT_EQ(pose(), c.pose);
        EXPECT_EQ(static_cast<int16_t>(machine.peek16(kRavik + kVelocityX)), c.vx);
        EXPECT_EQ(static_cast<int16_t>(machine.peek16(kRavik + kVelocityY)), c.vy);
        EXPECT_EQ(machine.peek8(kRavik + kAim), 0);
        EXPECT_EQ(machine.peek8(kRavik + kHurtTimer), 48);
        EXPECT_EQ(machine.peek8(kRavik + kProjectileRequest), 0);
        EXPECT_EQ(machine.peek8(kHurtTail + 4), 0);
        EXPECT_EQ(sounds, (std::vector<Sound>{{kPoseSoundPlayOnSparePlayer, 136}}));
        ASSERT_EQ(above->calls.size(), c.probes);
        if (c.probes) {
            EXPECT_EQ(above->calls[0].r[1] & 0xFFFF, 0xFFBAu);
        }
    }
}

TEST_F(SetUpTest, DyingAimsAtItsTarget) {
    struct Case {
        uint16_t x, y;
        int16_t vx, vy;
    };
    // The target is (0x1000 + 480, 0x2000 + 400).
    const Case cases[] = {{0x1000 + 480 - 100, 0x2000 + 400 + 40, 50, -3},
                          {0x1000 + 480 - 3, 0x2000 + 400, 1, 0},
                          {0x1000 + 480 + 3, 0x2000 + 400 - 16, -2, 1}};
    for (const Case& c : cases) {
        machine.poke16(kEnergy, 0);
        machine.poke16(kDyingBase, 0x1000);
        machine.poke16(kDyingBaseY, 0x2000);
        machine.poke16(kRavik + kX, c.x);
        machine.poke16(kRavik + kY, c.y);
        for (uint32_t i = 0; i < 3; ++i)
            machine.poke8(kDyingFlags + i, 0xC5);
        leave(12);
        ASSERT_TRUE(call_routine(kRavikSetHurtPose).returned);
        EXPECT_EQ(pose(), 62);
        EXPECT_EQ(machine.peek8(kRavik + kAim), 0); // the snapshot's cleared aim stays
        EXPECT_EQ(static_cast<int16_t>(machine.peek16(kRavik + kVelocityX)), c.vx);
        EXPECT_EQ(static_cast<int16_t>(machine.peek16(kRavik + kVelocityY)), c.vy);
        EXPECT_EQ(machine.peek8(kDyingFlags), 1);
        EXPECT_EQ(machine.peek8(kDyingFlags + 1), 1);
        EXPECT_EQ(machine.peek8(kDyingFlags + 2), 0);
        EXPECT_EQ(machine.peek16(kDyingTimer), 5);
        EXPECT_EQ(machine.peek8(kRavik + kHurtTimer), 48);
        EXPECT_TRUE(sounds.empty());
        EXPECT_TRUE(above->calls.empty());
    }
}

TEST_F(SetUpTest, FrozenPoses) {
    for (uint32_t left : {12u, 13u, 14u, 0u, 28u, 48u, 49u, 50u, 51u, 27u}) {
        leave(left);
        ASSERT_TRUE(call_routine(kRavikSetFrozenPose).returned);
        EXPECT_EQ(pose(), left == 12 || left == 13 ? 50 : 48) << left;
        EXPECT_EQ(machine.peek8(kRavik + kPoseCounter), 0);
    }
}

TEST_F(SetUpTest, KnockbackPoses) {
    struct Case {
        uint32_t left;
        uint8_t standing;
        uint16_t facing;
        uint8_t pose, frame;
        int16_t vx, vy;
    };
    const Case cases[] = {
        {12, 0, 0x20, 20, 0, 48, 64},
        {12, 2, 0x20, 20, 0, 48, 32},
        {20, 0, 0x10, 20, 0, static_cast<int16_t>(kKnockRight), 64},
        {0, 0, 0x20, 19, 5, 48, 64},
        {28, 1, 0x10, 19, 5, static_cast<int16_t>(kKnockRight), 64},
        {15, 0, 0x20, 19, 5, 48, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        machine.poke8(kRavik + kStanding, c.standing);
        machine.poke16(kRavik + kDirection, c.facing);
        machine.poke8(kRavik + kAim, 5);
        machine.poke8(kRavik + kProjectileRequest, 0x83);
        leave(c.left);
        ASSERT_TRUE(call_routine(kRavikSetKnockbackPose).returned);
        EXPECT_EQ(pose(), c.pose);
        EXPECT_EQ(machine.peek8(kRavik + kAnimationFrame), c.frame);
        EXPECT_EQ(static_cast<int16_t>(machine.peek16(kRavik + kVelocityX)), c.vx);
        EXPECT_EQ(static_cast<int16_t>(machine.peek16(kRavik + kVelocityY)), c.vy);
        EXPECT_EQ(machine.peek8(kRavik + kAim), 5);
        EXPECT_EQ(machine.peek8(kRavik + kProjectileRequest), 0);
        EXPECT_TRUE(sounds.empty());
    }
}

TEST_F(SetUpTest, FallingKeepsOnlyADownwardSpeed) {
    for (int16_t v : {-1, 0, 5, -300}) {
        machine.poke16(kRavik + kVelocityY, static_cast<uint16_t>(v));
        machine.poke8(kFallFlag, 0xC5);
        leave(4);
        ASSERT_TRUE(call_routine(kRavikSetFallingPose).returned);
        EXPECT_EQ(pose(), 4);
        EXPECT_EQ(machine.peek8(kRavik + kAim), 1);
        EXPECT_EQ(static_cast<int16_t>(machine.peek16(kRavik + kVelocityY)), v < 0 ? v : 0);
        EXPECT_EQ(machine.peek8(kRavik + kAnimationFrame), 2);
        EXPECT_EQ(machine.peek8(kFallFlag), 1);
        EXPECT_EQ(machine.peek16(kRavik + kVelocityX), 0);
    }
}

TEST_F(SetUpTest, TimedGroundPose) {
    for (uint32_t left : {12u, 14u, 11u, 15u}) {
        machine.poke8(kRavik + kStanding, 0);
        machine.poke8(kRavik + kDiagonal, 0x97);
        machine.poke16(kGroundTimer, 0xC5C5);
        leave(left);
        ASSERT_TRUE(call_routine(kRavikSetGroundPoseWithTimer).returned);
        const bool ball = left >= 12 && left <= 14;
        EXPECT_EQ(pose(), ball ? 13 : 0) << left;
        EXPECT_EQ(machine.peek8(kRavik + kAim), ball ? 0 : 1);
        EXPECT_EQ(machine.peek8(kRavik + kDiagonal), ball ? 0x97 : 0);
        EXPECT_EQ(machine.peek16(kGroundTimer), 560);
    }
}

TEST_F(SetUpTest, TimedGroundPoseOnASpriteUndoesThePoseChange) {
    machine.poke8(kRavik + kStanding, 1);
    machine.poke8(kRavik + kTurnRequest, 1);
    machine.poke16(kGroundTimer, 0xC5C5);
    leave(7);
    // The snapshot applied a turn: the copy still has the request.
    machine.poke8(kRavik + kTurnRequest, 0);
    machine.poke16(kRavik + kDirection, machine.peek16(kCopy + kDirection) ^ 0x30);
    ASSERT_TRUE(call_routine(kRavikSetGroundPoseWithTimer).returned);
    for (uint32_t i = 0; i < 44; ++i)
        EXPECT_EQ(machine.peek8(kRavik + i), machine.peek8(kCopy + i)) << i;
    EXPECT_EQ(machine.peek16(kGroundTimer), 0xC5C5);
}

} // namespace
} // namespace tovaquarn::test
