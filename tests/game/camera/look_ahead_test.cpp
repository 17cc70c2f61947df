// The look-ahead horizontal camera: base and base step, the look direction with the turning pose,
// the look-ahead target with its edges and clamps, the drift, and the screen's bounds.
#include <gtest/gtest.h>

#include "camera_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint16_t kWidth = 40; // blocks: room right edge 2560 - 128 = 2432; highest screen x 1472

class LookAheadTest : public CameraTest {
  protected:
    void SetUp() override {
        CameraTest::SetUp();
        const auto w = [this](uint32_t address, uint32_t value) { cart.word(address, value); };
        for (uint32_t a : {0x0806A0F4u, 0x0806A1DCu, 0x0806A21Cu, 0x0806A2E0u}) w(a, cvar::kPadding);
        for (uint32_t a : {0x0806A110u, 0x0806A1D8u, 0x0806A218u, 0x0806A2E4u}) w(a, cvar::kBackgroundsData);
        for (uint32_t a : {0x0806A138u, 0x0806A170u, 0x0806A2DCu}) w(a, cvar::kCamera);
        for (uint32_t a : {0x0806A254u, 0x0806A2ECu}) w(a, cvar::kBg1X);
        w(0x0806A174, cvar::kRavikData);
        w(0x0806A114, static_cast<uint32_t>(-480)); // base edge
        w(0x0806A134, static_cast<uint32_t>(-480)); // base view
        w(0x0806A1E0, static_cast<uint32_t>(-480)); // look-ahead limit, facing right
        w(0x0806A220, static_cast<uint32_t>(-480)); // facing left
        w(0x0806A234, static_cast<uint32_t>(-960)); // target clamp: the highest screen x
        w(0x0806A2E8, static_cast<uint32_t>(-960)); // target limit
        w(0x0806A2F0, static_cast<uint32_t>(-480)); // screen edge, added twice
        machine.poke16(cvar::kBackgroundsData + 12, kWidth);
    }
    void face(uint16_t direction, uint8_t pose = 0) {
        machine.poke16(cvar::kRavikData + 18, direction);
        machine.poke8(cvar::kRavikData + 1, pose);
    }
    // One frame of the three routines for followed x `x`.
    void frame(uint16_t x) {
        machine.poke16(cvar::kPoint, x);
        set_args({cvar::kPoint});
        call_routine(cam::kScrollFrontWideComputeBase);
        set_args({cvar::kPoint});
        call_routine(cam::kScrollFrontWideComputeTarget);
        call_routine(cam::kScrollFrontWideApplyVelocity);
    }
    uint16_t look_target() { return machine.peek16(cvar::kCamera + 12); }
    int8_t velocity() { return static_cast<int8_t>(machine.peek8(cvar::kCamera + 6)); }
    int8_t drift() { return static_cast<int8_t>(machine.peek8(cvar::kCamera + 10)); }
    uint16_t screen() { return machine.peek16(cvar::kBg1X); }
};

TEST_F(LookAheadTest, StandingStillFacingRightSettlesTwoBlocksAhead) {
    face(0x10);
    machine.poke16(cvar::kCamera + 2, 520); // previous base
    machine.poke16(cvar::kBg1X, 520);
    for (int f = 0; f < 32; ++f) {
        frame(1000); // base 520, target 648
        EXPECT_EQ(look_target(), 648);
        EXPECT_EQ(velocity(), 0);
        EXPECT_EQ(screen(), std::min(520 + 4 * (f + 1), 648));
    }
    frame(1000);
    EXPECT_EQ(drift(), 0) << "on target: no drift";
    EXPECT_EQ(screen(), 648);
}

TEST_F(LookAheadTest, LookDirectionAndTarget) {
    struct Case {
        const char* what;
        uint16_t direction;
        uint8_t pose;
        uint16_t x;
        uint16_t target;
        uint8_t look, previous_look; // previous_look 0xEE: untouched
    };
    const Case cases[] = {
        {"facing right", 0x10, 0, 1000, 648, 1, 0xEE},
        {"facing left", 0x20, 0, 1000, 392, 2, 0xEE},
        {"both bits: right", 0x30, 0, 1000, 648, 1, 0xEE},
        {"neither bit: the base", 0x00, 0, 1000, 520, 0, 0xEE},
        {"turning pose reverses right", 0x10, 38, 1000, 392, 2, 2},
        {"turning pose with no bit", 0x00, 38, 1000, 520, 0, 0},
        {"x at L + 480: the base", 0x10, 0, 608, 128, 1, 0xEE},
        {"x at the look-ahead limit: the base", 0x10, 0, 1952, 1472, 1, 0xEE},
        {"base + 128 above the clamp", 0x10, 0, 1900, 1472, 1, 0xEE},
        {"base - 128 below L", 0x20, 0, 650, 128, 2, 0xEE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        face(c.direction, c.pose);
        machine.poke8(cvar::kCamera + 9, 0xEE);
        machine.poke16(cvar::kPoint, c.x);
        set_args({cvar::kPoint});
        call_routine(cam::kScrollFrontWideComputeBase);
        set_args({cvar::kPoint});
        call_routine(cam::kScrollFrontWideComputeTarget);
        EXPECT_EQ(look_target(), c.target);
        EXPECT_EQ(machine.peek8(cvar::kCamera + 8), c.look);
        EXPECT_EQ(machine.peek8(cvar::kCamera + 9), c.previous_look);
    }
}

TEST_F(LookAheadTest, BaseStepAndScreenBounds) {
    face(0);
    // A jump of the followed x: the base step is limited to 48.
    machine.poke16(cvar::kCamera + 2, 128);
    machine.poke16(cvar::kBg1X, 128);
    frame(1500); // base 1020
    EXPECT_EQ(machine.peek16(cvar::kCamera), 1020);
    EXPECT_EQ(machine.peek16(cvar::kCamera + 2), 1020);
    EXPECT_EQ(velocity(), 48);
    EXPECT_EQ(drift(), 4);
    EXPECT_EQ(screen(), 180);
    // Below L: the screen stops at L and both steps are 0.
    machine.poke16(cvar::kCamera + 2, 170);
    machine.poke16(cvar::kBg1X, 140);
    frame(608); // base 128: step -42, drift -4
    EXPECT_EQ(screen(), 128);
    EXPECT_EQ(velocity(), 0);
    EXPECT_EQ(drift(), 0);
    // Above the highest screen x.
    machine.poke16(cvar::kCamera + 2, 1440);
    machine.poke16(cvar::kBg1X, 1470);
    frame(2500); // base 1472: step 32
    EXPECT_EQ(screen(), 1472);
    EXPECT_EQ(velocity(), 0);
    EXPECT_EQ(drift(), 0);
}

} // namespace
} // namespace tovaquarn::test
