// Animation stepping against a step model written here (a table of frame durations, counters and
// freeze timers, plus long runs over multi-entry animations), and the on-screen test and removal
// against a model of the view box and the removal zone.
#include <gtest/gtest.h>

#include <vector>

#include "sprite_fixture.h"

namespace tovaquarn::test::sprites {
namespace {

// ---------------------------------------------------------------- animation

constexpr uint32_t kAnimationData = 0x08360000;

struct AnimState {
    uint32_t frame, counter;
};

// One step of the model: counter + 1 as a byte; past the entry's duration the next entry, entry 0
// after the end entry.
AnimState model_step(const std::vector<uint8_t>& durations, AnimState s, uint32_t freeze) {
    if (freeze != 0) return s;
    s.counter = (s.counter + 1) & 0xFF;
    if (durations[s.frame] >= s.counter) return s;
    s.counter = 1;
    s.frame = (s.frame + 1) & 0xFFFF;
    if (durations[s.frame] == 0) s.frame = 0;
    return s;
}

class AnimationTest : public SpriteTest {
  protected:
    void SetUp() override {
        SpriteTest::SetUp();
        current = relocate(0x0800EB00, 0x030006BC, kSpriteRecordSize, "current sprite");
        write_record(current, seeded_record(3));
    }
    void place_animation(const std::vector<uint8_t>& durations) {
        for (uint32_t i = 0; i < durations.size(); ++i) {
            cart.word(kAnimationData + 8 * i, 0x08370000 + 0x100 * i);
            cart.byte(kAnimationData + 8 * i + 4, durations[i]);
        }
        machine.poke32(current + kAnimation, kAnimationData);
    }
    uint32_t current = 0;
    AnimState state() {
        return {machine.peek16(current + kAnimationFrame), machine.peek8(current + kAnimationCounter)};
    }
    void set_state(AnimState s, uint32_t freeze) {
        machine.poke16(current + kAnimationFrame, static_cast<uint16_t>(s.frame));
        machine.poke8(current + kAnimationCounter, static_cast<uint8_t>(s.counter));
        machine.poke8(current + kFreezeTimer, static_cast<uint8_t>(freeze));
    }
};

TEST_F(AnimationTest, SingleStepsAgainstTheModel) {
    const std::vector<uint8_t> durations = {3, 1, 255, 0x80, 0, 9}; // entry 5 lies past the end entry
    place_animation(durations);
    struct Case {
        const char* name;
        AnimState start;
        uint32_t freeze;
    };
    for (const Case& c :
         {Case{"frozen", {0, 3}, 1}, Case{"frozen 0x80", {1, 9}, 0x80}, Case{"counting", {0, 1}, 0},
          Case{"advance", {0, 3}, 0}, Case{"duration 1", {1, 1}, 0}, Case{"to the end wraps", {3, 0x80}, 0},
          Case{"counter 255 wraps to 0", {2, 255}, 0}, Case{"counter above duration", {0, 200}, 0},
          Case{"counter 255 on short entry", {0, 255}, 0}, Case{"index at the end entry", {4, 0}, 0},
          Case{"new animation counter 0", {0, 0}, 0}}) {
        SCOPED_TRACE(c.name);
        const Record before = seeded_record(3);
        set_state(c.start, c.freeze);
        call_routine(kSpriteUpdateAnimation);
        const AnimState expected = model_step(durations, c.start, c.freeze);
        EXPECT_EQ(state().frame, expected.frame);
        EXPECT_EQ(state().counter, expected.counter);
        Record after = read_record(current);
        Record masked = before; // nothing else changes
        const uint32_t field = kAnimation;
        for (uint32_t i : {uint32_t{kAnimationFrame}, kAnimationFrame + 1u, uint32_t{kAnimationCounter},
                           uint32_t{kFreezeTimer}, field, field + 1, field + 2, field + 3})
            masked[i] = after[i];
        EXPECT_EQ(after, masked);
    }
}

TEST_F(AnimationTest, LongRunsMatchTheModel) {
    for (const std::vector<uint8_t>& durations :
         {std::vector<uint8_t>{4, 0}, std::vector<uint8_t>{2, 5, 1, 7, 0}, std::vector<uint8_t>{255, 3, 0}}) {
        place_animation(durations);
        AnimState model{0, 0};
        set_state(model, 0);
        for (int step = 0; step < 600; ++step) {
            call_routine(kSpriteUpdateAnimation);
            model = model_step(durations, model, 0);
            ASSERT_EQ(state().frame, model.frame) << "step " << step;
            ASSERT_EQ(state().counter, model.counter) << "step " << step;
        }
    }
}

// ---------------------------------------------------------------- on-screen test

constexpr uint32_t kCameraY = 0x02030050, kCameraX = 0x02030054;
constexpr uint32_t kOffMask = 0xFFFDFFFD; // the upper half is never stored
constexpr uint32_t kReach = 0xFFFFFE00;   // -512

bool between(uint32_t value, uint32_t low, uint32_t high) {
    return value > (low & 0xFFFF) && value < (high & 0xFFFF);
}

struct Screen {
    uint16_t y, x, cam_y, cam_x;
    uint8_t up, down, side, properties;
    uint16_t status;
};

uint16_t model_on_screen(const Screen& s) {
    if (s.properties & 0x20) return s.status;
    const uint32_t ys = (s.y + 512) & 0xFFFF, xs = (s.x + 512) & 0xFFFF;
    if (between(xs, s.cam_x + 512 - 4 * s.side, s.cam_x + 512 + 960 + 4 * s.side) &&
        between(ys, s.cam_y + 512 - 4 * s.down, s.cam_y + 512 + 640 + 4 * s.up))
        return s.status | 2;
    const uint16_t cleared = s.status & (kOffMask & 0xFFFF);
    if (!(s.properties & 4)) return cleared;
    const uint32_t yz = (s.y + 640) & 0xFFFF, xz = (s.x + 640) & 0xFFFF;
    if (between(xz, s.cam_x + 640 + kReach, s.cam_x + 640 + 1536) &&
        between(yz, s.cam_y + 640 + kReach, s.cam_y + 640 + 1216))
        return cleared;
    return 0;
}

class OnScreenTest : public SpriteTest {
  protected:
    void SetUp() override {
        SpriteTest::SetUp();
        current = relocate(0x0800F618, 0x030006BC, kSpriteRecordSize, "current sprite");
        cart.word(0x0800F61C, kCameraY, "camera y");
        cart.word(0x0800F620, kCameraX, "camera x");
        cart.word(0x0800F6AC, kOffMask, "off-screen mask");
        cart.word(0x0800F6B0, kReach, "zone reach");
    }
    uint32_t current = 0;
};

TEST_F(OnScreenTest, TableAgainstTheModel) {
    const Screen cases[] = {
        {0x8100, 0x8200, 0x8000, 0x8000, 0, 0, 0, 0, 0x8001},       // inside
        {0x8000, 0x8100, 0x8000, 0x8000, 0, 0, 0, 0, 0x8003},       // on the top edge: off
        {0x8100, 0x8000 + 960, 0x8000, 0x8000, 0, 0, 0, 0, 0x8003}, // on the right edge: off
        {0x8100, 0x8000 + 959, 0x8000, 0x8000, 0, 0, 0, 0, 0x8001},
        {0xFFF6, 100, 0, 0, 0, 16, 0, 0, 0x0001},                // small negative y passes
        {100, 100, 0, 0, 0, 0, 200, 0, 0x0003},                  // left bound wraps: never on screen
        {0x9000, 0x9000, 0x8000, 0x8000, 0, 0, 0, 0x20, 0x8001}, // screen-fixed: untouched
        {0x9000, 0x9000, 0x8000, 0x8000, 0, 0, 0, 0x24, 0x8001}, // screen-fixed, removable: untouched
        {0x8100, 0x8100, 0x8000, 0x8000, 0, 0, 0, 0x04, 0x8001}, // on screen, removable: stays
        {0x8000 + 700, 0x8000 + 1200, 0x8000, 0x8000, 0, 0, 0, 0x04, 0x8003}, // in the zone: stays off
        {0x8000 + 1300, 0x8000 + 500, 0x8000, 0x8000, 0, 0, 0, 0x04, 0x8003}, // below the zone: removed
        {0x8000 - 600, 0x8000 + 500, 0x8000, 0x8000, 0, 0, 0, 0x04, 0x8003},  // above the reach: removed
        {0x8000 - 400, 0x8000 + 500, 0x8000, 0x8000, 0, 0, 0, 0x04, 0xC00B},  // within the reach: stays
        {0x8000 - 40, 0x8000 + 500, 0x8000, 0x8000, 0, 12, 0, 0, 0x8001},     // down distance reaches in
        {0x8000 + 660, 0x8000 + 500, 0x8000, 0x8000, 6, 0, 0, 0, 0x8001},     // up distance reaches in
        {0x8000 + 100, 0x8000 - 30, 0x8000, 0x8000, 0, 0, 8, 0, 0x8001},      // side distance reaches in
    };
    for (Screen c : cases) {
        if (c.cam_x == 0x8000) { // camera x apart from camera y, the same geometry
            c.cam_x = 0x9000;
            c.x = static_cast<uint16_t>(c.x + 0x1000);
        }
        SCOPED_TRACE(testing::Message()
                     << "y " << c.y << " x " << c.x << " properties " << int(c.properties));
        Record r = seeded_record(7);
        set16(r, kStatus, c.status);
        set16(r, kY, c.y);
        set16(r, kX, c.x);
        r[kDrawUp] = c.up;
        r[kDrawDown] = c.down;
        r[kDrawSideways] = c.side;
        r[kProperties] = c.properties;
        write_record(current, r);
        machine.poke16(kCameraY, c.cam_y);
        machine.poke16(kCameraX, c.cam_x);
        call_routine(kSpriteCheckOnScreen);
        set16(r, kStatus, model_on_screen(c));
        EXPECT_EQ(read_record(current), r);
    }
}

TEST_F(OnScreenTest, NamedEdgeCases) {
    auto run = [this](Screen c) {
        Record r = seeded_record(8);
        set16(r, kStatus, c.status);
        set16(r, kY, c.y);
        set16(r, kX, c.x);
        r[kDrawUp] = c.up;
        r[kDrawDown] = c.down;
        r[kDrawSideways] = c.side;
        r[kProperties] = c.properties;
        write_record(current, r);
        machine.poke16(kCameraY, c.cam_y);
        machine.poke16(kCameraX, c.cam_x);
        call_routine(kSpriteCheckOnScreen);
        return machine.peek16(current);
    };
    EXPECT_EQ(run({0xFFF6, 100, 0, 0, 0, 16, 0, 0, 0x0001}), 0x0003); // 502 > 448
    EXPECT_EQ(run({100, 100, 0, 0, 0, 0, 200, 0, 0x0003}), 0x0001);   // 65248 as the left bound
    EXPECT_EQ(run({0x8000 + 1300, 0x8000, 0x8000, 0x8000, 0, 0, 0, 0x04, 0x8003}), 0);
}

} // namespace
} // namespace tovaquarn::test::sprites
