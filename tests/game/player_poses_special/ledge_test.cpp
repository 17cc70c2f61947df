// The ledge hang and the climb onto the ledge, against naive models of their rules; the routines
// reach the player record, the inputs and the equipment through relocated copies.
#include "game/player_poses_special/poses_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint16_t kA = 0x001, kRight = 0x010, kLeft = 0x020, kUp = 0x040, kDown = 0x080;
constexpr uint16_t kHangY = 0x0400 + 139, kHangX = 0x1000;

class LedgeTest : public PosesTest {
  protected:
    uint32_t groups() const override { return kLedgeGroup; }
    void SetUp() override {
        PosesTest::SetUp();
        relocate_named_variables();
    }
    // The three probes' answers: (y - 208, front), (y - 144, own x), (y - 144, front).
    void terrain(uint16_t direction, bool high_front, bool own, bool front, bool ladder_ahead) {
        const uint32_t fx = (direction & kRight) ? kHangX + 32 : kHangX - 32;
        solid = [=](uint32_t y, uint32_t x) {
            if (y == kHangY - 208u && x == fx) return high_front;
            if (y == kHangY - 144u && x == kHangX) return own;
            if (y == kHangY - 144u && x == fx) return front;
            return false;
        };
        kind = [=](uint32_t y, uint32_t x) {
            return (ladder_ahead && y == kHangY - 124u && x == fx) ? 3u : 0u;
        };
    }
};

struct Hang {
    uint8_t result;
    uint16_t direction;
    bool jump;
};
Hang hang_model(uint16_t held, uint16_t changed, uint16_t direction, bool roll, bool hf, bool own, bool front,
                bool ladder, uint8_t release) {
    if (release > 29) return {254, direction, false};
    const uint16_t away = direction ^ 0x30;
    auto climb = [&](uint8_t otherwise) -> uint8_t {
        if (own || front) return 254;
        if (roll || !hf) return 25;
        return otherwise;
    };
    if (changed & kUp) return {climb(28), direction, false};
    if (changed & kA) {
        if (held & kDown) return {254, direction, false};
        if (held & away) return {21, static_cast<uint16_t>(held & away), false};
        if (!(held & direction)) return {254, direction, true};
        const uint8_t c = climb(0);
        if (c == 0) return {254, direction, true};
        return {c, direction, false};
    }
    if (changed & kDown) return {254, direction, false};
    return {static_cast<uint8_t>(ladder ? 38 : 255), direction, false};
}

TEST_F(LedgeTest, HangMatchesTheModelOverInputsTerrainAndAbility) {
    unwind_sweep = false; // covered by the sweep test below; this table is large
    const uint16_t helds[] = {0, kDown, kRight, kLeft, kRight | kLeft, kDown | kLeft};
    const uint16_t changeds[] = {0, kUp, kA, kDown, kUp | kA};
    for (uint16_t direction : {kRight, kLeft})
        for (uint16_t held : helds)
            for (uint16_t changed : changeds)
                for (int terrain_bits = 0; terrain_bits < 16; ++terrain_bits)
                    for (bool roll : {false, true}) {
                        const bool hf = terrain_bits & 1, own = terrain_bits & 2, front = terrain_bits & 4,
                                   ladder = terrain_bits & 8;
                        SCOPED_TRACE(::testing::Message()
                                     << "dir " << direction << " held " << held << " changed " << changed
                                     << " terrain " << terrain_bits << " roll " << roll);
                        terrain(direction, hf, own, front, ladder);
                        set_input(held, changed);
                        machine.poke8(kLedgeRelease, 29);
                        machine.poke8(kEquipment + kAbilities, roll ? 0xC0 : 0x80);
                        machine.poke16(kRavikData + kDirection, direction);
                        machine.poke16(kRavikData + kY, kHangY);
                        machine.poke16(kRavikData + kX, kHangX);
                        machine.poke8(kRavikData + kForcedMovement, 0xC5);
                        machine.poke16(kRavikData + kVelocityY, 0xC5C5);
                        const Hang want =
                            hang_model(held, changed, direction, roll, hf, own, front, ladder, 29);
                        EXPECT_EQ(run(kRavikHangingOnLedge), want.result);
                        EXPECT_EQ(field16(kDirection), want.direction);
                        EXPECT_EQ(field8(kForcedMovement), want.jump ? 2 : 0xC5);
                        EXPECT_EQ(field16(kVelocityY), want.jump ? 128 : 0xC5C5);
                    }
}

