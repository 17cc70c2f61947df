// The state a directly stored pose keeps: the carry rule of the arm cannon and each pose's body.
#include "game/player_pose/pose_fixture.h"

namespace tovaquarn::test {
namespace {

class CarryTest : public PoseTest {
  protected:
    CarryTest() { scope = WordScope{kRavikCheckCarryFromCopy}; }

    void SetUp() override {
        PoseTest::SetUp();
        stub(kPoseRavikCheckSetNewEnvironmentEffect, true, [this] {
            sounds.push_back({kPoseRavikCheckSetNewEnvironmentEffect, g_cpu.R[0] << 8 | g_cpu.R[1]});
        });
        // The record after a snapshot: the per-pose state cleared, the rest high-bit seeds.
        for (uint32_t off : {3u, 4u, 6u, 7u, 14u, 15u, 33u, 34u})
            machine.poke8(kRavik + off, 0);
        for (uint32_t off : {16u, 26u, 28u})
            machine.poke16(kRavik + off, 0);
        machine.poke8(kRavik + kCharge, 0);
        machine.poke8(kRavik + kProjectileRequest, 0);
        machine.poke16(kButtons, 0);
        machine.poke16(kAssignments + 2, 0x0100);
        machine.poke8(kSoundFlag, 0);
    }
    void carry(uint32_t pose) {
        machine.poke8(kRavik + kPose, static_cast<uint8_t>(pose));
        ASSERT_TRUE(call_routine(kRavikCheckCarryFromCopy).returned);
    }
};

TEST_F(CarryTest, TheArmCannonCarryRule) {
    struct Case {
        uint32_t pose;
        uint8_t copy_aim, charge, request, aim;
    };
    const Case cases[] = {
        {60, 0, 0, 0, 0}, {60, 0, 5, 0, 1}, {60, 4, 0, 1, 4}, {60, 0, 0, 0x81, 1}, {2, 5, 0, 0, 5},
        {1, 3, 0, 0, 3},  {0, 0, 9, 0, 1},  {52, 2, 0, 0, 2}, {53, 0, 0x80, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pose " << c.pose << " aim " << int(c.copy_aim));
        machine.poke8(kCopy + kAim, c.copy_aim);
        machine.poke8(kRavik + kCharge, c.charge);
        machine.poke8(kRavik + kProjectileRequest, c.request);
        machine.poke8(kRavik + kAim, 0);
        machine.poke8(kRavik + kTurnRequest, 0);
        carry(c.pose);
        EXPECT_EQ(machine.peek8(kRavik + kAim), c.aim);
        EXPECT_EQ(machine.peek8(kRavik + kTurnRequest), c.pose == 1 ? 1 : 0);
    }
}

TEST_F(CarryTest, StandingKeepsTheCounterOnlyFromCrouchingPoses) {
    for (uint8_t left : {7, 9, 8, 0}) {
        machine.poke8(kCopy + kPose, left);
        machine.poke8(kCopy + kPoseCounter, 0x9B);
        machine.poke8(kRavik + kPoseCounter, 0);
        carry(0);
        EXPECT_EQ(machine.peek8(kRavik + kPoseCounter), left == 7 || left == 9 ? 0x9B : 0) << int(left);
    }
}

TEST_F(CarryTest, RunningAimsOnlyWhenShootingOrAimingDiagonally) {
    struct Case {
        uint16_t held;
        uint8_t charge, copy_aim, aim;
    };
    const Case cases[] = {{0x0000, 0, 4, 0}, {0x0100, 0, 4, 1}, {0x0100, 0, 2, 2},
                          {0x0000, 3, 3, 3}, {0x0200, 0, 3, 0}, {0x8100, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " " << int(c.charge) << " " << int(c.copy_aim));
        machine.poke16(kButtons, c.held);
        machine.poke8(kRavik + kCharge, c.charge);
        machine.poke8(kCopy + kAim, c.copy_aim);
        machine.poke8(kRavik + kAim, 0);
        machine.poke8(kRavik + kPoseByte, 0);
        carry(3);
        EXPECT_EQ(machine.peek8(kRavik + kAim), c.aim);
        EXPECT_EQ(machine.peek8(kRavik + kPoseByte), 1);
    }
}

TEST_F(CarryTest, TurningInMidAirKeepsTheVerticalVelocity) {
    machine.poke16(kCopy + kVelocityY, 0x8123);
    machine.poke8(kCopy + kAim, 2);
    carry(5);
    EXPECT_EQ(machine.peek16(kRavik + kVelocityY), 0x8123);
    EXPECT_EQ(machine.peek8(kRavik + kTurnRequest), 1);
    EXPECT_EQ(machine.peek8(kRavik + kAim), 2);
}

TEST_F(CarryTest, CrouchingAndTheRollBall) {
    for (uint8_t aim : {5, 3, 0}) {
        machine.poke8(kCopy + kAim, aim);
        carry(7);
        EXPECT_EQ(machine.peek8(kRavik + kAim), aim == 5 ? 1 : aim) << int(aim);
        EXPECT_EQ(machine.peek8(kRavik + kAnimationFrame), 1);
    }
    for (uint8_t charge : {64, 63}) {
        machine.poke8(kRavik + kCharge, charge);
        machine.poke8(kRavik + kProjectileRequest, 0x83);
        machine.poke8(kRavik + kDiagonal, 0x91);
        carry(13);
        EXPECT_EQ(machine.peek8(kRavik + kProjectileRequest), charge == 64 ? 5 : 0x83);
        EXPECT_EQ(machine.peek8(kRavik + kCharge), 0);
        EXPECT_EQ(machine.peek8(kRavik + kDiagonal), 0);
        EXPECT_EQ(machine.peek8(kRavik + kAim), 0);
    }
}

TEST_F(CarryTest, WallJumpElevatorAndLedge) {
    for (uint8_t left : {11, 22, 21}) {
        machine.poke8(kCopy + kPose, left);
        machine.poke8(kRavik + kForced, 0);
        carry(21);
        EXPECT_EQ(machine.peek8(kRavik + kForced), left == 21 ? 0 : 1) << int(left);
    }
    for (uint16_t direction : {0x40, 0x80}) {
        sounds.clear();
        machine.poke16(kRavik + kElevatorDirection, direction);
        machine.poke8(kRavik + kCharge, 0x90);
        carry(23);
        EXPECT_EQ(machine.peek16(kRavik + kVelocityY), direction == 0x40 ? 4 : (kElevatorDown & 0xFFFF));
        EXPECT_EQ(machine.peek8(kRavik + kCharge), 0);
        EXPECT_EQ(sounds, (std::vector<Sound>{{kPoseSoundPlay, 252}}));
    }
    // Offset 30 in the block takes the + 11 branch (low mask), 31 the + 75 branch (high mask).
    for (uint16_t y : {0x805E, 0x805F}) {
        machine.poke16(kRavik + kY, y);
        carry(24);
        const uint32_t expected = (y & 63) > 30 ? (y & kHangHigh) + 75 : (y & kHangLow) + 11;
        EXPECT_EQ(machine.peek16(kRavik + kY), expected & 0xFFFF) << y;
    }
}

TEST_F(CarryTest, SoundsOfTheStartingPose) {
    struct Case {
        uint32_t pose;
        uint8_t flag;
        std::vector<Sound> heard;
    };
    const std::vector<Case> cases = {
        {25, 1, {{kPoseSoundPlay, 150}}},
        {25, 0, {{kPoseSoundPlay, 133}}},
        {25, 2, {{kPoseSoundPlay, 133}}},
        {31, 0, {{kPoseRavikCheckSetNewEnvironmentEffect, 1}, {kPoseSoundPlay, 108}}},
        {35, 0, {{kPoseSoundPlay, 153}}},
        {37, 0, {{kPoseSoundPlay, 154}}},
        {32, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pose << " flag " << int(c.flag));
        sounds.clear();
        machine.poke8(kSoundFlag, c.flag);
        machine.poke8(kRavik + kDiagonal, 0x93);
        machine.poke16(kCopy + kVelocityX, 0x8765);
        machine.poke8(kCopy + kForced, 0x92);
        machine.poke8(kRavik + kAim, 0);
        carry(c.pose);
        EXPECT_EQ(sounds, c.heard);
        if (c.pose == 25 || c.pose == 32) {
            EXPECT_EQ(machine.peek8(kRavik + kAim), 1);
            EXPECT_EQ(machine.peek8(kRavik + kDiagonal), 0);
        }
        if (c.pose == 31) {
            EXPECT_EQ(machine.peek16(kRavik + kVelocityX), 0x8765);
        }
        if (c.pose == 37) {
            EXPECT_EQ(machine.peek8(kRavik + kForced), 0x92);
        }
    }
}

TEST_F(CarryTest, TheBlazedashLaunch) {
    struct Case {
        uint16_t facing, held;
        uint8_t forced;
        uint16_t vx, vy;
        uint8_t boost;
    };
    const Case cases[] = {
        {0x10, 0x0100, 2, 160, 96, 1},
        {0x10, 0x0010, 1, 192, 0, 1},
        {0x10, 0x0050, 2, 160, 96, 1},
        {0x10, 0x0000, 0, 0, 192, 0},
        {0x10, 0x0020, 0, 0, 192, 0},
        {0x20, 0x0020, 1, kSidewaysLeft & 0xFFFF, 0, 1},
        {0x20, 0x0100, 2, kDiagonalLeft & 0xFFFF, 96, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facing << " " << c.held);
        machine.poke16(kRavik + kDirection, c.facing);
        machine.poke16(kButtons, c.held);
        for (uint32_t off : {3u, 6u})
            machine.poke8(kRavik + off, 0);
        for (uint32_t off : {26u, 28u})
            machine.poke16(kRavik + off, 0);
        machine.poke8(kDashRecord + 4, 0xC7);
        carry(36);
        EXPECT_EQ(machine.peek8(kRavik + kForced), c.forced);
        EXPECT_EQ(machine.peek16(kRavik + kVelocityX), c.vx);
        EXPECT_EQ(machine.peek16(kRavik + kVelocityY), c.vy);
        EXPECT_EQ(machine.peek8(kRavik + kSpeedBoost), c.boost);
        EXPECT_EQ(machine.peek8(kDashRecord + 4), 0);
    }
}

} // namespace
} // namespace tovaquarn::test
