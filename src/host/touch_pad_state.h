// The window's touch state beside the pad flags: the touch policy, the saved pad settings and the ten
// finger slots of the on-screen pad. It lives in the window's implementation record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tovaquarn {

// One finger on the window; its role (pad, toggle or hub) is fixed at the down.
struct PadPointer {
    int64_t finger = 0;   // SDL finger id
    float x = 0, y = 0;   // current position, drawable pixels
    uint16_t buttons = 0; // console button bits pressed by this finger (keypad order, 1 = pressed)
    bool active = false;
    bool on_pad = false;
    bool on_toggle = false;
    bool moving_toggle = false;
    float start_x = 0, start_y = 0; // position at the down
    float grab_dx = 0, grab_dy = 0; // toggle centre minus finger position at the down
    bool to_hub = false;            // the finger goes to the touch hub
};

// Fingers the pad tracks at once; further downs are dropped.
inline constexpr int kPadPointers = 10;

struct TouchPadState {
    bool pad_visible_set = false;     // the visibility was loaded or saved explicitly
    bool toggle_placed = false;       // the toggle has a stored position
    float toggle_x = 0, toggle_y = 0; // toggle centre as a fraction (0..1) of the safe area
    std::string config_dir;           // folder of "config.ini"
    bool game_policy = false;         // the game takes touch input
    uint32_t claims = 0;              // the game's claim bits
    bool emulation = false;           // the mouse acts as a finger
    std::array<PadPointer, kPadPointers> pointers{};
};

} // namespace tovaquarn