TEST_F(LedgeTest, ReleaseByteAbove29LetsGoBeforeAnyProbe) {
    for (uint8_t release : {uint8_t{29}, uint8_t{30}, uint8_t{0xFF}}) {
        set_input(0, kUp);
        machine.poke8(kLedgeRelease, release);
        machine.poke16(kRavikData + kDirection, kRight);
        const size_t probes = process->calls.size();
        const uint8_t result = run(kRavikHangingOnLedge);
        EXPECT_EQ(result, release > 29 ? 254 : 25) << int(release);
        EXPECT_EQ(process->calls.size() - probes, release > 29 ? 0u : 3u);
    }
}

TEST_F(LedgeTest, ProbesInOrderAndTheLadderTestLast) {
    // Every call of the handler unwinds once in the sweep.
    terrain(kLeft, false, false, false, true);
    set_input(0, 0);
    machine.poke8(kLedgeRelease, 0);
    machine.poke16(kRavikData + kDirection, kLeft);
    machine.poke16(kRavikData + kY, kHangY);
    machine.poke16(kRavikData + kX, kHangX);
    EXPECT_EQ(run(kRavikHangingOnLedge), 38);
    ASSERT_EQ(process->calls.size(), 3u);
    EXPECT_EQ(process->calls[0].r[0], kHangY - 208u);
    EXPECT_EQ(process->calls[0].r[1], kHangX - 32u);
    EXPECT_EQ(process->calls[1].r[1], kHangX + 0u);
    EXPECT_EQ(process->calls[2].r[1], kHangX - 32u);
    ASSERT_EQ(affecting->calls.size(), 1u);
    EXPECT_EQ(affecting->calls[0].r[0], kHangY - 124u);
}

TEST_F(LedgeTest, HangAnimationPlaysTheGrabOnceThenLoopsFromFrame3) {
    const std::vector<uint8_t> durations = {2, 1, 3, 2, 130, 1};
    body_table(kLedgeGfxTableWord, {2, 1, 3, 2, 130, 1});
    for (uint8_t liquid : {uint8_t{0}, uint8_t{2}}) {
        set_liquid(liquid);
        uint8_t counter = 0, frame = 0;
        set_animation(0, 0);
        for (int f = 0; f < 120; ++f) {
            counter = static_cast<uint8_t>(counter + 1);
            machine.poke8(kRavikData + kAnimCounter, counter);
            const ModelStep step = model_step(durations, counter, frame, liquid != 0);
            counter = step.counter;
            frame = step.ended ? 3 : step.frame;
            ASSERT_EQ(run(kRavikHangingOnLedgeGfx), 255);
            ASSERT_EQ(field8(kAnimFrame), frame) << f;
            ASSERT_EQ(field8(kAnimCounter), counter) << f;
        }
    }
}

TEST_F(LedgeTest, PullUpRisesThenChoosesByTheProbeAfterTheStep) {
    body_table(kPullUpTableWord, {1, 2});
    for (uint16_t direction : {kRight, kLeft})
        for (bool blocked : {false, true}) {
            machine.poke16(kRavikData + kDirection, direction);
            machine.poke16(kRavikData + kY, 0x0500);
            machine.poke16(kRavikData + kX, 0x2000);
            set_animation(0, 0);
            const uint32_t probe_x = direction == kRight ? 0x2008 + 32 : 0x2000 - 8 - 31;
            solid = [=](uint32_t y, uint32_t x) {
                return blocked && y == 0x0500u - 36 - 128 && x == probe_x;
            };
            uint8_t result = 255;
            for (int f = 0; f < 3; ++f) {
                EXPECT_EQ(run(kRavikPullingUpFromHanging), 255);
                machine.poke8(kRavikData + kAnimCounter, static_cast<uint8_t>(field8(kAnimCounter) + 1));
                result = run(kRavikPullingUpFromHangingGfx);
                if (f < 2) {
                    EXPECT_EQ(result, 255);
                }
            }
            EXPECT_EQ(result, blocked ? 27 : 26);
            EXPECT_EQ(field16(kX), direction == kRight ? 0x2008 : 0x2000 - 8);
            EXPECT_EQ(field16(kY), 0x0500 - 36);
        }
}

TEST_F(LedgeTest, PullForwardStepsBySlopeAndLandsOnTheLedgeTop) {
    body_table(kForwardTableWord, {2, 1});
    machine.poke16(kRavikData + kDirection, kLeft);
    machine.poke16(kRavikData + kX, 0x1000);
    machine.poke16(kRavikData + kY, 0x0487);
    machine.poke16(kRavikData + kSlope, 0);
    EXPECT_EQ(run(kRavikPullingForwardFromHanging), 255);
    EXPECT_EQ(field16(kX), 0x1000 - 4);
    machine.poke16(kRavikData + kSlope, 0x8001);
    EXPECT_EQ(run(kRavikPullingForwardFromHanging), 255);
    EXPECT_EQ(field16(kX), 0x1000 - 6);
    set_animation(1, 0);
    EXPECT_EQ(run(kRavikPullingForwardFromHangingGfx), 255);
    EXPECT_EQ(field16(kY), 0x0487); // frame 0's time not up yet
    set_animation(2, 0);
    EXPECT_EQ(run(kRavikPullingForwardFromHangingGfx), 255);
    EXPECT_EQ(field16(kY), 0x0480 - 1); // the forward mask word rounds to 64
    set_animation(1, 1);
    EXPECT_EQ(run(kRavikPullingForwardFromHangingGfx), 0);
    EXPECT_EQ(field16(kY), 0x047F); // placed only once
}

