// The binding capture protocol: while a key, pad, assist, hotkey or camera capture runs, the frame loop hands
// it every input event instead of the interface, and the capture stores the next input as a binding.
#pragma once

#include "launcher/launcher_model.h"

#include <SDL.h>

namespace tovaquarn {

// Axis travel (of 32767) beyond which an axis movement counts as a binding.
constexpr int kCaptureAxisThreshold = 19999;

// Key slots per button of the model's console: 2 for the disc console and the Lumbo pair, else 1.
int binding_key_slots(const LauncherModel* model);
// True while a key/pad, hotkey or camera capture waits for input.
bool binding_capture_running(const LauncherModel* model);
// Gives one event to the running capture. Returns true when the event belongs to the capture (every
// keyboard, text, mouse-button, wheel and controller event while a capture runs) and must not reach the
// interface; false when no capture runs or the event is of another kind.
bool binding_capture_handle_event(LauncherModel* model, const SDL_Event& event);
// Once per frame: clears the pad's wait-for-rest flag once the player's pad is at rest, and on the disc
// console binds a held d-pad direction during the capture of the d-pad entries.
void binding_capture_frame(LauncherModel* model);

} // namespace tovaquarn
