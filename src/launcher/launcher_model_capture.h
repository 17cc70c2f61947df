// Starting the key and hotkey captures that the binding pages and scripted runs use.
#pragma once

#include "launcher/launcher_model.h"

namespace tovaquarn {

// Number of buttons of the model's console: the profile's count capped at 24, 12 without a profile.
int launcher_model_button_count(const LauncherModel* model);
// Starts capturing a key for button b of the current player (slot 0, mouse buttons allowed) and returns 1;
// for b outside 0..button count-1 nothing changes and the button count is returned.
int launcher_model_begin_capture(LauncherModel* model, int b);
// Starts capturing hotkey i (0..17; others ignored), ending any key or camera capture.
void launcher_model_begin_hk_capture(LauncherModel* model, int i);
// Ends the hotkey capture.
void launcher_model_cancel_hk_capture(LauncherModel* model);

} // namespace tovaquarn
