// The pose machine's steps run together: the per-frame update calls this subsystem's own handlers
// and animation routines through the cartridge pose tables, frame after frame. The physics step's
// counter advance and the pose change of other subsystems are small models written here.
#include "game/player_poses/poses_fixture.h"

namespace tovaquarn::test {
namespace {

struct Slot {
    uint8_t pose;
    uint32_t handler, animation;
};
const Slot kSlots[] = {
    {0, kRavikStanding, kRavikStandingGfx},
    {1, kRavikTurningAround, kRavikTurningAroundGfx},
    {2, kRavikStanding, kRavikShootingGfx},
    {3, kRavikRunning, kRavikRunningGfx},
    {4, kRavikMidAir, kRavikMidAirGfx},
    {5, kRavikTurningAroundMidAir, kRavikTurningAroundMidAirGfx},
    {6, kRavikInactivity, kRavikLandingGfx},
    {7, kRavikCrouching, kRavikInactivity},
    {8, kRavikTurningAroundAndCrouching, kRavikTurningAroundAndCrouchingGfx},
    {9, kRavikCrouching, kRavikShootingAndCrouchingGfx},
    {10, kRavikInactivity, kRavikStartingSpinJumpGfx},
    {11, kRavikSpinning, kRavikSpinningGfx},
    {12, kRavikMorphing, kRavikMorphingGfx},
    {13, kRavikRollBall, kRavikRollBallGfx},
    {14, kRavikRolling, kRavikRollBallGfx},
    {15, kRavikUnmorphing, kRavikUnmorphingGfx},
    {16, kRavikRollBallMidAir, kRavikRollBallGfx},
    {17, kRavikInactivity, kRavikGettingHurtGfx},
    {18, kRavikInactivity, kRavikGettingHurtGfx},
    {19, kRavikInactivity, kRavikGettingKnockedBackGfx},
    {20, kRavikInactivity, kRavikGettingKnockedBackGfx},
};

class MainRoadTest : public PoseTest {
  protected:
    void SetUp() override {
        PoseTest::SetUp();
        for (const Slot& s : kSlots) {
            cart.word(kHandlerTable + 4 * s.pose, s.handler | 1);
            cart.word(kAnimationTable + 4 * s.pose, s.animation | 1);
        }
        durations(table_of(kStandingGfxTableWord), {3, 2});
        durations(table_of(kTurningGfxTableWord), {2, 2});
        durations(table_of(kShootingGfxTableWord), {2, 1});
        durations(table_of(kRunningGfxTableWord), {2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
        durations(table_of(kMidAirGfxTableWord), {1, 1, 2, 2});
        durations(table_of(kMidAirTurnGfxTableWord), {2, 2});
        durations(table_of(kLandingGfxTableWord), {2, 2});
        durations(table_of(kStartSpinGfxTableWord), {2});
        durations(table_of(kSpinningGfxTableWord), {2, 2, 2});
        durations(table_of(kMorphingGfxTableWord), {2, 2});
        durations(table_of(kRollBallGfxTableWord), {3});
        durations(table_of(kCrouchShootGfxTableWord), {2});
    }

    // One frame: the physics step advances the counter, the update runs, a result changes the pose.
    uint32_t frame() {
        p8(kAnimCounter, f8(kAnimCounter) + 1);
        const uint32_t result = run(kRavikUpdate);
        if (result != 255) change_pose(result);
        return result;
    }
    // The pose change, reduced to what these steps rely on: the pending turn, the cleared fields,
    // the new pose (mid-air and landing requests resolved to the plain air and standing poses).
    void change_pose(uint32_t result) {
        if (f8(kTurnRequest)) {
            p16(kDirection, f16(kDirection) ^ 0x30);
            p8(kTurnRequest, 0);
        }
        const uint16_t vy = f16(kVelocityY);
        for (uint32_t f : {kForcedMovement, kWallJumpWindow, kSpeedBoost, kWork8, kAnimCounter, kAnimFrame})
            p8(f, 0);
        for (uint32_t f : {kWork16, kVelocityX, kVelocityY})
            p16(f, 0);
        uint8_t pose = static_cast<uint8_t>(result);
        if (result == 254) pose = (f8(kPose) >= 12 && f8(kPose) <= 16) ? 16 : 4;
        if (result == 253) pose = 0;
        if (pose == 1 || pose == 5) p8(kTurnRequest, 1);
        if (pose == 5 || result == 254) p16(kVelocityY, vy);
        p8(kPose, pose);
        poses.push_back(pose);
    }
    std::vector<uint8_t> poses;
    uint8_t shoot_next = 0;
};

// Step 1: the update runs a pose's handler and animation through the tables every frame.
TEST_F(MainRoadTest, IdleStandingPlayerLoopsItsAnimation) {
    std::vector<uint8_t> frames;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(frame(), 255u);
        frames.push_back(f8(kAnimFrame));
    }
    EXPECT_EQ(frames, (std::vector<uint8_t>{0, 0, 1, 1, 0, 0, 0, 1, 1, 0}));
    EXPECT_EQ(f8(kPose), 0);
    EXPECT_EQ(shot_check->calls.size(), 10u);
    EXPECT_EQ(sound->calls.size(), 0u);
}

TEST_F(MainRoadTest, InactivityServesTheLandingSlot) {
    p8(kPose, 6);
    EXPECT_EQ(frame(), 255u);
    EXPECT_EQ(frame(), 255u);
    EXPECT_EQ(frame(), 255u);
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(f8(kPose), 0);
}

// Step 2: a standing player shoots, the shot animation ends in standing; DOWN crouches.
TEST_F(MainRoadTest, StandingShootsAndCrouches) {
    shot_check->behaviour = [this] { machine.poke8(kRavikData + kShooting, shoot_next); };
    shoot_next = 1;
    EXPECT_EQ(frame(), 2u);
    shoot_next = 0;
    EXPECT_EQ(frame(), 255u);
    EXPECT_EQ(frame(), 255u);
    EXPECT_EQ(frame(), 0u);
    input(0, kDown);
    EXPECT_EQ(frame(), 7u);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{129});
    EXPECT_EQ(poses, (std::vector<uint8_t>{2, 0, 7}));
}

// Step 3: the player turns on the ground, then runs and plays the running animation's steps.
TEST_F(MainRoadTest, TurnThenRun) {
    unwind_sweep = false;
    input(kLeft, 0);
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(f16(kDirection), kRight); // the turn flips at the next pose change
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frame(), 255u);
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(f16(kDirection), kLeft);
    EXPECT_EQ(frame(), 3u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(frame(), 255u);
    EXPECT_EQ(s16f(kVelocityX), -96); // accelerated by 6 a frame to the cap
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{100, 101}));
    EXPECT_EQ(effect->calls.size(), 2u);
    input(0, 0);
    EXPECT_EQ(frame(), 0u);
}

