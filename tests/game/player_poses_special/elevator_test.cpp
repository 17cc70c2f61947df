// The elevator ride: the stops at both ends against a model over a shaft of stop blocks, and the
// ride, arrival and second animations over whole rides.
#include "game/player_poses_special/poses_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint16_t kUpRide = 0x40, kDownRide = 0x80;

// The shaft: top-stop blocks in rows 8 and 9, bottom-stop blocks in rows 20 and 21.
uint32_t shaft_kind(uint32_t y, uint32_t) {
    const uint32_t row = (y & 0xFFFF) / 64;
    if (row == 8 || row == 9) return 1;
    if (row == 20 || row == 21) return 2;
    return 0;
}

class ElevatorTest : public PosesTest {
  protected:
    uint32_t groups() const override { return kElevatorGroup; }
    void SetUp() override {
        PosesTest::SetUp();
        kind = shaft_kind;
    }
};

TEST_F(ElevatorTest, StopsMatchTheModelForEveryHeightAndDirection) {
    for (uint16_t ride : {kUpRide, kDownRide, uint16_t{kUpRide | kDownRide}, uint16_t{0}})
        for (int16_t velocity : {int16_t{4}, int16_t{0}, int16_t{-4}})
            for (uint32_t y = 0x1F0; y < 0x590; y += 7) {
                SCOPED_TRACE(::testing::Message() << "ride " << ride << " v " << velocity << " y " << y);
                machine.poke16(kRavikData + kVertical, ride);
                machine.poke16(kRavikData + kVelocityY, static_cast<uint16_t>(velocity));
                machine.poke16(kRavikData + kY, static_cast<uint16_t>(y));
                machine.poke16(kRavikData + kX, 0x8123);
                set_animation(0xC5, 2);
                const size_t stops = sound_stop->calls.size();
                // Model: the up stop when the feet are in the top 10 units of the topmost top-stop
                // block; the down stop when 8 units below the feet is a bottom-stop block.
                int32_t arrive = -1;
                if ((ride & kUpRide) && velocity > 0) {
                    if (shaft_kind(y, 0) == 1 && shaft_kind(y - 10, 0) != 1) arrive = (y & 0xFFC0) - 1;
                } else if ((ride & kDownRide) && velocity < 0) {
                    if (shaft_kind(y + 8, 0) == 2) arrive = y | 63;
                }
                EXPECT_EQ(run(kRavikUsingElevator), 255);
                if (arrive >= 0) {
                    EXPECT_EQ(field16(kY), arrive);
                    EXPECT_EQ(field8(kAnimFrame), 4);
                    EXPECT_EQ(field8(kAnimCounter), 0);
                    EXPECT_EQ(field16(kVelocityY), 0);
                    ASSERT_EQ(sound_stop->calls.size(), stops + 1);
                    EXPECT_EQ(sound_stop->calls.back().r[0], 252u);
                } else {
                    EXPECT_EQ(field16(kY), y);
                    EXPECT_EQ(field8(kAnimFrame), 2);
                    EXPECT_EQ(sound_stop->calls.size(), stops);
                }
            }
}

TEST_F(ElevatorTest, ProbesTheFeetThenTenUnitsAbove) {
    machine.poke16(kRavikData + kVertical, kUpRide);
    machine.poke16(kRavikData + kVelocityY, 4);
    machine.poke16(kRavikData + kY, 0x0005); // the probe above wraps in 16 bits
    machine.poke16(kRavikData + kX, 0x9876);
    run(kRavikUsingElevator);
    ASSERT_EQ(affecting->calls.size(), 2u);
    EXPECT_EQ(affecting->calls[0].r[0], 0x0005u);
    EXPECT_EQ(affecting->calls[0].r[1], 0x9876u);
    EXPECT_EQ(affecting->calls[1].r[0], 0xFFFBu);
    EXPECT_EQ(affecting->calls[1].r[1], 0x9876u);
}

TEST_F(ElevatorTest, ADownStopFromTheTextsExample) {
    kind = [](uint32_t y, uint32_t) { return (y & 0xFFFF) / 64 == 0x10 ? 2u : 0u; };
    machine.poke16(kRavikData + kVertical, kDownRide);
    machine.poke16(kRavikData + kVelocityY, 0xFFF0);
    machine.poke16(kRavikData + kY, 0x0405);
    run(kRavikUsingElevator);
    EXPECT_EQ(field16(kY), 0x043F);
    EXPECT_EQ(affecting->calls.at(0).r[0], 0x040Du);
}

