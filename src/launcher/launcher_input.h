// The launcher's game-controller service: lists connected controllers once per frame, keeps them open while
// the launcher runs, and answers which buttons a pad holds and whether it is at rest. Main thread only.
#pragma once

#include <cstdint>

namespace tovaquarn {

// One connected controller as reported by a poll.
struct LauncherGamepadInfo {
    int32_t instance_id; // SDL joystick instance id
    char name[64];       // "Gamepad" when SDL has none
    char guid[40];       // SDL's GUID text
    int32_t gyro_present; // 1 when a gyro reading was taken this poll
    float gyro;          // third gyro axis, radians per second
};

constexpr int kLauncherMaxGamepads = 8;

// Fills up to min(capacity, 8) records (zeroed first) with the connected game controllers, opens new ones,
// enables or disables their gyro as asked, closes vanished ones; returns the number filled (0 for a null
// array or a capacity below 1).
int launcher_input_poll(LauncherGamepadInfo* pads, int capacity, bool gyro_wanted);
// Bit i set when button i (0..20) of the open controller is held; 0 for an id not open.
uint32_t launcher_input_gamepad_button_mask(int32_t instance_id);
// 1 when no button 0..20 is held and every axis lies within -7999..7999; 1 for an id not open.
int launcher_input_gamepad_at_rest(int32_t instance_id);
// Closes every open controller (gyro disabled first) and clears the table.
void launcher_input_shutdown();

} // namespace tovaquarn
