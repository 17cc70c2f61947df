// Backgrounds 0 and 3: automatic movement rhythms and stages, the parallax codes of each room
// setting through the cartridge's jump table, background 3's position per code, and its start.
#include <gtest/gtest.h>

#include "camera_fixture.h"
#include "game/camera/backgrounds.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kBg3X = 0x03001230, kBg3Y = 0x03001232;
constexpr uint32_t kBg3Movement = 0x03004E18;
constexpr uint32_t kSelector = 0x03000056;
constexpr uint32_t kJumpTable = 0x0806A664, kCommonExit = 0x0806A6B8;
constexpr uint32_t kStepTable = 0x08410000;
constexpr uint16_t kFixedY = 0x0123, kStartX = 0x0456;

class BackgroundsTest : public CameraTest {
  protected:
    void SetUp() override {
        CameraTest::SetUp();
        cart.word(cam::kWordAutoBg0Movement, cvar::kBg0Movement);
        cart.word(cam::kWordAutoBg3Movement, kBg3Movement);
        cart.word(cam::kWordAutoBg3StepTable, kStepTable);
        for (uint32_t i = 0; i < 128; ++i) cart.byte(kStepTable + i, static_cast<uint8_t>(i % 2 ? -(int)i : (int)i));
        cart.word(cam::kWordBg3RoomEntry, cvar::kRoomEntry);
        cart.word(cam::kWordBg3JumpTable, kJumpTable);
        // Settings 1-7 and 9 name their bodies (Thumb bit set); 0 the exit, 8 the body of 3, 10 the exit.
        const uint32_t entries[11] = {kCommonExit, 0x0806A690, 0x0806A694, 0x0806A69A, 0x0806A6A0, 0x0806A6A6,
                                      0x0806A6AC, 0x0806A6B6, 0x0806A69A, 0x0806A6B2, kCommonExit};
        for (uint32_t i = 0; i < 11; ++i) cart.word(kJumpTable + 4 * i, entries[i] | 1);
        for (uint32_t w : {cam::kWordBg3XCode0, cam::kWordBg3XCode1, cam::kWordBg3XCode2, cam::kWordBg3XCode3,
                           cam::kWordInitXZero, cam::kWordInitXFixed, cam::kWordInitXCode2, cam::kWordInitXCode3})
            cart.word(w, kBg3X);
        for (uint32_t w : {cam::kWordBg3YZero, cam::kWordBg3YFixed, cam::kWordBg3YCode1, cam::kWordBg3YCode2})
            cart.word(w, kBg3Y);
        for (uint32_t w : {cam::kWordBg3CameraXCode1, cam::kWordInitCameraXCode2, cam::kWordInitCameraXCode3})
            cart.word(w, cvar::kBg1X);
        for (uint32_t w : {cam::kWordBg3CameraYCode1, cam::kWordBg3CameraYCode2}) cart.word(w, cvar::kBg1Y);
        for (uint32_t w : {cam::kWordBg3CameraCode0, cam::kWordBg3CameraCode2, cam::kWordBg3CameraCode3})
            cart.word(w, cvar::kCamera);
        cart.word(cam::kWordBg3Selector, kSelector);
        cart.word(cam::kWordInitSelector, kSelector);
        cart.word(cam::kWordBg3FixedY, 0xABCD0000u | kFixedY);
        cart.word(cam::kWordInitStartX, 0xABCD0000u | kStartX);
    }
    uint32_t codes(uint8_t setting) {
        machine.poke8(cvar::kRoomEntry + 6, setting);
        return call_routine(cam::kScrollGetBg3Scroll).r(0);
    }
};

TEST_F(BackgroundsTest, SettingsGiveTheirCodesThroughTheJumpTable) {
    // setting -> (vertical << 16) | horizontal
    const uint32_t expected[] = {0, 2, 0x20000, 0x20002, 0x20001, 0x10002, 0x10001, 1, 0x20002, 3, 0};
    for (uint8_t s = 0; s <= 10; ++s) EXPECT_EQ(codes(s), expected[s]) << "setting " << int(s);
    EXPECT_EQ(codes(11), 0u);
    EXPECT_EQ(codes(200), 0u);
}

TEST_F(BackgroundsTest, AutoBg0Rhythms) {
    struct Case {
        uint8_t kind;
        uint16_t x_after, y_after; // after 256 frames from counter 0, offsets 0
    };
    for (const Case& c : {Case{1, 32, 0}, Case{2, 64, 0}, Case{3, 0, 32}, Case{4, 0, static_cast<uint16_t>(-32)},
                          Case{9, 0, 0}}) {
        machine.poke8(cvar::kBg0Movement, c.kind);
        machine.poke8(cvar::kBg0Movement + 1, 0);
        machine.poke32(cvar::kBg0Movement + 4, 0);
        call_routine(cam::kScrollAutoBg0);
        if (c.kind == 4) {
            EXPECT_EQ(machine.peek16(cvar::kBg0Movement + 6), 0xFFFF) << "first step of kind 4";
        }
        for (int f = 1; f < 256; ++f) call_routine(cam::kScrollAutoBg0);
        EXPECT_EQ(machine.peek16(cvar::kBg0Movement + 4), c.x_after) << "kind " << int(c.kind);
        EXPECT_EQ(machine.peek16(cvar::kBg0Movement + 6), c.y_after) << "kind " << int(c.kind);
        EXPECT_EQ(machine.peek8(cvar::kBg0Movement + 1), 0) << "the counter wrapped";
    }
}