// Step 4: a jump rises while A is held, is cut when A is let go, and the air turn ends in mid-air.
TEST_F(MainRoadTest, JumpCutAndAirTurn) {
    p8(kPose, 4);
    p16(kVelocityY, 170);
    input(kA, 0);
    EXPECT_EQ(frame(), 255u);
    EXPECT_EQ(f16(kVelocityY), 170);
    EXPECT_EQ(f8(kAnimFrame), 1);
    input(0, 0);
    EXPECT_EQ(frame(), 255u);
    EXPECT_EQ(f16(kVelocityY), 0);
    p16(kVelocityY, 0xFFE0);
    input(kLeft, 0);
    EXPECT_EQ(frame(), 5u);
    EXPECT_EQ(f16(kVelocityY), 0xFFE0);
    input(0, 0);
    uint32_t result = 255;
    int frames = 0;
    while (result == 255 && frames < 10) {
        result = frame();
        ++frames;
    }
    EXPECT_EQ(result, 254u);
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(f8(kPose), 4);
    EXPECT_EQ(f16(kDirection), kLeft);
}

TEST_F(MainRoadTest, APressInTheAirSpinsInPlaceWithTheSpinAnimationThatFrame) {
    p8(kPose, 4);
    p16(kVelocityY, 100);
    p16(kVelocityX, 30);
    p8(kAnimFrame, 1);
    input(kA, kA);
    EXPECT_EQ(frame(), 255u);
    EXPECT_EQ(f8(kPose), 11);
    EXPECT_EQ(f16(kVelocityY), 100);
    EXPECT_EQ(f16(kVelocityX), 30);
    EXPECT_EQ(f8(kAnimFrame), 0);
    EXPECT_TRUE(aim_air->calls.empty());
}

// Core steps: the crouch morphs into the ball, the ball rolls and unmorphs in the air; a hurt
// player regains control in the air.
TEST_F(MainRoadTest, CrouchMorphRollAndJump) {
    unwind_sweep = false;
    p8(kPose, 7);
    machine.poke8(kEquipment + kEquipAbilities, 0x41);
    input(0, kDown);
    EXPECT_EQ(frame(), 12u);
    input(0, 0);
    EXPECT_EQ(frame(), 255u);
    EXPECT_EQ(frame(), 255u);
    EXPECT_EQ(frame(), 255u);
    EXPECT_EQ(frame(), 13u);
    input(kLeft, 0);
    EXPECT_EQ(frame(), 14u);
    EXPECT_EQ(f16(kDirection), kLeft);
    EXPECT_EQ(frame(), 255u);
    EXPECT_EQ(s16f(kVelocityX), -6);
    input(kLeft, kA);
    EXPECT_EQ(frame(), 254u);
    EXPECT_EQ(f8(kPose), 16);
    input(0, kUp);
    EXPECT_EQ(frame(), 4u);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{127, 128}));
}

TEST_F(MainRoadTest, HurtPlayerRegainsControlFalling) {
    unwind_sweep = false;
    p8(kPose, 17);
    p16(kVelocityY, 96);
    int frames = 0;
    uint32_t result = 255;
    while (result == 255 && frames < 40) {
        p16(kVelocityY, f16(kVelocityY) - 8); // gravity, as the velocity step would
        result = frame();
        ++frames;
    }
    EXPECT_EQ(result, 4u);
    EXPECT_EQ(frames, 14);
}

} // namespace
} // namespace tovaquarn::test
