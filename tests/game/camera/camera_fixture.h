// Fixture of the camera tests: the scroll-box routines on a synthetic cartridge with every literal
// word placed, and helpers to build scroll lists. Tests seed and check the guest variables at their
// game addresses; the routines never see those addresses (relocation mode): at each call, the
// cartridge words that name one of the variables point at a copy of it away from the game's
// address, holding its value, while the game's bytes hold a pattern and the harness fails any
// access there (a hard-coded address). After the call the variable takes its copy's bytes. The
// words of one variable share its copy, since a routine and the routines it calls pass values
// through it; the screen step's two words of one variable have their own test with two copies.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/camera/camera.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

namespace cam = game::camera;

namespace cvar {
inline constexpr uint32_t kCamera = 0x03000124;
inline constexpr uint32_t kCurrentScrolls = 0x030000F8;
inline constexpr uint32_t kBg1X = 0x03001228, kBg1Y = 0x0300122A;
inline constexpr uint32_t kRavikData = 0x03001244;
inline constexpr uint32_t kPreviousX = 0x03001342, kPreviousY = 0x03001344;
inline constexpr uint32_t kPadding = 0x03004E10;
inline constexpr uint32_t kScrollPointer = 0x030053E8;
inline constexpr uint32_t kBackgroundsData = 0x03000084;
inline constexpr uint32_t kRoomEntry = 0x030000A4;
inline constexpr uint32_t kSubMode = 0x03000BE0;
inline constexpr uint32_t kCurrentArea = 0x03000054, kCurrentRoom = 0x03000055;
inline constexpr uint32_t kClipdata = 0x02020000;
inline constexpr uint32_t kPoint = 0x03007000; // a followed point built by the test
inline constexpr uint32_t kBg2X = 0x0300122C, kBg2Y = 0x0300122E;
inline constexpr uint32_t kFreezeRecord = 0x03000020;
inline constexpr uint32_t kDisableFlag = 0x0300134A;
inline constexpr uint32_t kFreeToggle = 0x03000000;
inline constexpr uint32_t kBg0Movement = 0x03004E20;
inline constexpr uint32_t kFocusMask = 0x0000FFFF;
// The no-scroll camera's offsets: centred on the point, the view's far edge on the room border.
inline constexpr int32_t kNoScrollXEdge = -480, kNoScrollXView = -480, kNoScrollYLimit = -256, kNoScrollYView = -384;
// Cartridge data.
inline constexpr uint32_t kAreaTable = 0x08400000;
inline constexpr uint32_t kScrollLists = 0x08401000;
// The axis constants: the view centred on the point in the middle, the far edge of the view on
// the box's far edge past the far threshold.
inline constexpr int32_t kRightThreshold = -480, kRightPosition = -960, kXFollow = -480;
inline constexpr int32_t kBottomThreshold = -256, kBottomPosition = -640, kYFollow = -384, kStatusFallback = -640;
} // namespace cvar

// One scroll box as the cartridge holds it.
struct Box {
    uint8_t left, right, top, bottom;
    uint8_t trigger_column = 255, trigger_row = 0, side = 255, extension = 255;
};

class CameraTest : public GameRoutineTest {
  protected:
    void SetUp() override;

    // Places a scroll list (room number, boxes) at `address` in the cartridge.
    void place_list(uint32_t address, uint8_t room, const std::vector<Box>& boxes);
    // Makes the current room's list hold `boxes` and points the scroll pointer at it.
    void use_boxes(const std::vector<Box>& boxes);
    // Clipdata map of width x height blocks, all non-zero.
    void set_clipdata(uint16_t width, uint16_t height);
    void set_padding(uint16_t right, uint16_t left, uint16_t top, uint16_t bottom);
    void set_player(uint16_t x, uint16_t y, uint8_t pose = 0);

    // Where cartridge word `word` points in this test (a variable's copy during a call).
    uint32_t target_of(uint32_t word) { return machine.peek32(word); }

    uint32_t lists_used_ = 0;
};

} // namespace tovaquarn::test
