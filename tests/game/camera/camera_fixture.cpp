// Fixture of the camera tests: cartridge words, scroll lists and guest variables.
#include "camera_fixture.h"

namespace tovaquarn::test {

void CameraTest::SetUp() {
    GameRoutineTest::SetUp();
    use_routines(game::camera_routines());
    const auto w = [this](uint32_t address, int32_t value, const char* name) {
        cart.word(address, static_cast<uint32_t>(value), name);
    };
    w(cam::kWordRightThreshold, cvar::kRightThreshold, "x.right_threshold");
    w(cam::kWordRightPosition, cvar::kRightPosition, "x.right_position");
    w(cam::kWordXFollowOffset, cvar::kXFollow, "x.follow");
    w(cam::kWordBottomThreshold, cvar::kBottomThreshold, "y.bottom_threshold");
    w(cam::kWordBottomPosition, cvar::kBottomPosition, "y.bottom_position");
    w(cam::kWordYFollowOffset, cvar::kYFollow, "y.follow");
    w(cam::kWordStatusFallback, cvar::kStatusFallback, "y.status_fallback");
    cart.word(cam::kWordScreenY, cvar::kBg1Y, "screen.bg1y");
    cart.word(cam::kWordScreenX, cvar::kBg1X, "screen.bg1x");
    cart.word(cam::kWordProcessScrolls, cvar::kCurrentScrolls, "process.scrolls");
    cart.word(cam::kWordProcessCamera, cvar::kCamera, "process.camera");
    cart.word(cam::kWordScreenCamera, cvar::kCamera, "screen.camera");
    cart.word(cam::kWordScreenSubMode, cvar::kSubMode, "screen.sub_mode");
    cart.word(cam::kWordScreenRavik, cvar::kRavikData, "screen.ravik");
    cart.word(cam::kWordScreenPreviousY, cvar::kPreviousY, "screen.previous_y");
    cart.word(cam::kWordScreenPreviousX, cvar::kPreviousX, "screen.previous_x");
    cart.word(cam::kWordScreenRavik2, cvar::kRavikData, "screen.ravik2");
    cart.word(cam::kWordScreenCamera2, cvar::kCamera, "screen.camera2");
    cart.word(cam::kWordLoadArea, cvar::kCurrentArea, "load.area");
    cart.word(cam::kWordLoadAreaTable, cvar::kAreaTable, "load.area_table");
    cart.word(cam::kWordLoadRoom, cvar::kCurrentRoom, "load.room");
    cart.word(cam::kWordLoadPointer, cvar::kScrollPointer, "load.pointer");
    cart.word(cam::kWordLoadRoomEntry, cvar::kRoomEntry, "load.room_entry");
    cart.word(cam::kWordCurrentScrolls, cvar::kCurrentScrolls, "current.scrolls");
    cart.word(cam::kWordCurrentRavik, cvar::kRavikData, "current.ravik");
    cart.word(cam::kWordCurrentPointer, cvar::kScrollPointer, "current.pointer");
    cart.word(cam::kWordCurrentBackgrounds, cvar::kBackgroundsData, "current.backgrounds");
    cart.word(cam::kWordCurrentPadding, cvar::kPadding, "current.padding");
    cart.word(cam::kWordGeneralFreeze, cvar::kFreezeRecord, "general.freeze");
    cart.word(cam::kWordGeneralMask, cvar::kFocusMask, "general.mask");
    cart.word(cam::kWordGeneralFreeToggle, cvar::kFreeToggle, "general.free_toggle");
    cart.word(cam::kWordGeneralCopyXTo, cvar::kBg2X, "general.copy_x_to");
    cart.word(cam::kWordGeneralCopyXFrom, cvar::kBg1X, "general.copy_x_from");
    cart.word(cam::kWordGeneralCopyYTo, cvar::kBg2Y, "general.copy_y_to");
    cart.word(cam::kWordGeneralCopyYFrom, cvar::kBg1Y, "general.copy_y_from");
    cart.word(cam::kWordGeneralRavik, cvar::kRavikData, "general.ravik");
    cart.word(cam::kWordGeneralDisable, cvar::kDisableFlag, "general.disable");
    cart.word(cam::kWordGeneralSubMode, cvar::kSubMode, "general.sub_mode");
    cart.word(cam::kWordGeneralRoomEntry, cvar::kRoomEntry, "general.room_entry");
    cart.word(cam::kWordGeneralBg0Movement, cvar::kBg0Movement, "general.bg0_movement");
    cart.word(cam::kWordNoScrollsRoomEntry, cvar::kRoomEntry, "noscroll.room_entry");
    cart.word(cam::kWordNoScrollsPadding, cvar::kPadding, "noscroll.padding");
    cart.word(cam::kWordNoScrollsBackgrounds, cvar::kBackgroundsData, "noscroll.backgrounds");
    w(cam::kWordNoScrollsYLimit, cvar::kNoScrollYLimit, "noscroll.y_limit");
    w(cam::kWordNoScrollsYView, cvar::kNoScrollYView, "noscroll.y_view");
    cart.word(cam::kWordNoScrollsCamera, cvar::kCamera, "noscroll.camera");
    cart.word(cam::kWordNoScrollsBg1Y, cvar::kBg1Y, "noscroll.bg1y");
    cart.word(cam::kWordNoScrollsXPadding, cvar::kPadding, "noscroll.x_padding");
    cart.word(cam::kWordNoScrollsXBackgrounds, cvar::kBackgroundsData, "noscroll.x_backgrounds");
    w(cam::kWordNoScrollsXEdge, cvar::kNoScrollXEdge, "noscroll.x_edge");
    w(cam::kWordNoScrollsXView, cvar::kNoScrollXView, "noscroll.x_view");
    cart.word(cam::kWordNoScrollsXCamera, cvar::kCamera, "noscroll.x_camera");
    cart.word(cam::kWordNoScrollsBg1X, cvar::kBg1X, "noscroll.bg1x");
    // The variables the routines reach through cartridge words, with the bytes they use.
    const std::pair<uint32_t, uint32_t> variables[] = {
        {cvar::kCamera, 16}, {cvar::kCurrentScrolls, 24}, {cvar::kBg1X, 2}, {cvar::kBg1Y, 2},
        {cvar::kBg2X, 2}, {cvar::kBg2Y, 2}, {cvar::kRavikData, 44}, {cvar::kPreviousX, 2},
        {cvar::kPreviousY, 2}, {cvar::kPadding, 8}, {cvar::kScrollPointer, 4}, {cvar::kBackgroundsData, 32},
        {cvar::kRoomEntry, 24}, {cvar::kSubMode, 2}, {cvar::kCurrentArea, 1}, {cvar::kCurrentRoom, 1},
        {cvar::kFreezeRecord, 2}, {cvar::kDisableFlag, 1}, {cvar::kFreeToggle, 1}, {cvar::kBg0Movement, 8}};
    for (const auto& [address, size] : variables) relocate_variable(address, size, "");
    machine.poke16(cvar::kSubMode, 2);
    set_clipdata(60, 40);
    set_padding(128, 128, 128, 128);
}

void CameraTest::place_list(uint32_t address, uint8_t room, const std::vector<Box>& boxes) {
    cart.byte(address, room);
    cart.byte(address + 1, static_cast<uint8_t>(boxes.size()));
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        const uint8_t bytes[8] = {b.left, b.right, b.top, b.bottom, b.trigger_column, b.trigger_row, b.side, b.extension};
        cart.blob(address + 2 + 8 * static_cast<uint32_t>(i), bytes);
    }
}

