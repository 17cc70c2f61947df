// The station and pad animations (template instances against a naive model of the template), the
// unlocking and frozen poses, the scripted poses, dying and the boss holds.
#include "game/player_poses_special/poses_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint16_t kRight = 0x010, kLeft = 0x020, kUp = 0x040;

class StationsTest : public PosesTest {
  protected:
    uint32_t groups() const override { return kStationGroup; }
};

enum class End { kOneShot, kLoop, kRestart1 };
struct Instance {
    uint32_t entry, word;
    End end;
    uint8_t pose;
};

TEST_F(StationsTest, TemplateInstancesMatchTheModelOverManyFrames) {
    const Instance instances[] = {
        {kRavikOnSavePadGfx, kSavePadTableWord, End::kRestart1, 255},
        {kRavikTurningAroundToRechargeOrUnlockSecurityGfx, kPadTurnTableWord, End::kOneShot, 33},
        {kRavikSavingGfx, kSavingTableWord, End::kOneShot, 57},
        {kRavikOnNavigationPadGfx, kNavigationTableWord, End::kOneShot, 58},
        {kRavikDownloadingAbilityGfx, kDownloadTableWord, End::kLoop, 255},
        {kRavikBeingRechargedGfx, kRechargeTableWord, End::kLoop, 255},
        {kRavikHitByOmegaVorbakGfx, kOmegaTableWord, End::kLoop, 255},
    };
    const std::vector<uint8_t> durations = {3, 1, 2, 200};
    for (const Instance& in : instances) {
        body_table(in.word, {3, 1, 2, 200});
        set_liquid(1); // the template ignores liquid
        set_animation(0, 0);
        uint8_t counter = 0, frame = 0;
        for (int f = 0; f < 500; ++f) {
            SCOPED_TRACE(::testing::Message() << in.entry << " frame " << f);
            counter = static_cast<uint8_t>(counter + 1);
            machine.poke8(kRavikData + kAnimCounter, counter);
            const ModelStep step = model_step(durations, counter, frame, false);
            counter = step.counter;
            frame = step.frame;
            uint8_t want = 255;
            if (step.ended) {
                if (in.end == End::kOneShot) want = in.pose;
                frame = in.end == End::kLoop ? 0 : in.end == End::kRestart1 ? 1 : frame;
            }
            ASSERT_EQ(run(in.entry), want);
            ASSERT_EQ(field8(kAnimFrame), frame);
            ASSERT_EQ(field8(kAnimCounter), counter);
            if (want != 255) break;
        }
    }
}

TEST_F(StationsTest, UnlockingLoopsBothAnimationsIndependently) {
    body_table(kUnlockTableWord, {2, 1});
    effect_table(kUnlockEffectTableWord, {1, 3});
    set_animation(0, 0);
    machine.poke8(kRavikAnimationInfo + kInfoCounter, 0);
    machine.poke8(kRavikAnimationInfo + kInfoFrame, 0);
    std::vector<std::pair<int, int>> seen;
    for (int f = 0; f < 8; ++f) {
        // The body counter held still (as in a sub-mode that stops it) on odd frames.
        if (f % 2 == 0)
            machine.poke8(kRavikData + kAnimCounter, static_cast<uint8_t>(field8(kAnimCounter) + 1));
        EXPECT_EQ(run(kRavikUnlockingSecurityGfx), 255);
        seen.emplace_back(field8(kAnimFrame), machine.peek8(kRavikAnimationInfo + kInfoFrame));
    }
    const std::vector<std::pair<int, int>> want = {{0, 1}, {0, 1}, {1, 1}, {1, 0},
                                                   {0, 1}, {0, 1}, {0, 1}, {0, 0}};
    EXPECT_EQ(seen, want);
}

