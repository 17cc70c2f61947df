// Capture start and stop for keys, pad inputs, assist actions, hotkeys and camera keys, the map-all walk,
// the model-kept binding resets and the button and hotkey names.
#include "launcher/launcher_model_capture.h"

#include <algorithm>
#include <cstring>

namespace tovaquarn {

const int kDiscGamepadBindOrder[24] = {0, 1, 2, 3, 16, 17, 18, 19, 6, 5, 7, 4, 20, 21, 22, 23, 8, 9, 10, 11, 14, 15, 12, 13};

namespace {

constexpr const char* kButtonNames[] = {"Up", "Down", "Left", "Right", "A", "B", "X", "Y", "L", "R", "Start", "Select"};
constexpr const char* kHotkeyNames[kLauncherHotkeyCount] = {
    "Fullscreen",   "Reset",       "Pause",          "Pause (dimmed)",  "Fast-forward",    "Window bigger",
    "Window smaller", "Volume up", "Volume down",    "FPS readout",     "Toggle renderer", "Solar level up",
    "Solar level down", "Resume live solar", "Rewind", "Save states menu", "Open launcher",  "Fast-forward toggle"};
constexpr int kMapAllSteps = 24;
constexpr int kAssistSlots = 8;

int clamp_player(int p) {
    return std::clamp(p, 0, kLauncherMaxPlayers - 1);
}

// The current player uses a gamepad that has an identity: map-all steps then wait for pad input.
bool current_player_has_pad(const LauncherModel* model) {
    const int p = clamp_player(model->current_player);
    return model->settings.player_source[p] == 2 && model->settings.pad_guid[p][0] != '\0';
}

// Starts the capture of button b in `slot`, for a pad input when `pad` is set; assist, hotkey and camera
// captures end.
void start_capture(LauncherModel* model, int b, int slot, bool pad) {
    model->capture_active = 1;
    model->capture_button = b;
    model->capture_slot = slot;
    model->capture_mouse_ok = 1;
    model->camera_capture = 0;
    model->capture_pad = pad ? 1 : 0;
    model->assist_capture = 0;
    model->hotkey_capture = 0;
}

// The map-all walk's capture of `button`: a pad capture that first waits for the pad to rest for a
// gamepad player, else a key capture; a button beyond the console's count leaves the capture as it was.
void start_walk_step(LauncherModel* model, int button) {
    const bool pad = current_player_has_pad(model);
    model->map_all_pad = pad ? 1 : 0;
    if (button < launcher_model_button_count(model)) start_capture(model, button, 0, pad);
    if (pad && model->capture_active) {
        model->capture_pad = 1;
        model->capture_wait_rest = 1;
    }
}

// Shared by the key and pad answers: `pad` selects which capture kind may answer and which tables change.
void store_captured(LauncherModel* model, int code, bool pad) {
    if (model == nullptr || !model->capture_active || (model->capture_pad != 0) != pad) return;
    const int b = model->capture_button;
    if (model->assist_capture) {
        if (b >= 0 && b < std::min(model->assist_count, kAssistSlots))
            (pad ? model->settings.assist_pads : model->settings.assist_keys)[b] = code;
        return;
    }
    const int player = clamp_player(model->current_player);
    if (b >= 0 && b < launcher_model_active_button_count(model, player))
        (pad ? model->settings.pad_binds : model->settings.key_binds)[player * kLauncherMaxButtons + b] = code;
}

} // namespace

int launcher_model_button_count(const LauncherModel* model) {
    if (model == nullptr || model->profile == nullptr) return 12;
    return std::clamp(model->profile->button_count, 0, kLauncherMaxButtons);
}

int launcher_model_active_button_count(const LauncherModel* model, int p) {
    if (model == nullptr || model->profile == nullptr) return 12;
    const int player = std::clamp(p, 0, 1);
    const LauncherSystemProfile* profile = model->profile;
    for (int i = 0; profile->pad_modes != nullptr && i < profile->pad_mode_count; ++i) {
        if (profile->pad_modes[i].id == model->settings.pad_mode[player])
            return std::clamp(profile->pad_modes[i].button_count, 0, kLauncherMaxButtons);
    }
    return launcher_model_button_count(model);
}

int launcher_model_begin_capture(LauncherModel* model, int b) {
    return launcher_model_begin_capture_slot(model, b, 0);
}

int launcher_model_begin_capture_slot(LauncherModel* model, int b, int slot) {
    if (model == nullptr) return 0;
    const int count = launcher_model_button_count(model);
    if (b < 0 || b >= count) return count;
    start_capture(model, b, slot == 1 ? 1 : 0, false);
    return 1;
}

int launcher_model_begin_pad_capture(LauncherModel* model, int b) {
    if (model == nullptr) return 0;
    const int count = launcher_model_button_count(model);
    if (b < 0 || b >= count) {
        if (model->capture_active) model->capture_pad = 1;
        return count;
    }
    start_capture(model, b, 0, true);
    return 1;
}

void launcher_model_begin_map_all(LauncherModel* model) {
    if (model == nullptr || !launcher_profile_is(model->profile, "disc")) return;
    model->map_all_step = 0;
    model->map_all = 1;
    model->map_all_pad = 0;
    model->capture_wait_rest = 0;
    const bool has_buttons = launcher_model_button_count(model) > 0;
    if (current_player_has_pad(model)) {
        if (has_buttons) start_capture(model, kDiscGamepadBindOrder[0], 0, true);
        if (model->capture_active) model->capture_pad = 1;
    } else if (has_buttons) {
        start_capture(model, kDiscGamepadBindOrder[0], 0, false);
    }
}

void launcher_model_map_all_advance(LauncherModel* model) {
    if (model == nullptr || !model->map_all) return;
    model->map_all_step += 1;
    if (model->map_all_step >= kMapAllSteps || model->map_all_step < 0) {
        model->map_all_pad = 0;
        model->map_all_step = 0;
        model->capture_active = 0;
        model->capture_pad = 0;
        model->capture_wait_rest = 0;
        model->map_all = 0;
        return;
    }
    start_walk_step(model, kDiscGamepadBindOrder[model->map_all_step]);
}

void launcher_model_begin_assist_capture(LauncherModel* model, int i, int pad) {
    if (model == nullptr || !model->binds_in_settings) return;
    if (i < 0 || i >= std::min(model->assist_count, kAssistSlots)) return;
    model->capture_active = 1;
    model->assist_capture = 1;
    model->hotkey_capture = 0;
    model->camera_capture = 0;
    model->capture_pad = pad != 0 ? 1 : 0;
    model->capture_button = i;
    model->capture_slot = 0;
}

void launcher_model_set_captured_key(LauncherModel* model, int code) {
    store_captured(model, code, false);
}

void launcher_model_set_captured_pad(LauncherModel* model, int code) {
    store_captured(model, code, true);
}

void launcher_model_cancel_capture(LauncherModel* model) {
    if (model == nullptr) return;
    model->capture_active = 0;
    model->assist_capture = 0;
    model->capture_pad = 0;
    model->capture_wait_rest = 0;
    model->map_all = 0;
    model->map_all_pad = 0;
    model->map_all_step = 0;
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

void launcher_model_begin_camera_capture(LauncherModel* model, int i) {
    if (model == nullptr || i < 0 || i >= kLauncherCameraCount) return;
    model->capture_active = 0;
    model->capture_pad = 0;
    model->hotkey_capture = 0;
    model->camera_capture = 1;
    model->camera_index = i;
}

void launcher_model_cancel_camera_capture(LauncherModel* model) {
    if (model != nullptr) model->camera_capture = 0;
}

void launcher_model_reset_player_bindings(LauncherModel* model, int p) {
    if (model == nullptr || !model->binds_in_settings || !model->has_baseline) return;
    const int first = clamp_player(p) * kLauncherMaxButtons;
    std::copy_n(model->baseline_settings.key_binds + first, kLauncherMaxButtons, model->settings.key_binds + first);
    std::copy_n(model->baseline_settings.pad_binds + first, kLauncherMaxButtons, model->settings.pad_binds + first);
}

void launcher_model_reset_assist_bindings(LauncherModel* model) {
    if (model == nullptr || !model->binds_in_settings) return;
    std::copy_n(model->assist_default_keys, kAssistSlots, model->settings.assist_keys);
    std::copy_n(model->assist_default_pads, kAssistSlots, model->settings.assist_pads);
}

const char* launcher_button_name(int i) {
    return i >= 0 && i < 12 ? kButtonNames[i] : "?";
}

const char* launcher_hotkey_name(int i) {
    return i >= 0 && i < kLauncherHotkeyCount ? kHotkeyNames[i] : "?";
}

} // namespace tovaquarn
