// The frame loop's hand-over of input events to a running binding capture.
#pragma once

#include "launcher/launcher_model.h"

#include <SDL.h>

namespace tovaquarn {

// Handles one event while a key or pad capture runs (the UI sees none meanwhile) by the capture protocol.
void launcher_capture_event(LauncherModel* model, const SDL_Event& event);
// Handles one key press while a hotkey or camera capture runs, by the same protocol.
void launcher_hotkey_capture_event(LauncherModel* model, const SDL_Event& event);

} // namespace tovaquarn
