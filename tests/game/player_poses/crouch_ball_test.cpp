// Crouching (7, 9), the crouching turn (8), morphing and unmorphing (12, 15), the resting ball (13),
// rolling (14) and the ball in the air (16).
#include "game/player_poses/poses_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint16_t kX0 = 0x8234;
constexpr uint16_t kHeadRoomProbe = uint16_t(kHeadRoom - 32), kStandProbe = uint16_t(kTopEdge);

// Where the sideways push leaves x, from what it means: mask 1 moves the standing hitbox's left edge
// to the start of the block after the one holding it, mask 8 moves the right edge to one unit before
// the start of the block holding it.
uint16_t pushed_x(uint32_t mask) {
    if (mask == 1) {
        const uint32_t left = kX0 + kLeftEdge;
        return uint16_t((left / 64 + 1) * 64 - kLeftEdge);
    }
    if (mask == 8) {
        const uint32_t right = kX0 + kRightEdge;
        return uint16_t((right / 64) * 64 - 1 - kRightEdge);
    }
    return kX0;
}

class CrouchBallTest : public PoseTest {
  protected:
    void SetUp() override {
        PoseTest::SetUp();
        above_for = [this](uint32_t offset) { return offset == kHeadRoomProbe ? head_mask : stand_mask; };
    }
    uint32_t head_mask = 0, stand_mask = 0;
};

struct CrouchCase {
    const char* name;
    uint8_t pose;
    uint16_t held, newly;
    uint8_t blazedash;
    uint32_t head, stand;
    uint8_t shooting, diagonal, aim, abilities;
    uint32_t result;
    uint16_t x;
    uint8_t delay;
    std::vector<uint32_t> played;
};

TEST_F(CrouchBallTest, CrouchingDecisions) {
    const CrouchCase cases[] = {
        {"blazedash", 7, 0, kA, 5, 0, 6, 0, 0, 1, 0, 35, kX0, 0, {}},
        {"blazedash blocked jumps", 7, 0, kA, 5, 1, 0, 0, 0, 1, 0, 254, kX0, 0, {}},
        {"jump pushed right", 7, 0, kA, 0, 0, 1, 0, 0, 1, 0, 254, pushed_x(1), 0, {}},
        {"jump pushed left", 7, 0, kA, 0, 0, 8, 0, 0, 1, 0, 254, pushed_x(8), 0, {}},
        {"jump blocked", 7, 0, kA, 0, 0, 9, 0, 0, 1, 0, 255, kX0, 0, {}},
        {"stand by up", 7, 0, kUp, 0, 0, 0, 0, 0, 1, 0, 0, kX0, 6, {}},
        {"stand by up pushed left", 7, 0, kUp, 0, 0, 8, 0, 0, 1, 0, 0, pushed_x(8), 6, {}},
        {"up aimed diagonally up", 7, 0, kUp, 0, 0, 0, 0, 1, 2, 0, 0, kX0, 6, {}},
        {"up aimed diagonally down", 7, 0, kUp, 0, 0, 0, 0, 2, 3, 0, 255, kX0, 0, {}},
        {"up blocked", 7, 0, kUp, 0, 0, 4, 0, 0, 1, 0, 255, kX0, 0, {}},
        {"morph", 7, 0, kDown, 0, 0, 0, 0, 0, 1, 0x40, 12, kX0, 0, {127}},
        {"morph aimed diagonally down", 7, 0, kDown, 0, 0, 0, 0, 2, 3, 0x40, 12, kX0, 0, {127}},
        {"no morph aimed diagonally up", 7, 0, kDown, 0, 0, 0, 0, 1, 2, 0x40, 255, kX0, 0, {}},
        {"no morph without the ball", 7, 0, kDown, 0, 0, 0, 0, 0, 1, 0xBF, 255, kX0, 0, {}},
        {"shoot", 7, 0, 0, 0, 0, 0, 1, 0, 1, 0, 9, kX0, 0, {}},
        {"shooting goes on", 9, 0, 0, 0, 0, 0, 1, 0, 1, 0, 255, kX0, 0, {}},
        {"shooting turns", 9, kLeft, 0, 0, 0, 0, 1, 0, 1, 0, 8, kX0, 0, {}},
        {"turn beats standing", 7, kLeft | kRight, 0, 0, 0, 0, 0, 0, 1, 0, 8, kX0, 0, {}},
    };
    for (const CrouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        seed_record();
        clear_calls();
        p8(kPose, c.pose);
        input(c.held, c.newly);
        set_blazedash(c.blazedash, kCrouchingBlazedashWord);
        head_mask = c.head;
        stand_mask = c.stand;
        p8(kShooting, c.shooting);
        p8(kDiagonal, c.diagonal);
        p8(kAim, c.aim);
        machine.poke8(kEquipment + kEquipAbilities, c.abilities);
        EXPECT_EQ(run(kRavikCrouching), c.result);
        EXPECT_EQ(f16(kX), c.x);
        EXPECT_EQ(f16(kY), c.result == 35 ? 0x8436 : 0x8456);
        EXPECT_EQ(f8(kWork8), c.delay);
        EXPECT_EQ(sounds(), c.played);
        if (c.newly & kA) {
            EXPECT_EQ(f8(kForcedMovement), c.result == 35 ? 0 : 1);
        }
    }
}

