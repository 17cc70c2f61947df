// Slope velocity (against a naive model of the climb and the flat limit) and x acceleration.
#include "game/player_physics/physics_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint16_t kLowerBound = 0xFF5E; // -162: distinct from -160, so the word's use shows

class HorizontalTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        cart.word(kSlopeLowerBoundWord, 0x7A5B0000u | kLowerBound, "slope lower bound");
    }
    int32_t slope_velocity(uint16_t direction, uint16_t slope, int16_t v) {
        machine.poke16(kRavikData + kRavikDirection, direction);
        machine.poke16(kRavikData + kRavikSlope, slope);
        machine.poke16(kRavikData + kRavikVelocityX, static_cast<uint16_t>(v));
        const CallResult r = call_routine(kRavikChangeVelocityOnSlope);
        EXPECT_TRUE(r.returned);
        EXPECT_EQ(machine.peek16(kRavikData + kRavikVelocityX), static_cast<uint16_t>(v)); // nothing written
        return static_cast<int32_t>(r.r(0));
    }
};

// The model: climbing (facing the rising side) scales by 3/5 or 4/5 truncated toward zero;
// otherwise the velocity is limited to 160 above and to the cartridge's bound below -160.
int32_t model(uint16_t direction, uint16_t slope, int16_t v) {
    if (direction & slope) return static_cast<int16_t>((v * ((slope & 1) ? 3 : 4)) / 5);
    if (v > 160) return 160;
    if (v < -160) return static_cast<int16_t>(kLowerBound);
    return v;
}

TEST_F(HorizontalTest, SlopeVelocityCases) {
    struct Case {
        uint16_t direction, slope;
        int16_t v;
        int32_t expected;
    };
    const Case cases[] = {
        {0x10, 0x11, 100, 60},
        {0x10, 0x12, 100, 80},
        {0x10, 0x21, 100, 100},
        {0x10, 0x11, 300, 180},
        {0x10, 0x11, -7, -4},
        {0x10, 0, 200, 160},
        {0x10, 0, 160, 160},
        {0x10, 0, -160, -160},
        {0x20, 0, -161, -162},
        {0x20, 0x22, -300, -240},
        {0x20, 0x12, -300, -162},
        {0x10, 0x11, 32767, static_cast<int16_t>((32767 * 3) / 5)},
        {0x20, 0x21, -32768, (-32768 * 3) / 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.slope << " " << c.v);
        EXPECT_EQ(c.expected, model(c.direction, c.slope, c.v));
        EXPECT_EQ(slope_velocity(c.direction, c.slope, c.v), c.expected);
    }
}

TEST_F(HorizontalTest, SlopeVelocityMatchesTheModelOverASweep) {
    unwind_sweep = false; // the cases above sweep every call; this one covers the value range
    for (uint16_t direction : {0x10, 0x20})
        for (uint16_t slope : {0x00, 0x11, 0x12, 0x21, 0x22})
            for (int32_t v = -32768; v < 32768; v += 997) {
                const int16_t s = static_cast<int16_t>(v);
                ASSERT_EQ(slope_velocity(direction, slope, s), model(direction, slope, s))
                    << direction << " " << slope << " " << v;
            }
}

TEST_F(HorizontalTest, ApplyXAccelerationCases) {
    struct Case {
        uint16_t direction;
        int16_t v;
        uint32_t a, cap;
        int16_t after;
    };
    const Case cases[] = {
        {0x10, 90, 8, 96, 96},
        {0x20, -90, 8, 96, -96},
        {0x10, -50, 6, 96, -44},
        {0x20, 50, 6, 96, 44},
        {0x10, 10, 0xFFFF0008, 0x7FFF0060, 18}, // only the low halves count
        {0x10, 10, 8, 0xFFFF, -1},              // a cap above 32767 is negative
        {0x30, 0, 4, 24, 4},
        {0x8020, 0, 4, 24, -4},
        {0x10, 32767, 1, 32767, -32768}, // the sum wraps in 16 bits before the cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.v << " " << c.a << " " << c.cap);
        machine.poke16(kRavikData + kRavikDirection, c.direction);
        machine.poke16(kRavikData + kRavikVelocityX, static_cast<uint16_t>(c.v));
        set_args({c.a, c.cap});
        ASSERT_TRUE(call_routine(kRavikApplyXAcceleration).returned);
        EXPECT_EQ(static_cast<int16_t>(machine.peek16(kRavikData + kRavikVelocityX)), c.after);
    }
}

} // namespace
} // namespace tovaquarn::test
