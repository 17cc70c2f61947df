// The blazedash poses and the space-jump and vortex-attack animations.
#include "game/player_poses_special/poses_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint16_t kRight = 0x010, kLeft = 0x020, kUp = 0x040;

class BlazedashTest : public PosesTest {
  protected:
    uint32_t groups() const override { return kBlazeGroup; }
};

TEST_F(BlazedashTest, WindUpHoldsTheChargeAndTurnsOnOppositeHeldAtTheEnd) {
    body_table(kBlazeBeforeTableWord, {2, 1});
    for (uint16_t held : {uint16_t{0}, kRight, kLeft, uint16_t(kLeft | kUp)}) {
        machine.poke16(kRavikData + kDirection, kRight);
        machine.poke8(kRavikData + kTurnRequest, 0);
        set_input(held, 0);
        machine.poke8(kBlazeSparkRecord + 4, 0xC5);
        machine.poke8(kSkidSparkRecord + 4, 0xC5);
        set_animation(1, 0);
        EXPECT_EQ(run(kRavikDelayBeforeBlazedashingGfx), 255);
        EXPECT_EQ(machine.peek8(kBlazeSparkRecord + 4), 2);
        EXPECT_EQ(machine.peek8(kSkidSparkRecord + 4), 0xC5);
        EXPECT_EQ(field8(kTurnRequest), 0);
        set_animation(2, 0);
        EXPECT_EQ(run(kRavikDelayBeforeBlazedashingGfx), 255);
        set_animation(1, 1);
        EXPECT_EQ(run(kRavikDelayBeforeBlazedashingGfx), 36);
        EXPECT_EQ(field8(kTurnRequest), (held & kLeft) ? 1 : 0) << held;
    }
}

TEST_F(BlazedashTest, FlightEndsWhenItsStoppingVelocityIsZero) {
    struct Case {
        uint8_t direction;
        int16_t vx, vy;
        uint8_t want;
        int shake; // 0 none, 1 vertical, 2 horizontal
    };
    const Case cases[] = {
        {0, 0, 192, 255, 0}, {0, 160, 0, 37, 1},        {0, 0, 0, 37, 1},     {1, 192, 0, 255, 0},
        {1, 0, 0, 37, 2},    {1, 0, 50, 37, 2},         {2, 160, 96, 255, 0}, {2, 0, 96, 37, 2},
        {2, -160, 0, 37, 2}, {5, 0x100, 0x100, 255, 0}, {0xC2, 0, 1, 37, 2},
    };
    for (const Case& c : cases) {
        machine.poke8(kRavikData + kForcedMovement, c.direction);
        machine.poke16(kRavikData + kVelocityX, static_cast<uint16_t>(c.vx));
        machine.poke16(kRavikData + kVelocityY, static_cast<uint16_t>(c.vy));
        const size_t v = shake_vertical->calls.size(), h = shake_horizontal->calls.size();
        EXPECT_EQ(run(kRavikBlazedashing), c.want) << int(c.direction) << " " << c.vx << " " << c.vy;
        EXPECT_EQ(shake_vertical->calls.size() - v, c.shake == 1 ? 1u : 0u);
        EXPECT_EQ(shake_horizontal->calls.size() - h, c.shake == 2 ? 1u : 0u);
        StubRecord* shake = c.shake == 1 ? shake_vertical : shake_horizontal;
        if (c.shake) {
            EXPECT_EQ(shake->calls.back().r[0], 30u);
            EXPECT_EQ(shake->calls.back().r[1], 1u);
        }
        EXPECT_EQ(field16(kVelocityX), static_cast<uint16_t>(c.vx));
    }
}

TEST_F(BlazedashTest, FlightAnimationHoldsItsLastFrameAndThePauseEndsInTheAir) {
    body_table(kBlazeTableWord, {1, 2});
    body_table(kBlazeAfterTableWord, {1, 1});
    set_animation(2, 1);
    EXPECT_EQ(run(kRavikBlazedashingGfx), 255);
    EXPECT_EQ(field8(kAnimFrame), 1);
    EXPECT_EQ(field8(kAnimCounter), 0);
    set_animation(1, 0);
    EXPECT_EQ(run(kRavikDelayAfterBlazedashingGfx), 255);
    set_animation(1, 1);
    EXPECT_EQ(run(kRavikDelayAfterBlazedashingGfx), 254);
}

class SpinFormsTest : public PosesTest {
  protected:
    uint32_t groups() const override { return kSpinGroup; }
    // One frame: the counter advances, then the routine runs; returns the sounds it played.
    std::vector<uint32_t> frame(uint32_t entry) {
        machine.poke8(kRavikData + kAnimCounter, static_cast<uint8_t>(field8(kAnimCounter) + 1));
        const size_t before = sound->calls.size();
        EXPECT_EQ(run(entry), 255);
        std::vector<uint32_t> heard;
        for (size_t n = before; n < sound->calls.size(); ++n)
            heard.push_back(sound->calls[n].r[0]);
        return heard;
    }
};

