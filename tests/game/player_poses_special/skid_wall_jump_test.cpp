// Skidding and the wall jump, against naive models of their rules written as plain ifs.
#include "game/player_poses_special/poses_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint16_t kA = 0x001, kRight = 0x010, kLeft = 0x020, kUp = 0x040, kDown = 0x080;

struct Skid {
    uint8_t result;
    int16_t velocity;
    bool jump, charge;
};
Skid skid_model(uint16_t held, uint16_t changed, uint16_t direction, int16_t velocity) {
    if (changed & kA) return {254, velocity, true, false};
    if (held & direction) return {3, velocity, false, false};
    if ((held & 0xF0) == kDown) return {7, velocity, false, true};
    if (direction & kRight) {
        const int16_t v = static_cast<int16_t>(velocity - 10);
        return {static_cast<uint8_t>(v > 0 ? 255 : 0), v, false, false};
    }
    const int16_t v = static_cast<int16_t>(velocity + 10);
    return {static_cast<uint8_t>(v < 0 ? 255 : 0), v, false, false};
}

class SkidTest : public PosesTest {
  protected:
    uint32_t groups() const override { return kSkidGroup; }
};

TEST_F(SkidTest, EveryInputAndVelocityMatchesTheModel) {
    const uint16_t inputs[] = {0, kDown, kDown | kLeft, kDown | kRight, kDown | kUp, kRight, kLeft, kUp};
    const int16_t velocities[] = {160, 11, 10, 9, 0, -5, -160, -11, -10, -9, 0x7FFF};
    for (uint16_t direction : {kRight, kLeft})
        for (uint16_t held : inputs)
            for (uint16_t changed : {uint16_t{0}, kA, kDown})
                for (int16_t v : velocities) {
                    SCOPED_TRACE(::testing::Message() << "dir " << direction << " held " << held
                                                      << " changed " << changed << " v " << v);
                    set_input(held, changed);
                    machine.poke16(kRavikData + kDirection, direction);
                    machine.poke16(kRavikData + kVelocityX, static_cast<uint16_t>(v));
                    machine.poke8(kRavikData + kForcedMovement, 0xC5);
                    machine.poke8(kSkidSparkRecord + 4, 0xC5);
                    const Skid want = skid_model(held, changed, direction, v);
                    EXPECT_EQ(run(kRavikSkidding), want.result);
                    EXPECT_EQ(static_cast<int16_t>(field16(kVelocityX)), want.velocity);
                    EXPECT_EQ(field8(kForcedMovement), want.jump ? 1 : 0xC5);
                    EXPECT_EQ(machine.peek8(kSkidSparkRecord + 4), want.charge ? 180 : 0xC5);
                }
}

TEST_F(SkidTest, AFullSpeedSkidLastsSixteenFrames) {
    set_input(0, 0);
    machine.poke16(kRavikData + kDirection, kRight);
    machine.poke16(kRavikData + kVelocityX, 160);
    int frames = 0;
    while (run(kRavikSkidding) == 255)
        ++frames;
    EXPECT_EQ(frames + 1, 16);
    EXPECT_EQ(field16(kVelocityX), 0);
}

struct WallJump {
    uint8_t result;
    bool accelerate, aim;
    uint8_t pose;
    int16_t rise;
    uint8_t forced;
};
WallJump wall_jump_model(uint16_t held, uint16_t direction, int16_t vx, int16_t rise, bool shooting,
                         bool water, int16_t cap) {
    WallJump w{255, false, false, 22, rise, 0xC5};
    w.accelerate = (direction & kRight) ? vx < cap : vx + cap > 0;
    if (shooting) return {254, w.accelerate, false, 22, rise, 0};
    if (rise <= 0 && !(held & 0x30) && (held & 0xC0)) return {254, w.accelerate, false, 22, rise, 0};
    w.aim = true;
    if (water) w.pose = 11;
    if (!(held & kA)) {
        if (rise > 0) w.rise = 0;
        w.pose = 11;
    } else if (rise <= 0 && (held & (direction ^ 0x30))) {
        w.pose = 11;
    }
    return w;
}

class WallJumpTest : public PosesTest {};

TEST_F(WallJumpTest, EveryCaseMatchesTheModel) {
    machine.poke16(kRavikPhysics + kAirAcceleration, 8);
    machine.poke16(kRavikPhysics + kAirSpeedCap, 48);
    const uint16_t inputs[] = {0,          kA,          kA | kUp,           kUp, kDown, kA | kRight,
                               kA | kLeft, kUp | kLeft, kA | kDown | kRight};
    for (uint16_t direction : {kRight, kLeft})
        for (uint16_t held : inputs)
            for (int16_t rise : {int16_t{170}, int16_t{1}, int16_t{0}, int16_t{-40}})
                for (int16_t vx : {int16_t{64}, int16_t{48}, int16_t{20}, int16_t{-48}, int16_t{-64}})
                    for (int flags = 0; flags < 4; ++flags) {
                        const bool shooting = flags & 1, water = flags & 2;
                        SCOPED_TRACE(::testing::Message()
                                     << "dir " << direction << " held " << held << " rise " << rise << " vx "
                                     << vx << " flags " << flags);
                        set_input(held, 0);
                        set_liquid(water ? 1 : 0);
                        machine.poke16(kRavikData + kDirection, direction);
                        machine.poke16(kRavikData + kVelocityX, static_cast<uint16_t>(vx));
                        machine.poke16(kRavikData + kVelocityY, static_cast<uint16_t>(rise));
                        machine.poke8(kRavikData + kShooting, shooting ? 0x80 : 0);
                        machine.poke8(kRavikData + kPose, 22);
                        machine.poke8(kRavikData + kForcedMovement, 0xC5);
                        const size_t accelerations = accelerate->calls.size();
                        const size_t aims = aim_mid_air->calls.size();
                        const WallJump want = wall_jump_model(held, direction, vx, rise, shooting, water, 48);
                        EXPECT_EQ(run(kRavikWallJumping), want.result);
                        EXPECT_EQ(accelerate->calls.size() - accelerations, want.accelerate ? 1u : 0u);
                        if (want.accelerate) {
                            EXPECT_EQ(accelerate->calls.back().r[0], 8u);
                            EXPECT_EQ(accelerate->calls.back().r[1], 48u);
                        }
                        EXPECT_EQ(aim_mid_air->calls.size() - aims, want.aim ? 1u : 0u);
                        EXPECT_EQ(field8(kPose), want.pose);
                        EXPECT_EQ(static_cast<int16_t>(field16(kVelocityY)), want.rise);
                        EXPECT_EQ(field8(kForcedMovement), want.forced);
                    }
}

TEST_F(WallJumpTest, TheCapAndAccelerationAreReadAsSignedHalfwords) {
    machine.poke16(kRavikPhysics + kAirAcceleration, 0xFFFC); // -4
    machine.poke16(kRavikPhysics + kAirSpeedCap, 24);
    machine.poke16(kRavikData + kDirection, kLeft);
    machine.poke16(kRavikData + kVelocityX, static_cast<uint16_t>(-23));
    set_input(kA, 0);
    machine.poke16(kRavikData + kVelocityY, 50);
    EXPECT_EQ(run(kRavikWallJumping), 255);
    ASSERT_EQ(accelerate->calls.size(), 1u);
    EXPECT_EQ(accelerate->calls[0].r[0], 0xFFFFFFFCu);
    EXPECT_EQ(accelerate->calls[0].r[1], 24u);
}

} // namespace
} // namespace tovaquarn::test