TEST_F(LedgeTest, PullIntoMorphEndsWhenFrame0TimeIsUp) {
    body_table(kMorphTableWord, {3, 5});
    machine.poke16(kRavikData + kDirection, kRight);
    machine.poke16(kRavikData + kX, 0xFFFC);
    EXPECT_EQ(run(kRavikPullingIntoMorphFromHanging), 255);
    EXPECT_EQ(field16(kX), 0x0004); // wraps in 16 bits
    machine.poke16(kRavikData + kY, 0x04F0);
    set_animation(2, 0);
    EXPECT_EQ(run(kRavikPullingIntoMorphFromHangingGfx), 255);
    EXPECT_TRUE(sound->calls.empty());
    set_animation(3, 0);
    EXPECT_EQ(run(kRavikPullingIntoMorphFromHangingGfx), 13);
    EXPECT_EQ(field16(kY), 0x04BF);
    ASSERT_EQ(sound->calls.size(), 1u);
    EXPECT_EQ(sound->calls[0].r[0], 127u);
    EXPECT_EQ(field8(kAnimFrame), 0); // no frame is stepped
}

TEST_F(LedgeTest, LoweringRisesOnFrame0SinksAfterAndReturnsToTheHang) {
    body_table(kLowerTableWord, {2, 2});
    machine.poke16(kRavikData + kY, 0x0300);
    machine.poke8(kLowerFlag, 0);
    set_animation(0, 0);
    std::vector<uint16_t> ys;
    uint8_t result = 255;
    for (int f = 0; f < 4 && result == 255; ++f) {
        machine.poke8(kRavikData + kAnimCounter, static_cast<uint8_t>(field8(kAnimCounter) + 1));
        EXPECT_EQ(run(kRavikLoweringDownToStartHanging), 255);
        EXPECT_EQ(machine.peek8(kLowerFlag), 1);
        ys.push_back(field16(kY));
        result = run(kRavikLoweringDownToStartHangingGfx);
    }
    EXPECT_EQ(result, 24);
    EXPECT_EQ(ys, (std::vector<uint16_t>{0x0300 - 12, 0x0300 - 24, 0x0300 - 12, 0x0300}));
}

// Ledge: the player hangs, presses UP, pulls up, pulls forward onto the ledge and stands on its top.
TEST_F(LedgeTest, LedgeHangPullUpAndStandOnTheLedge) {
    body_table(kLedgeGfxTableWord, {2, 2, 2, 4});
    body_table(kPullUpTableWord, {4, 4, 3}); // 11 frames of 12 units: into the ledge block
    body_table(kForwardTableWord, {2, 2});
    const std::map<uint8_t, PoseRoutines> table = {
        {24, {kRavikHangingOnLedge, kRavikHangingOnLedgeGfx}},
        {25, {kRavikPullingUpFromHanging, kRavikPullingUpFromHangingGfx}},
        {26, {kRavikPullingForwardFromHanging, kRavikPullingForwardFromHangingGfx}},
        {0, {0, 0}},
    };
    // The ledge block is row 16 ahead of the player; everything above it is free.
    const uint16_t ledge_top = 16 * 64;
    solid = [&](uint32_t y, uint32_t x) { return y >= ledge_top && y < ledge_top + 64u && x >= 0x1020; };
    change_pose(24);
    machine.poke16(kRavikData + kDirection, kRight);
    machine.poke16(kRavikData + kX, 0x1008);
    machine.poke16(kRavikData + kY, ledge_top + 139);
    machine.poke8(kLedgeRelease, 0);
    machine.poke8(kEquipment + kAbilities, 0);
    std::vector<uint8_t> poses;
    for (int f = 0; f < 60 && field8(kPose) != 0; ++f) {
        set_input(f >= 5 ? kUp : 0, f == 5 ? kUp : 0);
        const uint8_t result = pose_frame(table);
        if (result != 255) poses.push_back(result);
    }
    EXPECT_EQ(poses, (std::vector<uint8_t>{25, 26, 0}));
    EXPECT_EQ(field16(kY), ledge_top - 1); // standing on the ledge's top
    EXPECT_EQ(field16(kX), 0x1008 + 8 + 4 * 4);
}

} // namespace
} // namespace tovaquarn::test
