// The debug free camera: thresholds and edges per axis, axes independent, gCamera untouched.
#include <gtest/gtest.h>

#include "camera_fixture.h"

namespace tovaquarn::test {
namespace {

// Background 1: 40 x 30 blocks (2560 x 1920 units).
constexpr uint32_t kXL = 480, kXR = static_cast<uint32_t>(-480), kXE = static_cast<uint32_t>(-960);
constexpr uint32_t kXO = static_cast<uint32_t>(-480), kYT = 384, kYE = static_cast<uint32_t>(-640);
constexpr uint32_t kYO = static_cast<uint32_t>(-384);

class UnlockedCameraTest : public CameraTest {
  protected:
    void SetUp() override {
        CameraTest::SetUp();
        const std::pair<uint32_t, uint32_t> words[] = {
            {0x0806A8E4, kXL}, {0x0806A908, kXR}, {0x0806A910, kXE}, {0x0806A930, kXO}, {0x0806A934, kYT},
            {0x0806A95C, kYE}, {0x0806A974, kYO}, {0x0806A8E8, cvar::kBg1X}, {0x0806A90C, cvar::kBg1X},
            {0x0806A92C, cvar::kBg1X}, {0x0806A938, cvar::kBg1Y}, {0x0806A958, cvar::kBg1Y},
            {0x0806A970, cvar::kBg1Y}, {0x0806A904, cvar::kBackgroundsData}, {0x0806A954, cvar::kBackgroundsData}};
        for (const auto& [address, value] : words) cart.word(address, value);
        machine.poke16(cvar::kBackgroundsData + 12, 40);
        machine.poke16(cvar::kBackgroundsData + 14, 30);
    }
};

TEST_F(UnlockedCameraTest, PlacesTheScreenWithinTheRoom) {
    struct Case {
        const char* what;
        uint16_t x, y, screen_x, screen_y;
    };
    const Case cases[] = {
        {"at the thresholds", 480, 384, 0, 0},
        {"one past the thresholds", 481, 385, 1, 1},
        {"on the far thresholds", 2080, 1728, 1600, 1344},
        {"one past the far thresholds", 2081, 1729, 1600, 1280},
        {"far beyond", 9000, 9000, 1600, 1280},
        {"x far, y near: independent axes", 9000, 0, 1600, 0},
    };
    machine.poke32(cvar::kCamera + 4, 0x11223344);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine.poke16(cvar::kPoint, c.x);
        machine.poke16(cvar::kPoint + 2, c.y);
        const size_t begin = machine.log.size();
        set_args({cvar::kPoint});
        call_routine(cam::kScrollNoClipUnlockedCamera);
        EXPECT_EQ(machine.peek16(cvar::kBg1X), c.screen_x);
        EXPECT_EQ(machine.peek16(cvar::kBg1Y), c.screen_y);
        for (size_t i = begin; i < machine.log.size(); ++i) {
            const BusAccess& a = machine.log[i];
            // Only the screen position, besides the harness's own stack.
            if (a.write && a.address < 0x03007000) {
                EXPECT_TRUE(a.address == variable_copy(cvar::kBg1X) || a.address == variable_copy(cvar::kBg1Y))
                    << std::hex << a.address;
            }
        }
    }
    EXPECT_EQ(machine.peek32(cvar::kCamera + 4), 0x11223344u);
}

TEST_F(UnlockedCameraTest, ARightThresholdBelowTheLeftOneGivesTheEdgeAboveIt) {
    machine.poke16(cvar::kBackgroundsData + 12, 10); // 640 - 480 = 160 < 480
    for (uint16_t x : {481, 600, 5000}) {
        machine.poke16(cvar::kPoint, x);
        machine.poke16(cvar::kPoint + 2, 0);
        set_args({cvar::kPoint});
        call_routine(cam::kScrollNoClipUnlockedCamera);
        EXPECT_EQ(machine.peek16(cvar::kBg1X), static_cast<uint16_t>(640 - 960)) << x;
    }
}

} // namespace
} // namespace tovaquarn::test
