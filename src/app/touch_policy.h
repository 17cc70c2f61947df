// What the game's touch callback receives once per video frame.
#pragma once

#include <cstdint>

#include "host/touch_types.h"

namespace tovaquarn {

// One frame's touch activity, the key state and the geometry of the view and the window.
struct TouchPolicyInput {
    uint64_t frame = 0;       // video frame counter
    uint32_t clock_ms = 0;    // the drain's clock, ms
    uint16_t host_keys = 0x3FF; // physical keypad state, 10 bits, active low
    uint32_t view_w = 240, view_h = 160; // view pixels
    uint32_t margin_left = 0, margin_right = 0, margin_top = 0, margin_bottom = 0; // view pixels
    int32_t drawable_w = 0, drawable_h = 0; // drawable pixels
    int32_t rect_x = 0, rect_y = 0, rect_w = 0, rect_h = 0; // the game rectangle, drawable pixels
    int32_t scale = 0;
    float px_per_mm = 0.0f;      // drawable pixels per millimetre
    float view_px_per_mm = 0.0f; // view pixels per millimetre
    int32_t insets[4] = {};      // left, top, right, bottom safe-area insets, drawable pixels
    uint8_t touch_pad_visible = 0;
    const TouchEvent* events = nullptr;
    uint64_t event_count = 0;
    const Gesture* gestures = nullptr;
    uint64_t gesture_count = 0;
    const TouchPointSnapshot* points = nullptr;
    uint64_t point_count = 0;
};

} // namespace tovaquarn
