// Rotation toward a target: the direction choice at its thresholds and the turn against a model
// written from the window words.
#include "helpers_fixture.h"

namespace tovaquarn::test::helpers {
namespace {

struct Window {
    uint32_t d, word;
};
const Window kWindows[] = {{0, 0x08011804},   {32, 0x0801182C},  {64, 0x0801185C}, {96, 0x0801188C},
                           {128, 0x080118BC}, {160, 0x080118DC}, {224, 0x08011914}};

// The upper half of each window word places the window next to its direction.
uint32_t upper_half(uint32_t d) {
    return d <= 96 ? (0x10000 - (d + 1)) & 0xFFFF : (0x10000 - (d - 127)) & 0xFFFF;
}

class RotationTest : public HelpersTest {
  protected:
    void SetUp() override {
        HelpersTest::SetUp();
        uint32_t low = 0x1357;
        for (const Window& w : kWindows)
            cart.word(w.word, upper_half(w.d) << 16 | low++, "window");
    }
    uint32_t turn(uint32_t angle, uint32_t ty, uint32_t tx, uint32_t sy, uint32_t sx) {
        set_args({angle, ty, tx, sy});
        return call_routine(kRotateTowardsTarget, true, {sx}).r(0);
    }
};

// Model of the turn for direction d.
uint32_t model_turn(uint32_t a, uint32_t d) {
    const uint32_t v = (a + upper_half(d)) & 0xFFFF;
    const int32_t sa = static_cast<int16_t>(a);
    uint32_t out = a;
    if (d <= 96) {
        if (v <= 126)
            out = a - 2;
        else if (d == 0 ? sa > 127 : ((a - d) & 0xFFFF) > 127)
            out = a + 2;
    } else if (d == 128) {
        if (v <= 126)
            out = a + 2;
        else if (sa > 128)
            out = a - 2;
    } else {
        if (v <= 126)
            out = a + 2;
        else if (v != 127)
            out = a - 2;
    }
    return out & 0xFF;
}

TEST_F(RotationTest, DirectionThresholds) {
    // Angle 0x40 + 200 away from each direction's window shows the chosen direction through the turn.
    struct Case {
        int32_t dy, dx; // target minus sprite
        uint32_t d;
    };
    const Case cases[] = {
        {0, 0, 64},      {0, 63, 64},   {0, 64, 0},      {0, -64, 128}, {0, -63, 64},
        {500, 0, 64},    {-1, 10, 0},   {-64, 100, 224}, {-63, 100, 0}, {64, -100, 96},
        {63, -100, 128}, {64, 100, 32}, {-64, 0, 160},   {-63, 0, 128}, {-1, -1, 128},
    };
    const uint32_t sx = 0x4000, sy = 0x3000;
    for (const Case& c : cases) {
        for (uint32_t a : {0u, 2u, 33u, 64u, 100u, 127u, 128u, 129u, 130u, 161u, 200u, 224u, 254u, 255u}) {
            const uint32_t tx = (sx + static_cast<uint32_t>(c.dx)) & 0xFFFF;
            const uint32_t ty = (sy + static_cast<uint32_t>(c.dy)) & 0xFFFF;
            EXPECT_EQ(turn(a | 0xABCD0000, ty, tx, sy, sx | 0xFFFF0000), model_turn(a, c.d))
                << "dy " << c.dy << " dx " << c.dx << " angle " << a;
        }
    }
}

TEST_F(RotationTest, SignedPositionsAndWrap) {
    // A target x of 0x8000 lies left of a sprite at 0x7000 (signed), level: direction 128.
    EXPECT_EQ(turn(0, 0x1000, 0x8000, 0x1000, 0x7000), model_turn(0, 128));
    EXPECT_EQ(turn(254, 0x1000, 0x8000, 0x1000, 0x7000), model_turn(254, 128));
    EXPECT_EQ(turn(0, 0x0F00, 0x2000, 0x1000, 0x1000), 254u) << "turning down from 0 wraps";
}

} // namespace
} // namespace tovaquarn::test::helpers
