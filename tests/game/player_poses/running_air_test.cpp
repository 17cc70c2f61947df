// Running (pose 3), mid-air (pose 4), the turn in the air (pose 5) and the spin (11, 29, 30).
#include "game/player_poses/poses_fixture.h"

namespace tovaquarn::test {
namespace {

class RunningAirTest : public PoseTest {};

TEST_F(RunningAirTest, RunningEnds) {
    struct Case {
        const char* name;
        uint16_t held, newly;
        uint8_t boost, shooting;
        uint32_t result;
    };
    const Case cases[] = {
        {"jump at full speed", kRight | kDown, kA, 1, 1, 254},
        {"hold on", kRight, 0, 0, 0, 255},
        {"both directions", kRight | kLeft, 0, 0, 0, 255},
        {"skid", kLeft, 0, 3, 1, 31},
        {"shot beats turn", kLeft, 0, 0, 1, 2},
        {"turn", kLeft, 0, 0, 0, 1},
        {"stop", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed_record();
        clear_calls();
        p8(kPose, 3);
        input(c.held, c.newly);
        p8(kSpeedBoost, c.boost);
        p8(kShooting, c.shooting);
        EXPECT_EQ(run(kRavikRunning), c.result);
        EXPECT_EQ(accelerate->calls.size(), c.result == 255 ? 1u : 0u);
        EXPECT_EQ(aim_running->calls.size(), c.result == 255 ? 1u : 0u);
        if (c.result == 254) {
            EXPECT_EQ(f8(kForcedMovement), 1);
        }
    }
}

TEST_F(RunningAirTest, JumpNudgeOnlyUphillWithTheByteSet) {
    struct Case {
        uint8_t nudge;
        uint16_t slope;
        uint16_t y;
    };
    const Case cases[] = {{1, 0x11, 0x8454}, {0x80, 0x10, 0x8454}, {0, 0x11, 0x8456}, {1, 0x21, 0x8456}};
    for (const Case& c : cases) {
        seed_record();
        machine.poke8(var(kRunningJumpNudgeWord), c.nudge);
        p16(kSlope, c.slope);
        input(0, kA);
        EXPECT_EQ(run(kRavikRunning), 254u);
        EXPECT_EQ(f16(kY), c.y);
    }
}

// The build-up: a model of the counter and cap against the routine, frame by frame.
TEST_F(RunningAirTest, BuildUpFromAStandstill) {
    unwind_sweep = false;
    machine.poke8(kEquipment + kEquipAbilities, 0x02);
    input(kRight, 0);
    uint32_t counter = 0;
    int32_t velocity = 0;
    std::vector<uint32_t> sound_frames;
    for (uint32_t frame = 1; frame <= 170; ++frame) {
        clear_calls();
        // The physics step's cap: 160 while speed boosting, else 96.
        const bool boosting = velocity >= 160;
        machine.poke16(kRavikPhysics + kPhysGroundCap, boosting ? 160 : 96);
        p8(kSpeedBoost, boosting ? 1 : 0);
        uint32_t cap = boosting ? 160 : 96;
        if (counter > 139)
            cap = 160;
        else if (counter > 119)
            cap = 140;
        if (velocity >= -63 && velocity <= 63)
            counter = 0;
        else if (counter <= 159)
            ++counter;
        velocity = std::min<int32_t>(velocity + 6, int32_t(cap));
        ASSERT_EQ(run(kRavikRunning), 255u) << frame;
        ASSERT_EQ(f8(kWork8), counter) << frame;
        ASSERT_EQ(s16f(kVelocityX), velocity) << frame;
        ASSERT_EQ(accelerate->calls[0].r[1], cap) << frame;
        if (!sound->calls.empty()) sound_frames.push_back(frame);
    }
    EXPECT_EQ(sound_frames, std::vector<uint32_t>{156});
    EXPECT_EQ(velocity, 160);
}

TEST_F(RunningAirTest, NoBuildUpWithoutTheBoosterOrInLiquid) {
    for (const auto& [abilities, liquid] : {std::pair<uint8_t, uint8_t>{0xFD, 0}, {0x02, 1}, {0x02, 0x80}}) {
        p8(kWork8, 150);
        p16(kVelocityX, 200);
        machine.poke8(kEquipment + kEquipAbilities, abilities);
        machine.poke8(kRavikPhysics + kPhysLiquid, liquid);
        machine.poke16(kRavikPhysics + kPhysGroundCap, 48);
        input(kRight, 0);
        clear_calls();
        run(kRavikRunning);
        EXPECT_EQ(f8(kWork8), 0);
        EXPECT_EQ(accelerate->calls[0].r[0], 6u);
        EXPECT_EQ(accelerate->calls[0].r[1], 48u);
        EXPECT_EQ(s16f(kVelocityX), 48); // a lowered cap takes effect at once
    }
}

TEST_F(RunningAirTest, CounterCountsOnTheReleaseFrameAndResetsBelowTheThreshold) {
    machine.poke8(kEquipment + kEquipAbilities, 0x02);
    p8(kWork8, 144);
    p16(kVelocityX, 0xFFC0); // -64
    p8(kSpeedBoost, 0);
    input(0, 0);
    EXPECT_EQ(run(kRavikRunning), 0u);
    EXPECT_EQ(f8(kWork8), 145);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{106});
    p16(kVelocityX, 0xFFC1); // -63
    run(kRavikRunning);
    EXPECT_EQ(f8(kWork8), 0);
    p8(kWork8, 160);
    p16(kVelocityX, 160);
    run(kRavikRunning);
    EXPECT_EQ(f8(kWork8), 160);
}

struct AirCase {
    const char* name;
    uint16_t held, newly;
    uint8_t aim, abilities, blazedash;
    uint16_t vx, vy;
    uint32_t result;
    uint8_t pose_after;
    uint16_t vx_after, vy_after;
};

TEST_F(RunningAirTest, MidAir) {
    const AirCase cases[] = {
        {"morph", kA, kA | kDown, 5, 0x40, 0, 0x10, 0x20, 16, 4, 0x10, 0x20},
        {"no morph aimed diagonally", 0, kDown, 3, 0x40, 0, 0x10, 0x20, 255, 4, 0x08, 0},
        {"no morph without the ball", kA, kDown, 5, 0xBF, 0, 0x10, 0x20, 255, 4, 0x08, 0x20},
        {"blazedash with up", kUp, kA, 1, 0, 7, 0x10, 0x20, 35, 4, 0x10, 0x20},
        {"spin in place", kRight, kA, 1, 0, 0, 0x10, 0x20, 255, 11, 0x10, 0x20},
        {"no spin with up", kUp | kA, kA, 1, 0, 0, 0x10, 0x20, 255, 4, 0x08, 0x20},
        {"steer", kRight | kA, 0, 1, 0, 0, 0x2C, 0x20, 255, 4, 0x30, 0x20},
        {"both directions steer", kRight | kLeft | kA, 0, 1, 0, 0, 0x10, 0x20, 255, 4, 0x18, 0x20},
        {"turn", kLeft, 0, 1, 0, 0, 0x10, 0x20, 5, 4, 0x10, 0x20},
        {"decay to zero", 0, 0, 1, 0, 0, 5, 0x8000, 255, 4, 0, 0x8000},
        {"decay from the left", 0, 0, 1, 0, 0, 0xFFFB, 0xFFFF, 255, 4, 0, 0xFFFF},
        {"decay", 0, 0, 1, 0, 0, 0xFFD0, 0xFFFF, 255, 4, 0xFFD8, 0xFFFF},
        {"jump cut", 0, 0, 1, 0, 0, 0, 0x7FFF, 255, 4, 0, 0},
        {"held A keeps rising", kA, 0, 1, 0, 0, 0, 0x00AA, 255, 4, 0, 0x00AA},
    };
    for (const AirCase& c : cases) {
        SCOPED_TRACE(c.name);
        seed_record();
        clear_calls();
        p8(kPose, 4);
        p8(kAnimFrame, 3);
        p8(kAnimCounter, 2);
        input(c.held, c.newly);
        p8(kAim, c.aim);
        machine.poke8(kEquipment + kEquipAbilities, c.abilities);
        set_blazedash(c.blazedash, kMidAirBlazedashWord);
        p16(kVelocityX, c.vx);
        p16(kVelocityY, c.vy);
        EXPECT_EQ(run(kRavikMidAir), c.result);
        EXPECT_EQ(f8(kPose), c.pose_after);
        EXPECT_EQ(f16(kVelocityX), c.vx_after);
        EXPECT_EQ(f16(kVelocityY), c.vy_after);
        EXPECT_EQ(sounds(), c.result == 16 ? std::vector<uint32_t>{127} : std::vector<uint32_t>{});
        const bool aimed = c.result == 255 && c.pose_after == 4;
        EXPECT_EQ(aim_air->calls.size(), (aimed || c.result == 5) ? 1u : 0u);
        if (c.pose_after == 11) {
            EXPECT_EQ(f8(kAnimFrame), 0);
            EXPECT_EQ(f8(kAnimCounter), 0);
        }
    }
}

TEST_F(RunningAirTest, TurningAroundMidAir) {
    const AirCase cases[] = {
        {"blazedash", kDown, kA, 1, 0, 3, 0, 0x20, 35, 5, 0, 0x20},
        {"spin finishes the turn", 0, kA, 1, 0, 0, 0, 0x20, 255, 11, 0, 0x20},
        {"no spin with down", kDown, kA, 1, 0, 0, 0, 0x20, 255, 5, 0, 0},
        {"jump cut", kRight, 0, 1, 0, 0, 0, 0x0001, 255, 5, 0, 0},
        {"falling untouched", 0, 0, 1, 0, 0, 0, 0xFF00, 255, 5, 0, 0xFF00},
    };
    for (const AirCase& c : cases) {
        SCOPED_TRACE(c.name);
        seed_record();
        p8(kPose, 5);
        p8(kTurnRequest, 1);
        p8(kAnimFrame, 2);
        p8(kAnimCounter, 1);
        input(c.held, c.newly);
        set_blazedash(c.blazedash, kMidAirTurnBlazedashWord);
        p16(kVelocityX, c.vx);
        p16(kVelocityY, c.vy);
        EXPECT_EQ(run(kRavikTurningAroundMidAir), c.result);
        EXPECT_EQ(f8(kPose), c.pose_after);
        EXPECT_EQ(f16(kVelocityY), c.vy_after);
        const bool spun = c.pose_after == 11;
        EXPECT_EQ(f16(kDirection), spun ? kLeft : kRight);
        EXPECT_EQ(f8(kTurnRequest), spun ? 0 : 1);
    }
    seed_record();
    p8(kPose, 5);
    p8(kShooting, 1);
    p16(kVelocityY, 0x40);
    EXPECT_EQ(run(kRavikTurningAroundMidAir), 254u);
    EXPECT_EQ(f8(kForcedMovement), 2);
    EXPECT_EQ(f16(kVelocityY), 0x40);
}

class SpinTest : public PoseTest {
  protected:
    void SetUp() override {
        PoseTest::SetUp();
        p8(kPose, 11);
        p16(kX, 0x1000);
        p16(kY, 0x2000);
        block_at = [this](uint32_t y, uint32_t x) {
            for (const auto& [sy, sx] : solid)
                if (sy == y && sx == x) return kSolidBit | 0x12;
            return 0x00FE0012u;
        };
    }
    std::vector<std::pair<uint32_t, uint32_t>> solid;
};

TEST_F(SpinTest, LeavingTheSpin) {
    struct Case {
        uint16_t held;
        uint8_t shooting;
        uint32_t result;
    };
    const Case cases[] = {
        {0, 1, 254}, {kUp, 0, 254}, {kDown, 0, 254}, {kUp | kRight, 0, 255}, {kDown | kLeft, 0, 255}};
    for (const Case& c : cases) {
        seed_record();
        p8(kPose, 11);
        p8(kForcedMovement, 0xC5);
        input(c.held, 0);
        p8(kShooting, c.shooting);
        EXPECT_EQ(run(kRavikSpinning), c.result);
        if (c.result == 254) {
            EXPECT_EQ(f8(kForcedMovement), 0);
        }
    }
}

TEST_F(SpinTest, SpaceJumpFiresOnlyFallingFast) {
    struct Case {
        uint8_t abilities, liquid;
        uint16_t vy;
        uint16_t vy_after;
    };
    const Case cases[] = {
        {0x04, 0, 0xFFB2, 170},    {0x05, 0, 0xFFB2, 220},    {0x04, 0, 0xFFB3, 0xFFB3},
        {0x04, 0, 0x0010, 0x0010}, {0x04, 1, 0xFF00, 0xFF00}, {0x08, 0, 0xFF00, 0xFF00},
    };
    for (const Case& c : cases) {
        seed_record();
        p8(kPose, 11);
        machine.poke8(kEquipment + kEquipAbilities, c.abilities);
        machine.poke8(kRavikPhysics + kPhysLiquid, c.liquid);
        p16(kVelocityY, c.vy);
        input(kA, kA);
        EXPECT_EQ(run(kRavikSpinning), 255u);
        EXPECT_EQ(f16(kVelocityY), c.vy_after) << int(c.abilities) << " " << c.vy;
    }
}

TEST_F(SpinTest, WallJumpWindow) {
    struct Case {
        const char* name;
        uint8_t abilities, liquid, window;
        uint16_t facing, wall_dir, held, newly;
        bool wall; // solid block behind at the wall-jump probe
        uint32_t result;
        uint8_t window_after;
        uint32_t accel;
        uint16_t facing_after;
    };
    const Case cases[] = {
        {"jump off the wall on the right", 0, 0, 3, kLeft, kLeft, kA, kA, true, 21, 2, 0, kLeft},
        {"jump off the wall on the left", 0, 0, 3, kRight, kRight, 0, kA, true, 21, 2, 0, kRight},
        {"no wall behind", 0, 0, 3, kLeft, kLeft, kA, kA, false, 255, 2, 1, kLeft},
        {"facing the wall", 0, 0, 3, kRight, kLeft, kA, kA, true, 255, 2, 8, kRight},
        {"drift away", 0, 0, 3, kLeft, kLeft, 0, 0, true, 255, 2, 1, kLeft},
        {"window closed", 0, 0, 0, kLeft, kLeft, kA, kA, true, 255, 0, 8, kLeft},
        {"space jump shuts the wall jump", 0x0C, 0, 3, kLeft, kLeft, kA, kA, true, 255, 3, 0, kLeft},
        {"in liquid the wall jump works", 0x04, 1, 3, kLeft, kLeft, kA, kA, true, 21, 2, 0, kLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed_record();
        clear_calls();
        p8(kPose, 11);
        p16(kX, 0x1000);
        p16(kY, 0x2000);
        p16(kVelocityY, 0xFF00);
        machine.poke8(kEquipment + kEquipAbilities, c.abilities);
        machine.poke8(kRavikPhysics + kPhysLiquid, c.liquid);
        p8(kWallJumpWindow, c.window);
        p16(kDirection, c.facing);
        p16(kWork16, c.wall_dir);
        input(c.held, c.newly);
        solid.clear();
        // The probe 40 units to the right, or the cartridge's distance (-41) to the left.
        if (c.wall) solid.push_back({0x2000, c.wall_dir == kLeft ? 0x1028u : 0x0FD7u});
        EXPECT_EQ(run(kRavikSpinning), c.result);
        EXPECT_EQ(f8(kWallJumpWindow), c.window_after);
        EXPECT_EQ(f16(kDirection), c.facing_after);
        if (c.accel) {
            ASSERT_EQ(accelerate->calls.size(), 1u);
            EXPECT_EQ(accelerate->calls[0].r[0], c.accel);
            EXPECT_EQ(accelerate->calls[0].r[1], 48u);
        } else {
            EXPECT_TRUE(accelerate->calls.empty());
        }
    }
}

TEST_F(SpinTest, TurnInsideTheSpinOpensTheWindowNearAWall) {
    struct Case {
        const char* name;
        uint16_t facing, wall_dir;
        std::vector<std::pair<uint32_t, uint32_t>> solid;
        uint8_t window_after;
        size_t probes;
    };
    const Case cases[] = {
        {"wall at the feet", kRight, kLeft, {{0x2000, 0x1020}}, 10, 1},
        {"wall higher up", kRight, kLeft, {{0x1FC0, 0x1020}}, 10, 2},
        {"no wall", kRight, kLeft, {}, 0, 2},
        {"left-side distance", kLeft, kRight, {{0x1FC0, 0x0FDF}}, 10, 2},
        {"turn toward the wall", kLeft, kLeft, {{0x2000, 0x1020}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed_record();
        clear_calls();
        p8(kPose, 11);
        p16(kX, 0x1000);
        p16(kY, 0x2000);
        p16(kVelocityX, 0x0030);
        p16(kVelocityY, 0x0030);
        p16(kDirection, c.facing);
        p16(kWork16, c.wall_dir);
        input(c.facing ^ 0x30, 0);
        solid = c.solid;
        EXPECT_EQ(run(kRavikSpinning), 255u);
        EXPECT_EQ(f16(kDirection), c.facing ^ 0x30);
        EXPECT_EQ(f16(kVelocityX), 0);
        EXPECT_EQ(f16(kVelocityY), 0); // jump cut: A not held
        EXPECT_EQ(f8(kWallJumpWindow), c.window_after);
        EXPECT_EQ(block->calls.size(), c.probes);
        EXPECT_TRUE(accelerate->calls.empty());
        EXPECT_EQ(f8(kTurnRequest), 0);
    }
}

TEST_F(SpinTest, SameFrameTurnAndAPressDoesNotWallJump) {
    p16(kDirection, kLeft);
    p16(kWork16, kRight);
    p8(kWallJumpWindow, 6);
    input(kRight | kA, kA);
    solid = {{0x2000, 0x0FD7}, {0x2000, 0x0FDF}, {0x2000, 0x1028}};
    EXPECT_EQ(run(kRavikSpinning), 255u);
    EXPECT_EQ(f16(kDirection), kRight);
    EXPECT_EQ(f8(kWallJumpWindow), 10);
}

} // namespace
} // namespace tovaquarn::test

namespace tovaquarn::test {
namespace {

TEST_F(SpinTest, WallProbeWrapsTo16Bits) {
    p16(kX, 0x0010);
    p16(kDirection, kRight);
    p16(kWork16, kRight);
    p8(kWallJumpWindow, 2);
    input(0, kA);
    solid = {{0x2000, 0xFFE7}}; // 0x0010 - 41, as 16 bits
    EXPECT_EQ(run(kRavikSpinning), 21u);
    ASSERT_EQ(block->calls.size(), 1u);
    EXPECT_EQ(block->calls[0].r[0], 0x2000u);
    EXPECT_EQ(block->calls[0].r[1], 0xFFE7u);
}

} // namespace
} // namespace tovaquarn::test
