// The working copy's animation step and on-screen test, against naive models.
#include "game/projectiles/projectiles_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kCameraY = 0x03000128, kCameraX = 0x03000124; // game addresses of the two words
constexpr uint32_t kAnimation = 0x08400000;

class AnimationTest : public ProjectileTest {
  protected:
    void animation(std::initializer_list<uint8_t> durations) {
        uint32_t i = 0;
        for (uint8_t d : durations) {
            cart.word(kAnimation + 8 * i, 0x08410000 + i);
            cart.byte(kAnimation + 8 * i + 4, d);
            ++i;
        }
    }
};

TEST_F(AnimationTest, EntriesShowForTheirDurationsAndTheEndMarkerLoops) {
    animation({3, 2, 0});
    put(kCurrentProjectile, {.status = 0x00, .animation = kAnimation, .frame = 0, .frame_timer = 0});
    std::vector<uint32_t> frames;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(call_routine(kProjectileUpdateAnimation).returned);
        frames.push_back(machine.peek16(kCurrentProjectile + kPrjFrame));
    }
    EXPECT_EQ(frames, (std::vector<uint32_t>{0, 0, 0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(machine.peek8(kCurrentProjectile + kPrjStatus), 0); // the status is not looked at
}

TEST_F(AnimationTest, ADurationOf255IsNeverLeft) {
    animation({255, 1, 0});
    put(kCurrentProjectile, {.status = 0x01, .animation = kAnimation, .frame = 0, .frame_timer = 254});
    for (uint8_t expected_timer : {255, 0, 1}) {
        ASSERT_TRUE(call_routine(kProjectileUpdateAnimation).returned);
        EXPECT_EQ(machine.peek8(kCurrentProjectile + kPrjFrameTimer), expected_timer);
        EXPECT_EQ(machine.peek16(kCurrentProjectile + kPrjFrame), 0);
    }
}

class OnScreenTest : public ProjectileTest {
  protected:
    void SetUp() override {
        ProjectileTest::SetUp();
        relocate_variable(kCameraY, 2, "camera y");
        relocate_variable(kCameraX, 2, "camera x");
        cart.word(kOnScreenCameraYWord, kCameraY, "camera y");
        cart.word(kOnScreenCameraXWord, kCameraX, "camera x");
    }
};

// The view test and the removal, as the rules state them, over plain integers.
uint8_t model_status(uint8_t status, uint32_t y, uint32_t x, uint32_t cam_y, uint32_t cam_x, uint32_t dy,
                     uint32_t dx, uint32_t type, uint32_t player_y, uint32_t player_x) {
    if (!(status & 1)) return status;
    auto w = [](int64_t v) { return uint32_t(((v % 65536) + 65536) % 65536); };
    const uint32_t py = w(y + 256), px = w(x + 256);
    const bool on = w(int64_t(cam_x) + 256 - 4 * dx) < px && px < w(cam_x + 256 + 960 + 4 * dx) &&
                    w(int64_t(cam_y) + 256 - 4 * dy) < py && py < w(cam_y + 256 + 640 + 4 * dy);
    if (on) return status | 2;
    status &= 0xFD;
    if (type > 15) return status;
    const uint32_t target_y = w(int64_t(player_y) - 72);
    const uint32_t ddy = y > target_y ? y - target_y : target_y - y;
    const uint32_t ddx = x > player_x ? x - player_x : player_x - x;
    return (ddy > 768 || ddx > 640) ? 0 : status;
}

TEST_F(OnScreenTest, EdgesRemovalAndTypesAgainstTheModel) {
    struct Case {
        uint8_t status;
        uint16_t y, x, cam_y, cam_x;
        uint8_t dy, dx, type;
        uint16_t player_y, player_x;
    };
    const uint16_t cy = 0x1200, cx = 0x2400;
    const Case cases[] = {
        {0x01, cy, cx + 100, cy, cx, 0, 0, 10, cy, cx},                              // on the top edge: off
        {0x01, uint16_t(cy + 1), cx + 100, cy, cx, 0, 0, 10, cy, cx},                // one below: on
        {0x85, uint16_t(cy + 10), cx, cy, cx, 0, 0, 10, cy, cx},                     // on the left edge: off
        {0x01, uint16_t(cy + 10), uint16_t(cx + 960 + 8), cy, cx, 0, 2, 10, cy, cx}, // right edge with margin
        {0x01, uint16_t(cy + 10), uint16_t(cx + 960 + 7), cy, cx, 0, 2, 10, cy, cx}, // one less: on
        {0x03, uint16_t(cy + 640 + 4 * 3), uint16_t(cx + 5), cy, cx, 3, 0, 10, cy, cx},
        {0x03, 0, 100, 0, 0, 64, 0, 10, 0, 100}, // biased: on at y 0
        {0x03, 0, 100, 0, 0, 65, 0, 10, 0, 100}, // margin beyond the bias: wraps, off
        {0x43, uint16_t(cy - 72 - 768 - 400 + 400), uint16_t(cx - 300), cy, cx, 0, 0, 10,
         uint16_t(cy + 768 + 72 - 768), cx},
        {0x03, uint16_t(0x3000 - 72 + 768), 0x5000, 0x0100, 0x0100, 0, 0, 10, 0x3000,
         0x5000}, // dy 768: stays
        {0x03, uint16_t(0x3000 - 72 + 769), 0x5000, 0x0100, 0x0100, 0, 0, 10, 0x3000,
         0x5000}, // dy 769: removed
        {0x03, 0x3000, uint16_t(0x5000 + 641), 0x0100, 0x0100, 0, 0, 15, uint16_t(0x3000 + 72),
         0x5000},                                                                          // dx 641
        {0x03, 0x3000, uint16_t(0x5000 + 9000), 0x0100, 0x0100, 0, 0, 16, 0x3000, 0x5000}, // a bomb stays
        {0x03, 0x3000, uint16_t(0x5000 + 9000), 0x0100, 0x0100, 0, 0, 18, 0x3000, 0x5000}, // a flake stays
        {0x00, 0x3000, 0x5000, 0x0100, 0x0100, 0, 0, 10, 0x3000, 0x9000},                  // dead: unchanged
        {0xFE, 0x3000, 0x5000, 0x0100, 0x0100, 0, 0, 10, 0x3000, 0x9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "," + std::to_string(c.x) + " type " + std::to_string(c.type));
        put(kCurrentProjectile,
            {.status = c.status, .y = c.y, .x = c.x, .type = c.type, .draw_y = c.dy, .draw_x = c.dx});
        machine.poke16(kCameraY, c.cam_y);
        machine.poke16(kCameraX, c.cam_x);
        machine.poke16(kRavikData + kRavikY, c.player_y);
        machine.poke16(kRavikData + kRavikX, c.player_x);
        const std::vector<uint8_t> before = bytes(kCurrentProjectile, kRecordSize);
        ASSERT_TRUE(call_routine(kProjectileCheckOnScreen).returned);
        std::vector<uint8_t> expected = before;
        expected[0] =
            model_status(c.status, c.y, c.x, c.cam_y, c.cam_x, c.dy, c.dx, c.type, c.player_y, c.player_x);
        EXPECT_EQ(bytes(kCurrentProjectile, kRecordSize), expected);
    }
}

TEST_F(OnScreenTest, PinnedOutcomes) {
    // dy exactly 768 stays, 769 is removed; a flake far away stays off screen.
    struct Case {
        uint16_t y;
        uint8_t type, status_after;
    };
    for (const Case c : {Case{uint16_t(0x3000 - 72 + 768), 10, 0x01},
                         Case{uint16_t(0x3000 - 72 + 769), 10, 0x00}, Case{0x9000, 18, 0x01}}) {
        put(kCurrentProjectile, {.status = 0x03, .y = c.y, .x = 0x5000, .type = c.type});
        machine.poke16(kCameraY, 0x0100);
        machine.poke16(kCameraX, 0x0100);
        machine.poke16(kRavikData + kRavikY, 0x3000);
        machine.poke16(kRavikData + kRavikX, 0x5000);
        ASSERT_TRUE(call_routine(kProjectileCheckOnScreen).returned);
        EXPECT_EQ(machine.peek8(kCurrentProjectile), c.status_after);
    }
}

} // namespace
} // namespace tovaquarn::test