// A whole ride: the ride frames 0-3 then 3 held; the handler's arrival at frame 4; the arrival
// frames play once and end in 57; the second animation loops on every call.
TEST_F(ElevatorTest, RideArrivalAndSecondAnimationOverWholeRide) {
    const std::vector<uint8_t> body = {2, 3, 1, 4, 2, 5};
    const std::vector<uint8_t> effect = {3, 1, 2};
    body_table(kElevatorTableWord, {2, 3, 1, 4, 2, 5});
    effect_table(kElevatorEffectTableWord, {3, 1, 2});
    set_animation(0, 0);
    machine.poke8(kRavikAnimationInfo + kInfoCounter, 0);
    machine.poke8(kRavikAnimationInfo + kInfoFrame, 0);
    uint8_t counter = 0, frame = 0, effect_counter = 0, effect_frame = 0;
    for (int f = 1; f <= 60; ++f) {
        SCOPED_TRACE(f);
        if (f == 30) { // the handler's arrival
            frame = 4;
            counter = 0;
            set_animation(0, 4);
        }
        counter = static_cast<uint8_t>(counter + 1);
        machine.poke8(kRavikData + kAnimCounter, counter);
        // Model.
        uint8_t want = 255;
        effect_counter = static_cast<uint8_t>(effect_counter + 1);
        if (effect_counter >= effect[effect_frame]) {
            effect_counter = 0;
            effect_frame =
                static_cast<uint8_t>(size_t(effect_frame) + 1 == effect.size() ? 0 : effect_frame + 1);
        }
        if (counter >= body[frame]) {
            counter = 0;
            if (frame + 1 == 4) {
            } else if (frame + 1 == static_cast<int>(body.size())) {
                frame = static_cast<uint8_t>(frame + 1);
                want = 57;
            } else {
                frame = static_cast<uint8_t>(frame + 1);
            }
        }
        EXPECT_EQ(run(kRavikUsingElevatorGfx), want);
        EXPECT_EQ(field8(kAnimFrame), frame);
        EXPECT_EQ(field8(kAnimCounter), counter);
        EXPECT_EQ(machine.peek8(kRavikAnimationInfo + kInfoFrame), effect_frame);
        EXPECT_EQ(machine.peek8(kRavikAnimationInfo + kInfoCounter), effect_counter);
        if (want == 57) {
            EXPECT_GT(f, 30);
            break;
        }
    }
    EXPECT_EQ(field8(kAnimFrame), 6);
}

// Elevator: a ride up from the bottom stop climbs one unit in four per frame (unscaled velocity),
// stops in the top stop block and ends facing the foreground after the arrival frames.
TEST_F(ElevatorTest, ElevatorRideUpArrivesAndFacesTheForeground) {
    body_table(kElevatorTableWord, {1, 1, 1, 1, 2, 2});
    effect_table(kElevatorEffectTableWord, {1});
    kind = [](uint32_t y, uint32_t) {
        return (y & 0xFFFF) / 64 == 4 ? 1u : (y & 0xFFFF) / 64 == 12 ? 2u : 0u;
    };
    const std::map<uint8_t, PoseRoutines> table = {{23, {kRavikUsingElevator, kRavikUsingElevatorGfx}}};
    change_pose(23);
    machine.poke16(kRavikData + kVertical, 0x40);
    machine.poke16(kRavikData + kVelocityY, 4);
    machine.poke16(kRavikData + kY, 12 * 64 + 30);
    uint8_t result = 255;
    int frames = 0;
    for (; frames < 200 && result == 255; ++frames) {
        result = pose_frame(table);
        // The velocity step of this pose: y minus the velocity, unscaled.
        if (result == 255)
            machine.poke16(kRavikData + kY, static_cast<uint16_t>(field16(kY) - field16(kVelocityY)));
    }
    EXPECT_EQ(result, 57);
    EXPECT_EQ(field16(kY), 4 * 64 - 1);
    ASSERT_EQ(sound_stop->calls.size(), 1u);
    EXPECT_EQ(sound_stop->calls[0].r[0], 252u);
}

} // namespace
} // namespace tovaquarn::test