void CameraTest::use_boxes(const std::vector<Box>& boxes) {
    const uint32_t address = cvar::kScrollLists + 0x100 * lists_used_++;
    place_list(address, 7, boxes);
    machine.poke32(cvar::kScrollPointer, address);
}

void CameraTest::set_clipdata(uint16_t width, uint16_t height) {
    machine.poke32(cvar::kBackgroundsData + 24, cvar::kClipdata);
    machine.poke16(cvar::kBackgroundsData + 28, width);
    machine.poke16(cvar::kBackgroundsData + 30, height);
    for (uint32_t i = 0; i < static_cast<uint32_t>(width) * height; ++i) machine.poke16(cvar::kClipdata + 2 * i, 0x10);
}

void CameraTest::set_padding(uint16_t right, uint16_t left, uint16_t top, uint16_t bottom) {
    machine.poke16(cvar::kPadding, right);
    machine.poke16(cvar::kPadding + 2, left);
    machine.poke16(cvar::kPadding + 4, top);
    machine.poke16(cvar::kPadding + 6, bottom);
}

void CameraTest::set_player(uint16_t x, uint16_t y, uint8_t pose) {
    machine.poke8(cvar::kRavikData + 1, pose);
    machine.poke16(cvar::kRavikData + 22, x);
    machine.poke16(cvar::kRavikData + 24, y);
}

} // namespace tovaquarn::test
