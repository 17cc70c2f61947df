// Capture start and stop for keys and hotkeys.
#include "launcher/launcher_model_capture.h"

#include <algorithm>

namespace tovaquarn {

int launcher_model_button_count(const LauncherModel* model) {
    if (model == nullptr || model->profile == nullptr) return 12;
    return std::clamp(model->profile->button_count, 0, kLauncherMaxButtons);
}

int launcher_model_begin_capture(LauncherModel* model, int b) {
    if (model == nullptr) return 0;
    const int count = launcher_model_button_count(model);
    if (b < 0 || b >= count) return count;
    model->capture_active = 1;
    model->capture_button = b;
    model->capture_slot = 0;
    model->capture_mouse_ok = 1;
    model->camera_capture = 0;
    model->capture_pad = 0;
    model->assist_capture = 0;
    model->hotkey_capture = 0;
    return 1;
}

void launcher_model_begin_hk_capture(LauncherModel* model, int i) {
    if (model == nullptr || i < 0 || i >= kLauncherHotkeyCount) return;
    model->capture_active = 0;
    model->camera_capture = 0;
    model->hotkey_capture = 1;
    model->hotkey_index = i;
}

void launcher_model_cancel_hk_capture(LauncherModel* model) {
    if (model != nullptr) model->hotkey_capture = 0;
}

} // namespace tovaquarn