TEST_F(CrouchBallTest, CrouchingNeverAimsUp) {
    aim_to = 4;
    EXPECT_EQ(run(kRavikCrouching), 255u);
    EXPECT_EQ(f8(kAim), 1);
    aim_to = 3;
    run(kRavikCrouching);
    EXPECT_EQ(f8(kAim), 3);
}

TEST_F(CrouchBallTest, HoldingTheFacingDirectionStandsUpOnTheSeventhFrame) {
    unwind_sweep = false;
    p8(kPose, 7);
    input(kRight, 0);
    stand_mask = 1;
    for (int frame = 1; frame <= 6; ++frame) {
        EXPECT_EQ(run(kRavikCrouching), 255u) << frame;
        EXPECT_EQ(f16(kWork16), frame);
    }
    EXPECT_EQ(run(kRavikCrouching), 0u);
    EXPECT_EQ(f16(kX), pushed_x(1));
    EXPECT_EQ(f8(kWork8), 0); // no aim-up delay this way
    // A frame without the direction resets the count; a blocked room holds it.
    p16(kWork16, 4);
    input(0, 0);
    run(kRavikCrouching);
    EXPECT_EQ(f16(kWork16), 0);
    p16(kWork16, 0x8005);
    input(kRight, 0);
    stand_mask = 2;
    EXPECT_EQ(run(kRavikCrouching), 255u);
    EXPECT_EQ(f16(kWork16), 0x8005);
}

