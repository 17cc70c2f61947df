// Layout and hit test of the on-screen touch pad: direction pad, A and B, L and R, Select and Start and
// the toggle button, placed from the drawable size, safe insets, game rectangle and pixel density.
#pragma once

#include <cstdint>

#include "host/host_window.h"

namespace tovaquarn {

// Console button bits in keypad order (1 = pressed in the pad's masks).
inline constexpr uint16_t kPadA = 0x1, kPadB = 0x2, kPadSelect = 0x4, kPadStart = 0x8, kPadRight = 0x10,
                          kPadLeft = 0x20, kPadUp = 0x40, kPadDown = 0x80, kPadR = 0x100, kPadL = 0x200;

// A rectangle in drawable pixels.
struct PadRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// Where the pad's parts are, drawable pixels.
struct PadLayout {
    float dpad_x = 0, dpad_y = 0; // centre of the direction pad
    float dpad_reach = 0;         // half the length of each bar
    float dpad_width = 0;         // width of each bar
    float a_x = 0, a_y = 0, a_r = 0;
    float b_x = 0, b_y = 0, b_r = 0;
    PadRect l, r, select, start, toggle;
};

// What the layout depends on.
struct PadLayoutInput {
    float drawable_w = 0, drawable_h = 0;
    float inset_left = 0, inset_top = 0, inset_right = 0, inset_bottom = 0;
    float rect_x = 0, rect_y = 0, rect_w = 0, rect_h = 0; // the game rectangle
    float px_per_mm = 1;                                  // at least 1 is used
    bool toggle_placed = false;
    float toggle_x = 0, toggle_y = 0; // fractions of the safe area
};

PadLayout compute_pad_layout(const PadLayoutInput& in);
// The layout for the window's last presentation and saved toggle position.
PadLayout compute_pad_layout(const HostWindow::Backend& backend);
// Console button bits under (x, y); L, R, Select and Start are grown by 2 x slop on every side.
uint16_t pad_buttons_at(const PadLayout& layout, float x, float y, float slop);
// True when (x, y) lies in r grown by `grow` on every side (inclusive).
bool pad_rect_contains(const PadRect& r, float x, float y, float grow);

} // namespace tovaquarn
