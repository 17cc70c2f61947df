// The pose animation routines: the template's instances against a naive model of the frame step,
// and the animations with steps of their own (running, mid-air, landing, the air turn, the spin,
// hurt and knockback).
#include "game/player_poses/poses_fixture.h"

namespace tovaquarn::test {
namespace {

enum class End { kOneShot, kLoop, kSwitch };
struct Instance {
    const char* name;
    uint32_t entry, word;
    uint8_t pose;
    End end;
    uint32_t end_pose;
};
const Instance kInstances[] = {
    {"standing", kRavikStandingGfx, kStandingGfxTableWord, 0, End::kLoop, 0},
    {"turning", kRavikTurningAroundGfx, kTurningGfxTableWord, 1, End::kOneShot, 0},
    {"shooting", kRavikShootingGfx, kShootingGfxTableWord, 2, End::kOneShot, 0},
    {"crouch turn", kRavikTurningAroundAndCrouchingGfx, kCrouchTurnGfxTableWord, 8, End::kOneShot, 7},
    {"crouch shoot", kRavikShootingAndCrouchingGfx, kCrouchShootGfxTableWord, 9, End::kOneShot, 7},
    {"start spin", kRavikStartingSpinJumpGfx, kStartSpinGfxTableWord, 10, End::kSwitch, 11},
    {"morphing", kRavikMorphingGfx, kMorphingGfxTableWord, 12, End::kOneShot, 13},
    {"roll ball", kRavikRollBallGfx, kRollBallGfxTableWord, 13, End::kLoop, 0},
    {"unmorphing", kRavikUnmorphingGfx, kUnmorphingGfxTableWord, 15, End::kOneShot, 7},
    {"wall jump start", kRavikStartingWallJumpGfx, kStartWallJumpGfxTableWord, 21, End::kOneShot, 254},
};

// The naive model: the physics step adds 1 to the counter; a frame shown for its duration advances.
struct Model {
    std::vector<uint8_t> durations;
    uint32_t frame = 0, counter = 0;
    // Result of the routine for one update (counter already advanced).
    uint32_t update(const Instance& in, uint8_t& pose) {
        if (counter < durations[frame]) return 255;
        counter = 0;
        ++frame;
        if (frame < durations.size()) return 255;
        if (in.end == End::kOneShot) return in.end_pose;
        frame = 0;
        if (in.end == End::kSwitch) pose = static_cast<uint8_t>(in.end_pose);
        return 255;
    }
};

class AnimationTest : public PoseTest {};

TEST_F(AnimationTest, TemplateInstancesFollowTheModel) {
    unwind_sweep = false; // the instances make no calls
    const std::vector<std::vector<uint8_t>> tables = {
        {2, 1, 3}, {1}, {0xFF, 1}, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1}};
    for (const Instance& in : kInstances) {
        for (const std::vector<uint8_t>& t : tables) {
            SCOPED_TRACE(testing::Message() << in.name << " table of " << t.size());
            durations(table_of(in.word), t);
            seed_record();
            p8(kPose, in.pose);
            Model model{t};
            uint8_t model_pose = in.pose;
            uint32_t total = 0;
            for (uint8_t d : t)
                total += d;
            bool ended = false;
            for (uint32_t u = 1; u <= total + 3 && !ended; ++u) {
                p8(kAnimCounter, f8(kAnimCounter) + 1);
                ++model.counter;
                const uint32_t expected = model.update(in, model_pose);
                ASSERT_EQ(run(in.entry), expected) << "update " << u;
                if (expected != 255) {
                    EXPECT_EQ(u, total); // a one-shot ends on the sum of its durations
                    ended = true;
                    continue;
                }
                ASSERT_EQ(f8(kAnimFrame), model.frame) << "update " << u;
                ASSERT_EQ(f8(kAnimCounter), model.counter) << "update " << u;
                ASSERT_EQ(f8(kPose), model_pose) << "update " << u;
                if (in.end == End::kSwitch && model_pose != in.pose) ended = true;
            }
            if (in.end != End::kLoop) {
                EXPECT_TRUE(ended);
            }
        }
    }
}

TEST_F(AnimationTest, TemplateWritesOnlyTheCounterFrameAndSwitchedPose) {
    for (const Instance& in : kInstances) {
        durations(table_of(in.word), {1});
        seed_record();
        p8(kPose, in.pose);
        p8(kAnimCounter, 1);
        const size_t begin = machine.log.size();
        run(in.entry);
        for (size_t i = begin; i < machine.log.size(); ++i) {
            const BusAccess& a = machine.log[i];
            if (!a.write) continue;
            EXPECT_TRUE(a.address == kRavikData + kAnimCounter || a.address == kRavikData + kAnimFrame ||
                        (in.end == End::kSwitch && a.address == kRavikData + kPose))
                << in.name << " wrote 0x" << std::hex << a.address;
            EXPECT_EQ(a.width, 1u);
        }
    }
}

TEST_F(AnimationTest, CounterPastTheDurationAdvancesAndBelowItChangesNothing) {
    durations(table_of(kTurningGfxTableWord), {3, 2, 2});
    p8(kPose, 1);
    p8(kAnimFrame, 1);
    p8(kAnimCounter, 9);
    EXPECT_EQ(run(kRavikTurningAroundGfx), 255u);
    EXPECT_EQ(f8(kAnimFrame), 2);
    EXPECT_EQ(f8(kAnimCounter), 0);
    p8(kAnimCounter, 1);
    EXPECT_EQ(run(kRavikTurningAroundGfx), 255u);
    EXPECT_EQ(f8(kAnimFrame), 2);
    EXPECT_EQ(f8(kAnimCounter), 1);
}

TEST_F(AnimationTest, StartingSpinSwitchesToTheSpinInPlace) {
    durations(table_of(kStartSpinGfxTableWord), {2});
    p8(kPose, 10);
    p8(kAnimCounter, 2);
    p16(kVelocityY, 170);
    p16(kVelocityX, 0xFFD0);
    EXPECT_EQ(run(kRavikStartingSpinJumpGfx), 255u);
    EXPECT_EQ(f8(kPose), 11);
    EXPECT_EQ(f8(kAnimFrame), 0);
    EXPECT_EQ(f8(kAnimCounter), 0);
    EXPECT_EQ(f16(kVelocityY), 170);
    EXPECT_EQ(f16(kVelocityX), 0xFFD0);
}

TEST_F(AnimationTest, MidAirHoldsTheRisingFrameAndTheLastFrame) {
    durations(table_of(kMidAirGfxTableWord), {2, 2, 3, 2});
    struct Case {
        uint16_t vy;
        uint8_t frame, counter;
        uint8_t frame_after, counter_after;
    };
    const Case cases[] = {
        {0xFFFF, 0, 1, 2, 1}, // falling on frame 0: frame 2 at once
        {0xFFFF, 1, 3, 3, 0}, // frame 1 with a long count: frame 2, whose duration 3 is reached at once
        {0xFFFF, 2, 3, 3, 0}, // falling from frame 2 plays on
        {0x0040, 2, 7, 2, 0}, // rising holds frame 2
        {0x0000, 2, 2, 2, 0}, // at the top as well
        {0x0040, 0, 2, 1, 0}, // a rise plays frames 0 and 1
        {0x8000, 3, 2, 3, 0}, // past the last frame: stepped back, held
        {0x8000, 3, 1, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vy << " " << int(c.frame) << " " << int(c.counter));
        p16(kVelocityY, c.vy);
        p8(kAnimFrame, c.frame);
        p8(kAnimCounter, c.counter);
        EXPECT_EQ(run(kRavikMidAirGfx), 255u);
        EXPECT_EQ(f8(kAnimFrame), c.frame_after);
        EXPECT_EQ(f8(kAnimCounter), c.counter_after);
    }
}

TEST_F(AnimationTest, LandingEndsInStandingOrTheScriptedFacingPose) {
    durations(table_of(kLandingGfxTableWord), {1, 2});
    p8(kPose, 6);
    p8(kAnimCounter, 1);
    EXPECT_EQ(run(kRavikLandingGfx), 255u);
    p8(kAnimCounter, 2);
    EXPECT_EQ(run(kRavikLandingGfx), 0u);
    EXPECT_EQ(machine.peek16(var(kLandingHoldTimerWord)), 0);
    seed_record();
    machine.poke8(var(kLandingScriptWord), 0x83);
    p8(kAnimFrame, 1);
    p8(kAnimCounter, 2);
    EXPECT_EQ(run(kRavikLandingGfx), 57u);
    EXPECT_EQ(machine.peek8(var(kLandingScriptWord)), 0x84);
    EXPECT_EQ(machine.peek16(var(kLandingHoldTimerWord)), 512);
}

TEST_F(AnimationTest, AirTurnEndsInTheMidAirRequestKeepingTheYVelocity) {
    durations(table_of(kMidAirTurnGfxTableWord), {2, 1});
    p8(kPose, 5);
    p8(kForcedMovement, 0xC5);
    p8(kAnimCounter, 2);
    EXPECT_EQ(run(kRavikTurningAroundMidAirGfx), 255u);
    EXPECT_EQ(f8(kForcedMovement), 0xC5);
    p8(kAnimCounter, 1);
    EXPECT_EQ(run(kRavikTurningAroundMidAirGfx), 254u);
    EXPECT_EQ(f8(kForcedMovement), 2);
}

TEST_F(AnimationTest, RunningFramesSoundsAndEffects) {
    durations(table_of(kRunningGfxTableWord), {3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
    struct Case {
        uint8_t frame, counter, boost, underwater, slot0, slot1;
        uint8_t frame_after;
        std::vector<uint32_t> played;
        int effect_slot; // -1 none
    };
    const Case cases[] = {
        {0, 2, 0, 0, 0, 0, 0, {}, -1},    {0, 3, 0, 0, 0, 0, 1, {100}, -1}, {0, 2, 1, 0, 0, 0, 1, {100}, -1},
        {0, 3, 0, 1, 0, 0, 0, {}, -1},    {0, 6, 0, 1, 0, 0, 1, {149}, -1}, {0, 6, 0, 2, 0, 0, 1, {100}, -1},
        {5, 3, 0, 0, 0, 0, 6, {101}, -1}, {5, 6, 0, 1, 0, 0, 6, {149}, -1}, {3, 3, 0, 0, 0, 0, 4, {}, 0},
        {8, 3, 0, 0, 5, 0, 9, {}, 1},     {8, 3, 0, 0, 5, 7, 9, {}, -1},    {9, 3, 0, 0, 0, 0, 0, {}, -1},
        {2, 3, 0, 0, 0, 0, 3, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.frame) << " " << int(c.counter) << " " << int(c.boost) << " "
                                        << int(c.underwater));
        clear_calls();
        p8(kAnimFrame, c.frame);
        p8(kAnimCounter, c.counter);
        p8(kSpeedBoost, c.boost);
        set_underwater(c.underwater, kRunningGfxUnderwaterWord);
        machine.poke8(kRavikEnvironmentalEffects, c.slot0);
        machine.poke8(kRavikEnvironmentalEffects + 16, c.slot1);
        EXPECT_EQ(run(kRavikRunningGfx), 255u);
        EXPECT_EQ(f8(kAnimFrame), c.frame_after);
        EXPECT_EQ(sounds(), c.played);
        if (c.effect_slot < 0) {
            EXPECT_TRUE(effect->calls.empty());
        } else {
            ASSERT_EQ(effect->calls.size(), 1u);
            EXPECT_EQ(effect->calls[0].r[0], uint32_t(c.effect_slot));
            EXPECT_EQ(effect->calls[0].r[1], 0u);
        }
    }
}

TEST_F(AnimationTest, SpinLoopsAndSoundsOnTheFirstTickOfACycle) {
    durations(table_of(kSpinningGfxTableWord), {2, 0x81});
    struct Case {
        uint8_t frame, counter, underwater;
        uint8_t frame_after, counter_after;
        std::vector<uint32_t> played;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 1, {110}}, {0, 1, 1, 0, 1, {148}}, {0, 1, 2, 0, 1, {110}},
        {0, 2, 0, 1, 0, {}},    {0, 3, 1, 0, 3, {}},    {0, 4, 1, 1, 0, {}},
        {1, 0x81, 0, 0, 0, {}}, {1, 2, 1, 0, 0, {}},    {1, 1, 1, 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.frame) << " " << int(c.counter) << " " << int(c.underwater));
        clear_calls();
        p8(kAnimFrame, c.frame);
        p8(kAnimCounter, c.counter);
        p8(32, 0xC5);
        p8(kShooting, 0xC5);
        set_underwater(c.underwater, kSpinningGfxUnderwaterWord);
        EXPECT_EQ(run(kRavikSpinningGfx), 255u);
        EXPECT_EQ(f8(kAnimFrame), c.frame_after);
        EXPECT_EQ(f8(kAnimCounter), c.counter_after);
        EXPECT_EQ(sounds(), c.played);
    }
}