TEST_F(CrouchBallTest, CrouchingTurn) {
    struct Case {
        const char* name;
        uint16_t newly;
        uint8_t blazedash;
        uint32_t stand;
        uint8_t shooting;
        uint32_t result;
        uint8_t pose_after;
        uint16_t x;
    };
    const Case cases[] = {
        {"blazedash", kA | kUp, 1, 0, 0, 35, 8, kX0},
        {"stand up mid-turn", kUp, 0, 0, 0, 255, 1, kX0},
        {"stand up pushed right", kUp, 0, 1, 0, 255, 1, pushed_x(1)},
        {"stand up and jump", kUp | kA, 0, 8, 0, 254, 1, pushed_x(8)},
        {"stand up shooting", kUp, 0, 0, 1, 2, 1, kX0},
        {"shoot crouched", 0, 0, 0, 1, 9, 8, kX0},
        {"up blocked", kUp, 0, 2, 0, 255, 8, kX0},
        {"jump blocked", kA, 0, 3, 0, 255, 8, kX0},
        {"down does nothing", kDown, 0, 0, 0, 255, 8, kX0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed_record();
        p8(kPose, 8);
        p8(kTurnRequest, 1);
        p8(kAnimFrame, 2);
        p8(kAnimCounter, 1);
        input(0, c.newly);
        set_blazedash(c.blazedash, kCrouchTurnBlazedashWord);
        head_mask = 0;
        stand_mask = c.stand;
        p8(kShooting, c.shooting);
        EXPECT_EQ(run(kRavikTurningAroundAndCrouching), c.result);
        EXPECT_EQ(f8(kPose), c.pose_after);
        EXPECT_EQ(f16(kX), c.x);
        EXPECT_EQ(f8(kWork8), 0);
        EXPECT_EQ(f8(kAnimFrame), 2);
        EXPECT_EQ(f8(kTurnRequest), 1);
        if (c.newly & kA && c.result != 35) {
            EXPECT_EQ(f8(kForcedMovement), 1);
        }
    }
}

TEST_F(CrouchBallTest, MorphingAndUnmorphingReverseInPlace) {
    struct Case {
        uint32_t entry;
        uint8_t pose;
        uint16_t newly;
        uint32_t result;
        uint8_t pose_after, forced;
    };
    const Case cases[] = {
        {kRavikMorphing, 12, kUp, 255, 15, 0},          {kRavikMorphing, 12, kA, 255, 12, 0},
        {kRavikMorphing, 12, kDown, 255, 12, 0},        {kRavikUnmorphing, 15, kDown, 255, 12, 0},
        {kRavikUnmorphing, 15, kA | kDown, 254, 15, 1}, {kRavikUnmorphing, 15, kUp, 255, 15, 0},
    };
    for (const Case& c : cases) {
        seed_record();
        p8(kPose, c.pose);
        p8(kAnimFrame, 3);
        p8(kAnimCounter, 2);
        input(0, c.newly);
        EXPECT_EQ(run(c.entry), c.result);
        EXPECT_EQ(f8(kPose), c.pose_after);
        EXPECT_EQ(f8(kForcedMovement), c.forced);
        EXPECT_EQ(f8(kAnimFrame), 3);
        EXPECT_EQ(f8(kAnimCounter), 2);
    }
}

TEST_F(CrouchBallTest, RestingBall) {
    struct Case {
        const char* name;
        uint8_t forced;
        uint16_t held, newly;
        uint8_t abilities, underwater;
        bool drop;
        uint32_t stand;
        uint32_t result;
        uint8_t forced_after;
        uint16_t direction, x;
        std::vector<uint32_t> played;
    };
    const Case cases[] = {
        {"countdown 20", 20, kRight, kA, 1, 0, false, 0, 255, 21, kLeft, kX0, {}},
        {"countdown 21", 21, 0, 0, 0, 0, false, 0, 255, 22, kLeft, kX0, {}},
        {"countdown ends", 22, 0, 0, 0, 0, false, 0, 254, 1, kLeft, kX0, {}},
        {"countdown high", 0xC5, 0, 0, 0, 0, false, 0, 254, 1, kLeft, kX0, {}},
        {"ball jump", 0, 0, kA, 0x01, 0, false, 0, 254, 1, kLeft, kX0, {}},
        {"no ball jump, roll", 0, kRight, kA, 0xFE, 0, false, 0, 14, 0, kRight, kX0, {}},
        {"drop through", 0, kDown, kA, 0, 0, true, 0, 254, 3, kLeft, kX0, {}},
        {"roll both", 0, kLeft | kRight, 0, 0, 0, false, 0, 14, 0, 0x30, kX0, {}},
        {"roll beats unmorph", 0, kRight, kUp, 0, 0, false, 0, 14, 0, kRight, kX0, {}},
        {"unmorph", 0, 0, kUp, 0, 0, false, 0, 15, 0, kLeft, kX0, {128}},
        {"unmorph in water", 0, 0, kUp, 0, 1, false, 0, 15, 0, kLeft, kX0, {149}},
        {"unmorph in liquid", 0, 0, kUp, 0, 0x80, false, 0, 15, 0, kLeft, kX0, {128}},
        {"unmorph pushed right", 0, 0, kUp, 0, 0, false, 1, 15, 0, kLeft, pushed_x(1), {128}},
        {"unmorph pushed left", 0, 0, kUp, 0, 0, false, 8, 15, 0, kLeft, pushed_x(8), {128}},
        {"unmorph blocked", 0, 0, kUp, 0, 0, false, 9, 255, 0, kLeft, kX0, {}},
        {"unmorph blocked inside", 0, 0, kUp, 0, 0, false, 4, 255, 0, kLeft, kX0, {}},
        {"rest", 19, 0, 0, 0, 0, false, 0, 255, 19, kLeft, kX0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed_record();
        clear_calls();
        p8(kPose, 13);
        p16(kDirection, kLeft);
        p8(kForcedMovement, c.forced);
        input(c.held, c.newly);
        machine.poke8(kEquipment + kEquipAbilities, c.abilities);
        set_underwater(c.underwater, kRollBallUnderwaterWord);
        drop_through = c.drop;
        stand_mask = c.stand;
        EXPECT_EQ(run(kRavikRollBall), c.result);
        EXPECT_EQ(f8(kForcedMovement), c.forced_after);
        EXPECT_EQ(f16(kDirection), c.direction);
        EXPECT_EQ(f16(kX), c.x);
        EXPECT_EQ(sounds(), c.played);
    }
}

TEST_F(CrouchBallTest, Rolling) {
    struct Case {
        const char* name;
        uint16_t held, newly;
        uint8_t abilities, underwater;
        uint32_t stand;
        uint32_t result;
        uint8_t turn;
        size_t accels, probes;
    };
    const Case cases[] = {
        {"jump", kRight, kA, 0x01, 0, 0, 254, 0, 0, 0},
        {"no jump without the ability", kRight, kA, 0xFE, 0, 0, 255, 0, 1, 1},
        {"unmorph", kRight, kUp, 0, 0, 0, 15, 0, 0, 1},
        {"unmorph in water", 0, kUp, 0, 1, 0, 15, 0, 0, 1},
        {"no room keeps rolling", kRight, kUp, 0, 0, 1, 255, 0, 1, 1},
        {"let go", 0, 0, 0, 0, 0, 13, 0, 0, 1},
        {"opposite", kLeft, 0, 0, 0, 0, 13, 1, 0, 1},
        {"both held", kLeft | kRight, 0, 0, 0, 0, 255, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed_record();
        clear_calls();
        p8(kPose, 14);
        input(c.held, c.newly);
        machine.poke8(kEquipment + kEquipAbilities, c.abilities);
        set_underwater(c.underwater, kRollingUnderwaterWord);
        stand_mask = c.stand;
        machine.poke16(kRavikPhysics + kPhysGroundAccel, 3);
        machine.poke16(kRavikPhysics + kPhysGroundCap, 48);
        EXPECT_EQ(run(kRavikRolling), c.result);
        EXPECT_EQ(f8(kTurnRequest), c.turn);
        ASSERT_EQ(accelerate->calls.size(), c.accels);
        if (c.accels) {
            EXPECT_EQ(accelerate->calls[0].r[0], 3u);
            EXPECT_EQ(accelerate->calls[0].r[1], 48u);
        }
        ASSERT_EQ(above->calls.size(), c.probes);
        if (c.probes) {
            EXPECT_EQ(above->calls[0].r[1], uint32_t(kStandProbe));
        }
        if (c.result == 15) {
            EXPECT_EQ(sounds(), std::vector<uint32_t>{c.underwater == 1 ? 149u : 128u});
        }
        EXPECT_EQ(f8(kForcedMovement), c.result == 254 ? 1 : 0);
        EXPECT_EQ(f16(kX), kX0);
    }
}

TEST_F(CrouchBallTest, BallInTheAir) {
    struct Case {
        const char* name;
        uint16_t held, newly;
        uint32_t head;
        uint8_t forced;
        uint16_t vx, vy;
        uint16_t facing;
        uint32_t result;
        uint8_t forced_after;
        uint16_t vx_after, vy_after, facing_after;
    };
    const Case cases[] = {
        {"unmorph", 0, kUp, 0, 0, 0, 0x20, kRight, 4, 0, 0, 0x20, kRight},
        {"unmorph blocked", kA, kUp, 2, 0, 0, 0x20, kRight, 255, 0, 0, 0x20, kRight},
        {"bounce rise protected", 0, 0, 0, 1, 0, 0x80, kRight, 255, 1, 0, 0x80, kRight},
        {"protection ends and the rise is cut", 0, 0, 0, 1, 0, 6, kRight, 255, 0, 0, 0, kRight},
        {"protection ends, A held", kA, 0, 0, 1, 0, 6, kRight, 255, 0, 0, 6, kRight},
        {"protection ends falling", 0, 0, 0, 1, 0, 0xFFF0, kRight, 255, 0, 0, 0xFFF0, kRight},
        {"jump cut", 0, 0, 0, 0, 0, 170, kRight, 255, 0, 0, 0, kRight},
        {"rising drifts forward", 0, 0, 0, 0, 0x0020, 0, kRight, 255, 0, 0x0028, 0, kRight},
        {"rising drifts to the cap", kA, 0, 0, 0, 0x0024, 0x40, kRight, 255, 0, 0x0028, 0x40, kRight},
        {"falling stops", 0, 0, 0, 0, 0x0020, 0xFFF0, kRight, 255, 0, 0, 0xFFF0, kRight},
        {"falling turns", kLeft, 0, 0, 0, 0x0020, 0xFFF0, kRight, 255, 0, 0, 0xFFF0, kLeft},
        {"falling steers", kRight, 0, 0, 0, 0x0020, 0xFFF0, kRight, 255, 0, 0x0028, 0xFFF0, kRight},
        {"straight up steers", kA | kLeft, 0, 0, 0, 0, 0x40, kLeft, 255, 0, 0xFFF8, 0x40, kLeft},
        {"straight up turns", kA | kRight, 0, 0, 0, 0, 0x40, kLeft, 255, 0, 0, 0x40, kRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed_record();
        clear_calls();
        p8(kPose, 16);
        input(c.held, c.newly);
        head_mask = c.head;
        above_for = [&c](uint32_t) { return c.head; };
        p8(kForcedMovement, c.forced);
        p16(kVelocityX, c.vx);
        p16(kVelocityY, c.vy);
        p16(kDirection, c.facing);
        EXPECT_EQ(run(kRavikRollBallMidAir), c.result);
        EXPECT_EQ(f8(kForcedMovement), c.forced_after);
        EXPECT_EQ(f16(kVelocityX), c.vx_after);
        EXPECT_EQ(f16(kVelocityY), c.vy_after);
        EXPECT_EQ(f16(kDirection), c.facing_after);
        EXPECT_EQ(f8(kTurnRequest), 0);
        if (!above->calls.empty()) {
            EXPECT_EQ(above->calls[0].r[1], uint32_t(uint16_t(kHeadRoom)));
        }
        EXPECT_EQ(sounds(), c.result == 4 ? std::vector<uint32_t>{128} : std::vector<uint32_t>{});
    }
}

} // namespace
} // namespace tovaquarn::test

namespace tovaquarn::test {
namespace {

TEST_F(CrouchBallTest, BallUnmorphsInTheAirWithTheWaterSoundOnlyInWater) {
    for (uint8_t flag : {1, 0x81, 2}) {
        seed_record();
        clear_calls();
        p8(kPose, 16);
        set_underwater(flag, kBallAirUnderwaterWord);
        input(0, kUp);
        EXPECT_EQ(run(kRavikRollBallMidAir), 4u);
        EXPECT_EQ(sounds(), std::vector<uint32_t>{flag == 1 ? 149u : 128u});
    }
}

} // namespace
} // namespace tovaquarn::test
