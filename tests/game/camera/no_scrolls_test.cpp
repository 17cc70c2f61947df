// The camera of a room without scroll boxes: targets per axis, the 48-unit step, the choice of the
// plain or look-ahead horizontal camera, and a walk that settles on the player clamped to the room.
#include <gtest/gtest.h>

#include <algorithm>

#include "camera_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint16_t kWidth = 40, kHeight = 30; // background 1, blocks

class NoScrollsTest : public CameraTest {
  protected:
    void SetUp() override {
        CameraTest::SetUp();
        machine.poke16(cvar::kBackgroundsData + 12, kWidth);
        machine.poke16(cvar::kBackgroundsData + 14, kHeight);
        machine.poke8(cvar::kRoomEntry + 5, 0);
    }
    void run(uint16_t x, uint16_t y) {
        machine.poke16(cvar::kPoint, x);
        machine.poke16(cvar::kPoint + 2, y);
        set_args({cvar::kPoint});
        call_routine(cam::kScrollWithNoScrolls);
    }
    uint16_t camera_x() { return machine.peek16(cvar::kBg1X); }
    uint16_t camera_y() { return machine.peek16(cvar::kBg1Y); }
};

TEST_F(NoScrollsTest, TargetsPerAxis) {
    // Padding 128: x targets 128 .. 40*64 - 128 - 960 = 1472; y targets 128 .. 30*64 - 128 - 640 = 1152.
    struct Case {
        const char* what;
        uint16_t x, y;
        uint16_t target_x, target_y;
    };
    const Case cases[] = {
        {"near the top-left border", 0, 0, 128, 128},
        {"L + 479 and T + 383", 607, 511, 128, 128},
        {"L + 480 and T + 384 follow", 608, 512, 128, 128},
        {"middle", 1000, 900, 520, 516},
        {"on the limits", 1952, 1536, 1472, 1152},
        {"past the limits: the same for every point", 2500, 1900, 1472, 1152},
        {"past the limits by one", 1953, 1537, 1472, 1152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(c.x, c.y);
        EXPECT_EQ(machine.peek16(cvar::kCamera), c.target_x);
        EXPECT_EQ(machine.peek16(cvar::kCamera + 4), c.target_y);
        EXPECT_EQ(machine.peek8(cvar::kCamera + 10), 0) << "look velocity cleared by the plain camera";
    }
}

TEST_F(NoScrollsTest, StepsOfAtMost48) {
    machine.poke16(cvar::kBg1X, 420);
    machine.poke16(cvar::kBg1Y, 616);
    const int8_t x_steps[] = {48, 48, 4, 0}, y_steps[] = {-48, -48, -4, 0};
    for (int f = 0; f < 4; ++f) {
        run(1000, 900); // targets 520 and 516: 100 right and 100 up
        EXPECT_EQ(static_cast<int8_t>(machine.peek8(cvar::kCamera + 6)), x_steps[f]);
        EXPECT_EQ(static_cast<int8_t>(machine.peek8(cvar::kCamera + 7)), y_steps[f]);
    }
    EXPECT_EQ(camera_x(), 520);
    EXPECT_EQ(camera_y(), 516);
}

TEST_F(NoScrollsTest, ANonZeroFlagRunsTheLookAheadCameraHorizontally) {
    std::vector<int> order;
    sweep_keeps(order);
    StubRecord& base = stub(cam::kScrollFrontWideComputeBase, true, [&] { order.push_back(1); });
    StubRecord& target = stub(cam::kScrollFrontWideComputeTarget, true, [&] { order.push_back(2); });
    StubRecord& velocity = stub(cam::kScrollFrontWideApplyVelocity, true, [&] { order.push_back(3); });
    machine.poke8(cvar::kRoomEntry + 5, 2);
    machine.poke16(cvar::kCamera, 777);
    run(1000, 900);
    ASSERT_EQ(base.calls.size(), 1u);
    ASSERT_EQ(target.calls.size(), 1u);
    ASSERT_EQ(velocity.calls.size(), 1u);
    EXPECT_EQ(base.calls[0].r[0], cvar::kPoint);
    EXPECT_EQ(target.calls[0].r[0], cvar::kPoint);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(machine.peek16(cvar::kCamera), 777) << "the plain horizontal camera did not run";
    EXPECT_EQ(machine.peek16(cvar::kCamera + 4), 516) << "the vertical camera ran";
}

TEST_F(NoScrollsTest, CameraSettlesOnThePlayerClampedToTheRoomBorder) {
    const int32_t x_max = kWidth * 64 - 128 - 960, y_max = kHeight * 64 - 128 - 640;
    for (int32_t px = 0; px < kWidth * 64; px += 5 * 64 + 21) {
        for (int32_t py = 0; py < kHeight * 64; py += 4 * 64 + 45) {
            SCOPED_TRACE(testing::Message() << "player " << px << ", " << py);
            const int32_t want_x = std::clamp(px - 480, 128, x_max), want_y = std::clamp(py - 384, 128, y_max);
            for (int f = 0; f < 80; ++f) {
                run(static_cast<uint16_t>(px), static_cast<uint16_t>(py));
                ASSERT_GE(camera_x(), 0);
                ASSERT_LE(camera_x(), std::max(x_max, 3000));
            }
            EXPECT_EQ(camera_x(), want_x);
            EXPECT_EQ(camera_y(), want_y);
        }
    }
}

class DriverTest : public CameraTest {
  protected:
    void SetUp() override {
        CameraTest::SetUp();
        sweep_keeps(order);
        const auto log = [this](const char* name) { return [this, name] { order.push_back(name); }; };
        free_camera = &stub(cam::kScrollNoClipUnlockedCamera, true, [this] {
            order.push_back("free");
            focus = machine.peek32(g_cpu.R[0]);
        });
        boxes = &stub(cam::kScrollProcess, true, [this] {
            order.push_back("boxes");
            focus = machine.peek32(g_cpu.R[0]);
            // The scroll boxes move background 1 where the driver reads it: through its own words.
            machine.poke16(target_of(cam::kWordGeneralCopyXFrom), 0x1234);
            machine.poke16(target_of(cam::kWordGeneralCopyYFrom), 0x0567);
        });
        no_scrolls = &stub(cam::kScrollWithNoScrolls, true, [this] {
            order.push_back("no_scrolls");
            focus = machine.peek32(g_cpu.R[0]);
        });
        stub(cam::kScrollAutoBg0, true, log("auto_bg0"));
        stub(cam::kScrollUpdateEffectAndHazePosition, true, log("effect"));
        stub(cam::kScrollBg3, true, log("bg3"));
        stub(cam::kScrollAutoBg3, true, log("auto_bg3"));
        machine.poke8(cvar::kBg0Movement, 1);
        machine.poke8(cvar::kRoomEntry + 5, 2);
        machine.poke16(cvar::kBg2X, 0xAAAA);
        machine.poke16(cvar::kBg2Y, 0xBBBB);
        set_player(1000, 2000);
    }
    void run() {
        order.clear();
        call_routine(cam::kScrollProcessGeneral);
    }
    std::vector<std::string> order;
    uint32_t focus = 0;
    StubRecord *free_camera = nullptr, *boxes = nullptr, *no_scrolls = nullptr;
};

TEST_F(DriverTest, ChoosesTheCameraAndRunsTheBackgroundsInOrder) {
    using V = std::vector<std::string>;
    run();
    EXPECT_EQ(order, (V{"no_scrolls", "auto_bg0", "effect", "bg3", "auto_bg3"}));
    EXPECT_EQ(focus, 1000u | (2001u << 16));
    machine.poke8(cvar::kRoomEntry + 5, 3);
    run();
    EXPECT_EQ(order, (V{"boxes", "auto_bg0", "effect", "bg3", "auto_bg3"}));
    EXPECT_EQ(machine.peek16(cvar::kBg2X), 0x1234) << "background 2 follows the moved background 1";
    EXPECT_EQ(machine.peek16(cvar::kBg2Y), 0x0567);
    machine.poke8(cvar::kFreeToggle, 1);
    run();
    EXPECT_EQ(order.front(), "boxes") << "the free camera needs sub-mode 6 too";
    machine.poke16(cvar::kSubMode, 6);
    run();
    EXPECT_EQ(order.front(), "free");
    machine.poke8(cvar::kFreeToggle, 0);
    run();
    EXPECT_EQ(order.front(), "boxes") << "sub-mode 6 without the toggle";
    machine.poke8(cvar::kBg0Movement, 0);
    run();
    EXPECT_EQ(order, (V{"boxes", "effect", "bg3", "auto_bg3"}));
}

TEST_F(DriverTest, GatesAndTheFollowedPoint) {
    using V = std::vector<std::string>;
    machine.poke8(cvar::kFreezeRecord + 1, 1);
    run();
    EXPECT_TRUE(order.empty()) << "frozen: nothing runs";
    EXPECT_EQ(machine.peek16(cvar::kBg2X), 0xAAAA);
    machine.poke8(cvar::kFreezeRecord + 1, 0);
    machine.poke8(cvar::kDisableFlag, 2);
    run();
    EXPECT_EQ(order, (V{"auto_bg0", "effect", "bg3", "auto_bg3"}));
    EXPECT_EQ(machine.peek16(cvar::kBg2X), 0xAAAA) << "no copy to background 2";
    for (uint8_t flag : {1, 3}) {
        machine.poke8(cvar::kDisableFlag, flag);
        run();
        EXPECT_TRUE(order.empty());
    }
    machine.poke8(cvar::kDisableFlag, 0);
    struct Case {
        uint16_t y;
        uint32_t focus;
    };
    for (const Case& c : {Case{0xFFFF, 1000u}, Case{0x7FFF, 1000u}, Case{0x7FFE, 1000u | (0x7FFFu << 16)},
                          Case{0x8000, 1000u}}) {
        set_player(1000, c.y);
        run();
        EXPECT_EQ(focus, c.focus) << "player y " << c.y;
    }
}

} // namespace
} // namespace tovaquarn::test