TEST_F(StationsTest, FrozenPosesCountEightyFrames) {
    for (auto [entry, pose] : {std::pair{kRavikFrozenGfx, 0}, std::pair{kRavikFrozenInRollBallGfx, 13}}) {
        machine.poke8(kRavikData + kWork8, 0);
        set_animation(0xC5, 0xC5);
        int calls = 0;
        uint8_t result = 255;
        while (result == 255 && calls < 200) {
            ++calls;
            result = run(entry);
        }
        EXPECT_EQ(calls, 81);
        EXPECT_EQ(result, pose);
        EXPECT_EQ(field8(kWork8), 80);
        EXPECT_EQ(field8(kAnimFrame), 0xC5);
        machine.poke8(kRavikData + kWork8, 0xF0); // carried over from a falling frozen pose
        EXPECT_EQ(run(entry), pose);
    }
}

class ScriptedTest : public PosesTest {
  protected:
    uint32_t groups() const override { return kScriptedGroup; }
};

TEST_F(ScriptedTest, FacingForegroundHoldsThenWaitsForASideThenTurns) {
    body_table(kForegroundTableWord, {2, 2, 2, 1, 1});
    machine.poke16(kRavikData + kWork16, 5);
    machine.poke16(kRavikData + kDirection, kRight);
    set_animation(0, 0);
    std::vector<int> frames;
    uint8_t result = 255;
    for (int f = 0; f < 30 && result == 255; ++f) {
        // Left pressed on frame 2 (lost: the countdown runs) and on frame 14 (accepted).
        set_input(0, (f == 2 || f == 14 || f == 15) ? kLeft | kRight : 0);
        machine.poke8(kRavikData + kAnimCounter, static_cast<uint8_t>(field8(kAnimCounter) + 1));
        EXPECT_EQ(run(kRavikFacingForeground), 255);
        result = run(kRavikFacingForegroundGfx);
        frames.push_back(field8(kAnimFrame));
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(field16(kDirection), 0x30);
    const std::vector<int> want = {0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 0, 0, 1, 1, 3, 4, 5};
    EXPECT_EQ(frames, want);
}

TEST_F(ScriptedTest, HabitationsDeckHoldsFrame1UntilMovedOn) {
    body_table(kHabitationsTableWord, {1, 2, 1});
    machine.poke16(kRavikData + kDirection, kLeft);
    set_animation(0, 0);
    for (int f = 0; f < 10; ++f) {
        machine.poke8(kRavikData + kAnimCounter, static_cast<uint8_t>(field8(kAnimCounter) + 1));
        EXPECT_EQ(run(kRavikUnlockingHabitationsDeckGfx), 255);
        EXPECT_EQ(field8(kAnimFrame), 1) << f;
    }
    set_animation(1, 2);
    EXPECT_EQ(run(kRavikUnlockingHabitationsDeckGfx), 0);
    EXPECT_EQ(field16(kDirection), kRight);
}

TEST_F(ScriptedTest, LoadingSaveLoopsTheSecondAnimationUntilTheBodyPassesFrame19) {
    // Body: 22 frames of 3; the second animation: 30 frames of 1.
    std::vector<uint32_t> body;
    for (int n = 0; n < 22; ++n)
        body.insert(body.end(), {0x08740000, 0x08750000, 0x08760000, 3});
    body.insert(body.end(), {0, 0, 0, 0});
    cart.words(table_of(kLoadingTableWord), body);
    std::vector<uint32_t> effect;
    for (int n = 0; n < 30; ++n)
        effect.insert(effect.end(), {0x08770000, 1});
    effect.insert(effect.end(), {0, 0});
    cart.words(table_of(kLoadingEffectTableWord), effect);
    set_animation(0, 0);
    for (uint32_t b = 0; b < 4; ++b)
        machine.poke8(kRavikAnimationInfo + b, 0);
    std::vector<int> effect_frames;
    uint8_t result = 255;
    int f = 0;
    for (; f < 200 && result == 255; ++f) {
        machine.poke8(kRavikData + kAnimCounter, static_cast<uint8_t>(field8(kAnimCounter) + 1));
        EXPECT_EQ(run(kRavikLoadingSave), 255);
        result = run(kRavikLoadingSaveGfx);
        effect_frames.push_back(machine.peek8(kRavikAnimationInfo + kInfoFrame));
    }
    EXPECT_EQ(result, 57);
    EXPECT_EQ(f, 66);
    // Frames 0 to 23, then 16 to 23 while the body is at frame 19 or less (frame 20 from call 60).
    EXPECT_EQ(effect_frames[22], 23);
    EXPECT_EQ(effect_frames[23], 16);
    EXPECT_EQ(effect_frames[58], 19);
    EXPECT_EQ(effect_frames[63], 24);
    EXPECT_EQ(machine.peek8(kRavikAnimationInfo + kInfoStage), 1);
    // Stage 2 is never restarted.
    machine.poke8(kRavikAnimationInfo + kInfoStage, 2);
    EXPECT_EQ(run(kRavikLoadingSave), 255);
    EXPECT_EQ(machine.peek8(kRavikAnimationInfo + kInfoStage), 2);
}

class DyingTest : public PosesTest {
  protected:
    uint32_t groups() const override { return kDyingGroup; }
};

TEST_F(DyingTest, SoundStepsThenGlideToTheViewPoint) {
    machine.poke16(kCameraX, 0x0100);
    machine.poke16(kCameraY, 0x0080);
    machine.poke8(kDyingHold, 0);
    machine.poke16(kRavikData + kWork16, 0);
    machine.poke16(kRavikData + kX, 0x0100 + 480 + 40);
    machine.poke16(kRavikData + kY, 0x0080);
    machine.poke16(kRavikData + kVelocityX, static_cast<uint16_t>(-20));
    machine.poke16(kRavikData + kVelocityY, static_cast<uint16_t>(400 >> 4));
    EXPECT_EQ(run(kRavikDying), 255);
    EXPECT_EQ(stop_all->calls.size(), 1u);
    EXPECT_TRUE(sound->calls.empty());
    EXPECT_EQ(run(kRavikDying), 255);
    ASSERT_EQ(sound->calls.size(), 1u);
    EXPECT_EQ(sound->calls[0].r[0], 142u);
    EXPECT_EQ(field8(kHurtTimer), 64);
    // x only loses its velocity at the target (the velocity step moves it); y follows its velocity here.
    for (int f = 0; f < 40; ++f) {
        const uint16_t x = field16(kX);
        machine.poke16(kRavikData + kX,
                       static_cast<uint16_t>(x + (static_cast<int16_t>(field16(kVelocityX)) >> 3)));
        EXPECT_EQ(run(kRavikDying), 255);
    }
    EXPECT_EQ(field16(kVelocityX), 0);
    EXPECT_EQ(field16(kVelocityY), 0);
    EXPECT_LE(field16(kX), 0x0100 + 480);
    EXPECT_GE(field16(kY), 0x0080 + 400);
    EXPECT_LT(field16(kY), 0x0080 + 400 + 25);
    EXPECT_EQ(sound->calls.size(), 1u);
    EXPECT_EQ(stop_all->calls.size(), 1u);
    // The hold byte stops the glide but not the timer.
    machine.poke8(kDyingHold, 1);
    machine.poke16(kRavikData + kVelocityY, 7);
    machine.poke8(kRavikData + kHurtTimer, 3);
    const uint16_t y = field16(kY);
    EXPECT_EQ(run(kRavikDying), 255);
    EXPECT_EQ(field16(kY), y);
    EXPECT_EQ(field16(kVelocityY), 7);
    EXPECT_EQ(field8(kHurtTimer), 64);
}

TEST_F(DyingTest, SpinLoopsThirtyOneTimesThenEndPhaseAndPaletteSteps) {
    body_table(kDyingTableWord, {1, 1, 1, 2, 1, 1});
    effect_table(kDyingEffectTableWord, {2, 1});
    set_animation(0, 0);
    machine.poke8(kRavikData + kWork8, 0);
    for (uint32_t b = 0; b < 4; ++b)
        machine.poke8(kRavikAnimationInfo + b, 0);
    machine.poke8(kDeathState, 0);
    int frame3_at = -1, frame4_at = -1;
    for (int f = 0; f < 120; ++f) {
        machine.poke8(kRavikData + kAnimCounter, static_cast<uint8_t>(field8(kAnimCounter) + 1));
        ASSERT_EQ(run(kRavikDyingGfx), 255);
        if (frame3_at < 0 && field8(kAnimFrame) == 3) {
            frame3_at = f;
            EXPECT_EQ(field8(kWork8), 30);
            EXPECT_EQ(machine.peek8(kRavikAnimationInfo + kInfoStage), 1);
            EXPECT_EQ(machine.peek8(kDeathState), 2);
        }
        if (frame4_at < 0 && field8(kAnimFrame) == 4) {
            frame4_at = f;
            EXPECT_EQ(field8(kWork8), 0);
            EXPECT_EQ(machine.peek8(kRavikAnimationInfo + kInfoStage), 2);
            EXPECT_EQ(machine.peek8(kRavikAnimationInfo + kInfoFrame), 0);
        }
    }
    EXPECT_EQ(frame3_at, 31 * 3 - 1);
    EXPECT_EQ(frame4_at, frame3_at + 2);
    EXPECT_EQ(field8(kAnimFrame), 5);                              // the last frame holds
    EXPECT_EQ(machine.peek8(kRavikAnimationInfo + kInfoFrame), 1); // the second animation holds too
}

class HoldsTest : public PosesTest {};

TEST_F(HoldsTest, OmegaHoldCountsOnlyWithTheSuitOrEnoughEnergy) {
    struct Case {
        uint16_t energy;
        uint8_t suit;
        bool counts;
    };
    for (const Case& c : {Case{98, 0x7F, false}, Case{99, 0, true}, Case{0, 0x80, true}}) {
        machine.poke16(kEquipment + kEnergy, c.energy);
        machine.poke8(kEquipment + kAbilities, c.suit);
        machine.poke8(kRavikData + kWork8, 0);
        machine.poke16(kRavikData + kWork16, 0);
        machine.poke8(kPoseLock, 0x80);
        set_input(kUp, kUp);
        int calls = 0;
        uint8_t result = 255;
        while (result == 255 && calls < 400) {
            ++calls;
            result = run(kRavikHitByOmegaVorbak);
        }
        if (!c.counts) {
            EXPECT_EQ(result, 255);
            EXPECT_EQ(field8(kWork8), 0);
            EXPECT_EQ(field16(kWork16), 0);
            continue;
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(calls, 7); // totals 0, 11, 32, 63, 104, 155, 216
        EXPECT_EQ(machine.peek8(kPoseLock), 0);
    }
    set_input(0, 0);
    machine.poke8(kRavikData + kWork8, 0);
    machine.poke16(kRavikData + kWork16, 0);
    int calls = 0;
    while (run(kRavikHitByOmegaVorbak) == 255 && calls < 400)
        ++calls;
    EXPECT_EQ(calls + 1, 181);
    EXPECT_EQ(field16(kWork16), 181);
}

TEST_F(HoldsTest, ZavuroGrabBreaksAfterTwelvePresses) {
    machine.poke8(kRavikData + kWork8, 0);
    machine.poke16(kRavikData + kDirection, kRight);
    machine.poke8(kRavikData + kHurtTimer, 0);
    set_input(0, 0);
    EXPECT_EQ(run(kRavikGrabbedByZavuro), 255);
    EXPECT_EQ(field8(kWork8), 0);
    set_input(kLeft, kLeft);
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(run(kRavikGrabbedByZavuro), 255);
    EXPECT_EQ(field8(kWork8), 132);
    EXPECT_EQ(field16(kDirection), kLeft);
    EXPECT_EQ(run(kRavikGrabbedByZavuro), 4);
    EXPECT_EQ(field8(kHurtTimer), 48);
    machine.poke8(kRavikData + kWork8, 128);
    set_input(kLeft | kRight, kLeft | kRight);
    EXPECT_EQ(run(kRavikGrabbedByZavuro), 255);
    EXPECT_EQ(field8(kWork8), 139);
    EXPECT_EQ(field16(kDirection), 0x30);
    set_input(0, 0);
    machine.poke8(kRavikData + kWork8, 2);
    EXPECT_EQ(run(kRavikGrabbedByZavuro), 255);
    EXPECT_EQ(field8(kWork8), 1);
}

} // namespace
} // namespace tovaquarn::test
