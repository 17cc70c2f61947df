// The standing handler (poses 0 and 2) and the standing turn (pose 1).
#include "game/player_poses/poses_fixture.h"

namespace tovaquarn::test {
namespace {

class StandingTest : public PoseTest {
  protected:
    void SetUp() override {
        PoseTest::SetUp();
        p8(kWork8, 0);
    }
};

struct StandCase {
    const char* name;
    uint8_t pose;
    uint16_t held, newly;
    uint8_t blazedash;
    uint32_t above; // head-room mask
    uint8_t shooting, diagonal, aim;
    uint32_t affecting;
    uint32_t result;
    std::vector<uint32_t> played;
};

TEST_F(StandingTest, DecisionOrder) {
    const StandCase cases[] = {
        {"blazedash", 0, 0, kA, 0x84, 0, 0, 0, 1, 0, 35, {}},
        {"blazedash blocked jumps", 0, 0, kA, 0x84, 2, 0, 0, 1, 0, 254, {}},
        {"jump", 0, kRight, kA, 0, 0, 0, 0, 1, 0, 254, {}},
        {"run", 0, kRight, 0, 0, 0, 0, 0, 1, 0, 3, {}},
        {"both directions run", 0, kRight | kLeft, 0, 0, 0, 0, 0, 1, 0, 3, {}},
        {"turn", 0, kLeft, 0, 0, 0, 0, 0, 1, 0, 1, {}},
        {"turn while shooting", 0, kLeft, 0, 0, 0, 1, 0, 1, 0, 2, {}},
        {"turn out of the shot", 2, kLeft, 0, 0, 0, 0, 0, 1, 0, 1, {}},
        {"crouch", 0, 0, kDown, 0, 0, 0, 0, 1, 0, 7, {129}},
        {"crouch shooting", 0, 0, kDown, 0, 0, 1, 0, 1, 0, 9, {129}},
        {"crouch aimed diagonally down", 0, 0, kDown, 0, 0, 0, 2, 3, 0, 7, {129}},
        {"diagonal aim keeps standing", 0, 0, kDown, 0, 0, 0, 1, 2, 0, 255, {}},
        {"diagonal aim shooting", 0, 0, kDown, 0, 0, 1, 1, 2, 0, 2, {}},
        {"elevator down", 0, 0, kDown, 0, 0, 1, 1, 2, 0x00010003, 23, {}},
        {"bottom stop crouches", 0, 0, kDown, 0, 0, 0, 0, 1, 0x00020000, 7, {129}},
        {"elevator up", 0, 0, kUp, 0, 0, 0, 0, 1, 0x00020000, 23, {}},
        {"top stop aims up", 0, 0, kUp, 0, 0, 0, 0, 1, 0x00010000, 255, {}},
        {"down before up", 0, 0, kUp | kDown, 0, 0, 0, 0, 1, 0x00020000, 7, {129}},
        {"shoot", 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, {}},
        {"shooting goes on", 2, 0, 0, 0, 0, 1, 0, 1, 0, 255, {}},
        {"nothing", 0, 0, 0, 0, 0, 0, 0, 1, 0, 255, {}},
    };
    for (const StandCase& c : cases) {
        SCOPED_TRACE(c.name);
        seed_record();
        clear_calls();
        p8(kPose, c.pose);
        input(c.held, c.newly);
        set_blazedash(c.blazedash, kStandingBlazedashWord);
        above_mask = c.above;
        p8(kShooting, c.shooting);
        p8(kDiagonal, c.diagonal);
        p8(kAim, c.aim);
        affecting_result = c.affecting;
        EXPECT_EQ(run(kRavikStanding), c.result);
        EXPECT_EQ(sounds(), c.played);
        EXPECT_EQ(f16(kY), c.result == 35 ? 0x8436 : 0x8456);
        if (c.result == 23) {
            EXPECT_EQ(f16(kX), 0x8220); // the centre of its block
            EXPECT_EQ(f16(kVertical), (c.newly & kDown) ? kDown : kUp);
        } else {
            EXPECT_EQ(f16(kX), 0x8234);
        }
    }
}

TEST_F(StandingTest, CallArguments) {
    input(0, kA);
    set_blazedash(1, kStandingBlazedashWord);
    above_mask = 1;
    EXPECT_EQ(run(kRavikStanding), 254u);
    ASSERT_EQ(above->calls.size(), 1u);
    EXPECT_EQ(above->calls[0].r[0], 0u);
    EXPECT_EQ(above->calls[0].r[1], uint32_t(uint16_t(kHeadRoom - 32)));
    EXPECT_EQ(above->calls[0].r[2], 1u);
    EXPECT_EQ(f8(kForcedMovement), 1);
    drop_through = true;
    input(kDown, kA);
    EXPECT_EQ(run(kRavikStanding), 254u);
    EXPECT_EQ(f8(kForcedMovement), 3);
    p16(kY, 0xFFFE);
    input(0, kDown);
    run(kRavikStanding);
    ASSERT_EQ(affecting->calls.size(), 1u);
    EXPECT_EQ(affecting->calls[0].r[0], 2u); // y + 4 as 16 bits
    EXPECT_EQ(affecting->calls[0].r[1], 0x8234u);
}

TEST_F(StandingTest, UnderwaterCrouchSound) {
    for (uint8_t flag : {1, 2, 0x81}) {
        clear_calls();
        set_underwater(flag, kStandingUnderwaterWord);
        input(0, kDown);
        run(kRavikStanding);
        EXPECT_EQ(sounds(), std::vector<uint32_t>{flag == 1 ? 149u : 129u});
    }
}

TEST_F(StandingTest, AimUpDelayTurnsTheUpAimBack) {
    struct Case {
        uint8_t delay, aim_before, diagonal_before, aim_to;
        uint8_t delay_after, aim_after, diagonal_after;
    };
    const Case cases[] = {
        {6, 1, 0, 4, 5, 1, 0},
        {1, 3, 2, 4, 0, 3, 2},
        {6, 1, 0, 2, 5, 2, 0},
        {0, 1, 0, 4, 0, 4, 0},
    };
    for (const Case& c : cases) {
        p8(kWork8, c.delay);
        p8(kAim, c.aim_before);
        p8(kDiagonal, c.diagonal_before);
        aim_to = c.aim_to;
        input(kUp, 0);
        EXPECT_EQ(run(kRavikStanding), 255u);
        EXPECT_EQ(f8(kWork8), c.delay_after);
        EXPECT_EQ(f8(kAim), c.aim_after);
        EXPECT_EQ(f8(kDiagonal), c.diagonal_after);
    }
}

struct TurnCase {
    const char* name;
    uint16_t held, newly;
    uint8_t blazedash;
    uint32_t above;
    uint8_t shooting, diagonal, aim;
    uint32_t result;
    uint8_t pose_after;
    std::vector<uint32_t> played;
};

TEST_F(StandingTest, TurningAround) {
    const TurnCase cases[] = {
        {"blazedash", kDown, kA | kDown, 9, 0, 0, 0, 1, 35, 1, {}},
        {"blazedash blocked jumps", 0, kA, 9, 8, 0, 0, 1, 254, 1, {}},
        {"crouch and jump", 0, kA | kDown, 0, 0, 0, 0, 1, 254, 8, {129}},
        {"crouch in mid-turn", 0, kDown, 0, 0, 0, 0, 1, 255, 8, {129}},
        {"crouch aimed diagonally down", 0, kDown, 0, 0, 0, 2, 3, 255, 8, {129}},
        {"diagonal aim ignores down", 0, kDown, 0, 0, 0, 1, 2, 255, 1, {}},
        {"crouched shot", 0, kDown, 0, 0, 1, 0, 1, 9, 8, {129}},
        {"shot", 0, 0, 0, 0, 1, 0, 1, 2, 1, {}},
        {"nothing", kLeft, 0, 0, 0, 0, 0, 1, 255, 1, {}},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        seed_record();
        clear_calls();
        p8(kPose, 1);
        p8(kTurnRequest, 1);
        input(c.held, c.newly);
        set_blazedash(c.blazedash, kTurningBlazedashWord);
        above_mask = c.above;
        p8(kShooting, c.shooting);
        p8(kDiagonal, c.diagonal);
        p8(kAim, c.aim);
        EXPECT_EQ(run(kRavikTurningAround), c.result);
        EXPECT_EQ(f8(kPose), c.pose_after);
        EXPECT_EQ(sounds(), c.played);
        EXPECT_EQ(f16(kY), c.result == 35 ? 0x8436 : 0x8456);
        // The turn never flips the facing direction itself.
        EXPECT_EQ(f16(kDirection), kRight);
        EXPECT_EQ(f8(kTurnRequest), 1);
    }
}

TEST_F(StandingTest, MidTurnCrouchSoundInWater) {
    set_underwater(1, kTurningUnderwaterWord);
    input(0, kDown);
    run(kRavikTurningAround);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{149});
}

} // namespace
} // namespace tovaquarn::test