TEST_F(SpinFormsTest, SpaceJumpPlaysItsSoundOnEverySecondCycleStart) {
    body_table(kSpaceTableWord, {2, 1});
    for (uint8_t liquid : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
        set_liquid(liquid);
        set_animation(0, 0);
        machine.poke8(kRavikData + kStanding, 0x5A);
        machine.poke8(kRavikData + kShooting, 0xA5);
        machine.poke8(kToggleRecord + 3, 0xFE);
        const uint32_t cycle = liquid ? 6 : 3;
        std::vector<int> starts;
        for (uint32_t f = 0; f < 4 * cycle; ++f) {
            const std::vector<uint32_t> heard = frame(kRavikSpaceJumpingGfx);
            if (!heard.empty()) {
                starts.push_back(static_cast<int>(f));
                EXPECT_EQ(heard, std::vector<uint32_t>{liquid == 1 ? 148u : 111u});
            }
        }
        EXPECT_EQ(starts, (std::vector<int>{0, static_cast<int>(2 * cycle)}));
        EXPECT_EQ(machine.peek8(kToggleRecord + 3), 0x02); // four cycle starts, wrapping
    }
}

TEST_F(SpinFormsTest, VortexPlaysEveryCycleAndStepsItsEffectOnItsOwnClock) {
    body_table(kVortexTableWord, {1});
    effect_table(kVortexEffectTableWord, {2, 3});
    set_liquid(0);
    set_animation(0, 0);
    machine.poke8(kRavikAnimationInfo + kInfoCounter, 0);
    machine.poke8(kRavikAnimationInfo + kInfoFrame, 0);
    uint8_t effect_counter = 0, effect_frame = 0;
    const uint8_t durations[] = {2, 3};
    for (int f = 0; f < 12; ++f) {
        EXPECT_EQ(frame(kRavikVortexAttackingGfx), std::vector<uint32_t>{112u}) << f;
        if (++effect_counter >= durations[effect_frame]) {
            effect_counter = 0;
            effect_frame = effect_frame == 1 ? 0 : 1;
        }
        EXPECT_EQ(machine.peek8(kRavikAnimationInfo + kInfoFrame), effect_frame) << f;
        EXPECT_EQ(machine.peek8(kRavikAnimationInfo + kInfoCounter), effect_counter) << f;
        EXPECT_EQ(field8(kAnimFrame), 0);
    }
}

TEST_F(SpinFormsTest, ADurationOf128OrMoreLosesItsTopBitInLiquid) {
    body_table(kVortexTableWord, {130, 1});
    effect_table(kVortexEffectTableWord, {9});
    set_liquid(1);
    set_animation(3, 0); // 130 doubled keeps 8 bits: 4
    EXPECT_EQ(run(kRavikVortexAttackingGfx), 255);
    EXPECT_EQ(field8(kAnimFrame), 0);
    set_animation(4, 0);
    EXPECT_EQ(run(kRavikVortexAttackingGfx), 255);
    EXPECT_EQ(field8(kAnimFrame), 1);
    EXPECT_TRUE(sound->calls.empty()); // the cycle-start test never held
}

// Blazedash: the wind-up with the opposite direction held asks for a turn; the flight runs until
// a wall stops it, then the pause ends in the mid-air request.
TEST_F(BlazedashTest, BlazedashWindUpFlightAndPause) {
    body_table(kBlazeBeforeTableWord, {3});
    body_table(kBlazeTableWord, {2, 2});
    body_table(kBlazeAfterTableWord, {4});
    const std::map<uint8_t, PoseRoutines> table = {
        {35, {0, kRavikDelayBeforeBlazedashingGfx}},
        {36, {kRavikBlazedashing, kRavikBlazedashingGfx}},
        {37, {0, kRavikDelayAfterBlazedashingGfx}},
    };
    change_pose(35);
    machine.poke16(kRavikData + kDirection, kRight);
    machine.poke8(kRavikData + kTurnRequest, 0);
    set_input(kLeft, 0);
    std::vector<uint8_t> results;
    for (int f = 0; f < 40; ++f) {
        const uint8_t result = pose_frame(table);
        if (result == 36) {
            // The launch set-up: the turn applied, then the sideways flight.
            EXPECT_EQ(field8(kTurnRequest), 1);
            machine.poke16(kRavikData + kDirection, kLeft);
            machine.poke8(kRavikData + kForcedMovement, 1);
            machine.poke16(kRavikData + kVelocityX, static_cast<uint16_t>(-192));
        }
        if (f == 12) machine.poke16(kRavikData + kVelocityX, 0); // a wall
        if (result != 255) results.push_back(result);
        if (result == 254) break;
    }
    EXPECT_EQ(results, (std::vector<uint8_t>{36, 37, 254}));
    EXPECT_EQ(machine.peek8(kBlazeSparkRecord + 4), 2);
    EXPECT_EQ(shake_horizontal->calls.size(), 1u);
    EXPECT_TRUE(shake_vertical->calls.empty());
}

} // namespace
} // namespace tovaquarn::test