TEST_F(BackgroundsTest, AutoBg3KindsAndStages) {
    // Kind 0: nothing moves, not even the counter.
    machine.poke8(kBg3Movement, 0);
    machine.poke8(kBg3Movement + 1, 5);
    call_routine(cam::kScrollAutoBg3);
    EXPECT_EQ(machine.peek8(kBg3Movement + 1), 5);
    // Kind 3 from stage 1: one frame of restart, 255 frames of table steps, then drifting back.
    machine.poke8(kBg3Movement, 3);
    machine.poke8(kBg3Movement + 2, 1);
    machine.poke16(kBg3Movement + 4, 1000);
    call_routine(cam::kScrollAutoBg3);
    EXPECT_EQ(machine.peek8(kBg3Movement + 1), 1);
    EXPECT_EQ(machine.peek8(kBg3Movement + 2), 2);
    int32_t expected = 1000;
    for (uint32_t counter = 1; counter <= 255; ++counter) {
        if (counter & 1) {
            const uint32_t i = counter >> 1;
            expected += i % 2 ? -static_cast<int32_t>(i) : static_cast<int32_t>(i);
        }
        if (counter == 254) {
            call_routine(cam::kScrollAutoBg3);
            EXPECT_EQ(machine.peek8(kBg3Movement + 2), 2) << "counter 254: stage stays";
            continue;
        }
        call_routine(cam::kScrollAutoBg3);
    }
    EXPECT_EQ(machine.peek16(kBg3Movement + 4), static_cast<uint16_t>(expected));
    EXPECT_EQ(machine.peek8(kBg3Movement + 2), 3);
    EXPECT_EQ(machine.peek8(kBg3Movement + 1), 1);
    for (int f = 0; f < 7; ++f) call_routine(cam::kScrollAutoBg3);
    EXPECT_EQ(machine.peek16(kBg3Movement + 4), static_cast<uint16_t>(expected)) << "no step before 8";
    call_routine(cam::kScrollAutoBg3);
    EXPECT_EQ(machine.peek16(kBg3Movement + 4), static_cast<uint16_t>(expected - 1)) << "first step back at 8";
    // Stage 5 behaves as kind 2; stage 0 as kind 1.
    for (const auto& [stage, delta] : {std::pair{5, -1}, std::pair{0, 1}}) {
        machine.poke8(kBg3Movement + 2, static_cast<uint8_t>(stage));
        machine.poke8(kBg3Movement + 1, 0);
        machine.poke16(kBg3Movement + 4, 500);
        call_routine(cam::kScrollAutoBg3);
        EXPECT_EQ(machine.peek16(kBg3Movement + 4), 500 + delta) << "stage " << stage;
    }
}

TEST_F(BackgroundsTest, Bg3FollowsTheCameraByItsCodes) {
    struct Case {
        const char* what;
        uint8_t setting;
        int8_t velocity, look;
        uint16_t bg1_y;
        uint8_t selector;
        uint16_t x_after, y_after; // background 3 starts at x 1000; background 1 at x 3000
    };
    const Case cases[] = {
        {"setting 0: look step alone, fixed y", 0, 20, -4, 500, 6, 996, kFixedY},
        {"setting 200 as 0, selector 7: y 0", 200, 20, 3, 500, 7, 1003, 0},
        {"half rate of -1 adds nothing", 1, -1, 0, 500, 0, 1000, kFixedY},
        {"half rate of 5 adds 2", 1, 5, 0, 500, 0, 1002, kFixedY},
        {"quarter rate of -3 adds nothing", 9, -3, 0, 500, 0, 1000, kFixedY},
        {"quarter rate of -4 adds -1", 9, -4, 0, 500, 0, 999, kFixedY},
        {"quarter rate of 7 adds 1, plus the look step", 9, 7, 2, 500, 0, 1003, kFixedY},
        {"locked x, half-rate y of 0", 4, 9, 9, 0, 0, 3000, 0xFF80},
        {"half-rate y of 1000", 2, 0, 0, 1000, 0, 1000, 372},
        {"full-rate y of 100", 5, 0, 0, 100, 0, 1000, 0xFFE4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine.poke8(cvar::kRoomEntry + 6, c.setting);
        machine.poke8(cvar::kCamera + 6, static_cast<uint8_t>(c.velocity));
        machine.poke8(cvar::kCamera + 10, static_cast<uint8_t>(c.look));
        machine.poke16(cvar::kBg1X, 3000);
        machine.poke16(cvar::kBg1Y, c.bg1_y);
        machine.poke8(kSelector, c.selector);
        machine.poke16(kBg3X, 1000);
        machine.poke16(kBg3Y, 0x7777);
        call_routine(cam::kScrollBg3);
        EXPECT_EQ(machine.peek16(kBg3X), c.x_after);
        EXPECT_EQ(machine.peek16(kBg3Y), c.y_after);
    }
}

TEST_F(BackgroundsTest, InitialBg3Position) {
    struct Case {
        uint8_t setting, selector;
        uint16_t x_after; // background 1 at x 3001, background 3 at 1000 before
    };
    for (const Case& c : {Case{0, 6, kStartX}, Case{0, 7, 0}, Case{1, 0, 1500}, Case{9, 0, 750}, Case{4, 0, 1000},
                          Case{6, 0, 1000}}) {
        machine.poke8(cvar::kRoomEntry + 6, c.setting);
        machine.poke8(kSelector, c.selector);
        machine.poke16(cvar::kBg1X, 3001);
        machine.poke16(kBg3X, 1000);
        machine.poke16(kBg3Y, 0x7777);
        call_routine(cam::kScrollSetInitialBg3Position);
        EXPECT_EQ(machine.peek16(kBg3X), c.x_after) << "setting " << int(c.setting);
        EXPECT_EQ(machine.peek16(kBg3Y), 0x7777) << "y untouched";
    }
}

} // namespace
} // namespace tovaquarn::test