TEST_F(AnimationTest, HurtAndKnockbackEndInTheAirAfterThirteenFrames) {
    struct Case {
        uint32_t entry;
        uint8_t pose, count;
        uint16_t vy;
        uint32_t mask;
        uint32_t result;
        uint8_t count_after;
        size_t probes;
    };
    const Case cases[] = {
        {kRavikGettingHurtGfx, 17, 0, 0x8000, 0, 255, 1, 0},
        {kRavikGettingHurtGfx, 17, 12, 0x8000, 0, 255, 13, 0},
        {kRavikGettingHurtGfx, 17, 13, 0xFFF7, 0, 4, 13, 1},
        {kRavikGettingHurtGfx, 17, 13, 0xFFF8, 0, 255, 13, 1},
        {kRavikGettingHurtGfx, 18, 13, 0xFFF7, 0, 16, 13, 1},
        {kRavikGettingHurtGfx, 17, 13, 0x8000, 4, 255, 13, 1},
        {kRavikGettingKnockedBackGfx, 19, 13, 0xFFEB, 0, 4, 13, 1},
        {kRavikGettingKnockedBackGfx, 19, 13, 0xFFEC, 0, 255, 13, 1},
        {kRavikGettingKnockedBackGfx, 20, 0xC5, 0xFFEB, 0, 16, 0xC5, 1},
        {kRavikGettingKnockedBackGfx, 20, 13, 0xFFEB, 8, 255, 13, 1},
        {kRavikGettingKnockedBackGfx, 19, 5, 0x8000, 0, 255, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.pose) << " " << int(c.count) << " " << c.vy << " " << c.mask);
        clear_calls();
        p8(kPose, c.pose);
        p8(kWork8, c.count);
        p16(kVelocityY, c.vy);
        p8(kAnimFrame, 5);
        above_mask = c.mask;
        EXPECT_EQ(run(c.entry), c.result);
        EXPECT_EQ(f8(kWork8), c.count_after);
        EXPECT_EQ(f8(kAnimFrame), 5);
        ASSERT_EQ(above->calls.size(), c.probes);
        if (c.probes) {
            EXPECT_EQ(above->calls[0].r[0], 0u);
            EXPECT_EQ(above->calls[0].r[1], uint32_t(uint16_t(kHeadRoom)));
            EXPECT_EQ(above->calls[0].r[2], 1u);
        }
    }
}

TEST_F(AnimationTest, HurtEndsOnTheFourteenthCallAtTheEarliest) {
    unwind_sweep = false;
    p8(kPose, 17);
    p16(kVelocityY, 0xFF00);
    for (int call = 1; call <= 13; ++call)
        EXPECT_EQ(run(kRavikGettingHurtGfx), 255u) << call;
    EXPECT_EQ(run(kRavikGettingHurtGfx), 4u);
}

} // namespace
} // namespace tovaquarn::test
