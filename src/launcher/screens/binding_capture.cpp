// The binding capture protocol: Escape cancels, Backspace unbinds, any other key, mouse button or pad input
// binds, then the capture ends or the map-all walk moves on.
#include "launcher/screens/binding_capture.h"

#include "launcher/launcher_binds.h"
#include "launcher/launcher_input.h"
#include "launcher/launcher_model_capture.h"
#include "launcher/screens/controller_panels.h"
#include "launcher/screens/widgets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tovaquarn {
namespace {

constexpr int kDpadFirst = SDL_CONTROLLER_BUTTON_DPAD_UP; // Up, Down, Left, Right follow in entry order
constexpr int kChordBase = 1000;
constexpr int kAxisCodeBase = 100;

int player_of(const LauncherModel* model) {
    return std::clamp(model->current_player, 0, kLauncherMaxPlayers - 1);
}

// SDL instance id of the player's pad: the stored instance (kept as id + 1, since 0 is a valid id), else
// the connected pad with the player's identity; -1 when neither names a pad.
int32_t player_pad(const LauncherModel* model, int p) {
    if (model->settings.pad_instance_plus1[p] > 0) return model->settings.pad_instance_plus1[p] - 1;
    const char* guid = model->settings.pad_guid[p];
    if (guid[0] == '\0') return -1;
    for (int i = 0; i < g_pad_count; ++i)
        if (std::strcmp(g_pads[i].guid, guid) == 0) return g_pads[i].instance_id;
    return -1;
}

// Ends the key or pad capture after a binding, or moves the map-all walk to its next button.
void finish(LauncherModel* model) {
    if (model->map_all) {
        launcher_model_map_all_advance(model);
    } else {
        launcher_model_cancel_capture(model);
    }
}

bool is_modifier(SDL_Keycode key) {
    switch (key) {
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
        return true;
    default:
        return false;
    }
}

// Stores key `code` (0 unbinds) for the captured button of the current player.
void bind_player_key(LauncherModel* model, int32_t code) {
    const int p = player_of(model);
    const int b = model->capture_button;
    if (model->assist_capture || model->binds_in_settings) {
        launcher_model_set_captured_key(model, code);
    } else if (binding_key_slots(model) >= 2) {
        // Only the Drovan store writes raw fields; the other two-slot stores take the key (0 unbinds) by slot.
        if (launcher_profile_is(model->profile, "drovan")) {
            launcher_binds_set_field(model, p + 1, b, model->capture_slot, code != 0 ? 1 : 0, code != 0 ? code : -1);
        } else {
            launcher_binds_set_button_slot(model, p + 1, b, model->capture_slot, code);
        }
    } else {
        launcher_binds_set_button(model, p + 1, b, code);
    }
}

// Stores a player's pad binding (type 0 unbinds, 1 button, 2 axis with a sign) for the captured button.
void bind_player_pad(LauncherModel* model, int type, int32_t code, int direction) {
    if (model->binds_in_settings) {
        int32_t pad_code = 0;
        if (type == kPadBindButton) pad_code = code + 1;
        if (type == kPadBindAxis) pad_code = kAxisCodeBase + 2 * code + (direction > 0 ? 1 : 0);
        launcher_model_set_captured_pad(model, pad_code);
        return;
    }
    launcher_binds_set_pad_button(model, player_of(model) + 1, model->capture_button, type, code, direction);
}

void on_key_down(LauncherModel* model, const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    if (sym == SDLK_ESCAPE) {
        launcher_model_cancel_capture(model);
        launcher_model_cancel_hk_capture(model);
        launcher_model_cancel_camera_capture(model);
        return;
    }
    // A held-down Backspace repeats as an ordinary key, so Backspace itself can be bound.
    const bool unbind = sym == SDLK_BACKSPACE && key.repeat == 0;
    const int32_t scancode = key.keysym.scancode;
    if (model->camera_capture) {
        launcher_binds_set_camera(model, model->camera_index, unbind ? 0 : scancode);
        launcher_model_cancel_camera_capture(model);
        return;
    }
    if (model->hotkey_capture) {
        if (unbind) {
            launcher_binds_set_hotkey(model, model->hotkey_index, 0, 0);
        } else if (is_modifier(sym)) {
            return;
        } else {
            launcher_binds_set_hotkey(model, model->hotkey_index, sym, key.keysym.mod);
        }
        launcher_model_cancel_hk_capture(model);
        return;
    }
    if (!model->capture_active) return;
    if (model->capture_pad) {
        if (!unbind) return;
        if (model->assist_capture) {
            launcher_model_set_captured_pad(model, 0);
        } else {
            bind_player_pad(model, kPadBindNone, 0, 0);
        }
        finish(model);
        return;
    }
    if (!unbind && key.repeat != 0 && model->map_all) return;
    bind_player_key(model, unbind ? 0 : scancode);
    finish(model);
}

void on_mouse_down(LauncherModel* model, const SDL_MouseButtonEvent& button) {
    if (!model->capture_active || model->capture_pad || model->assist_capture || !model->capture_mouse_ok) return;
    if (button.button < 1 || button.button > 5 || binding_key_slots(model) < 2) return;
    launcher_binds_set_button_slot(model, player_of(model) + 1, model->capture_button, model->capture_slot,
                                   512 + button.button);
    finish(model);
}

// A pad event may answer a player's pad capture only from the player's pad; without one, the disc and
// Drovan consoles take none and the others take any pad.
bool pad_event_counts(const LauncherModel* model, int32_t which) {
    const int32_t pad = player_pad(model, player_of(model));
    if (pad >= 0) return which == pad;
    return !launcher_profile_is(model->profile, "disc") && !launcher_profile_is(model->profile, "drovan");
}

void on_pad_button(LauncherModel* model, const SDL_ControllerButtonEvent& event) {
    const int button = event.button;
    if (model->assist_capture) {
        const uint32_t bit = 1u << button;
        const uint32_t others = launcher_input_gamepad_button_mask(event.which) & ~bit;
        if (others != 0) {
            launcher_model_set_captured_pad(model, kChordBase + static_cast<int32_t>(others | bit));
        } else if (button == SDL_CONTROLLER_BUTTON_BACK) {
            return; // Select alone is the chord key of single-button shortcuts, not a shortcut
        } else {
            launcher_model_set_captured_pad(model, button + 1);
        }
        finish(model);
        return;
    }
    if (model->capture_wait_rest || !pad_event_counts(model, event.which)) return;
    if (launcher_profile_is(model->profile, "disc")) {
        const int entry = model->capture_button;
        const bool dpad = button >= kDpadFirst && button < kDpadFirst + 4;
        if (entry >= 0 && entry < 4 ? button != kDpadFirst + entry : dpad) return;
    }
    bind_player_pad(model, kPadBindButton, button, 0);
    finish(model);
}

void on_pad_axis(LauncherModel* model, const SDL_ControllerAxisEvent& event) {
    if (std::abs(static_cast<int>(event.value)) <= kCaptureAxisThreshold) return;
    const int axis = event.axis;
    const bool positive = event.value > 0;
    if (model->assist_capture) {
        launcher_model_set_captured_pad(model, kAxisCodeBase + 2 * axis + (positive ? 1 : 0));
        finish(model);
        return;
    }
    if (model->capture_wait_rest || !pad_event_counts(model, event.which)) return;
    if (launcher_profile_is(model->profile, "disc")) {
        const int entry = model->capture_button;
        const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        if (!(entry >= 16 && entry <= 23) && !trigger) return;
    }
    bind_player_pad(model, kPadBindAxis, axis, positive ? 1 : -1);
    finish(model);
}

} // namespace

int binding_key_slots(const LauncherModel* model) {
    if (model == nullptr) return 1;
    return launcher_profile_is(model->profile, "disc") || launcher_profile_is(model->profile, "lumbo") || launcher_profile_is(model->profile, "lumboc") ? 2 : 1;
}

bool binding_capture_running(const LauncherModel* model) {
    return model != nullptr && (model->capture_active || model->hotkey_capture || model->camera_capture);
}

bool binding_capture_handle_event(LauncherModel* model, const SDL_Event& event) {
    if (!binding_capture_running(model)) return false;
    switch (event.type) {
    case SDL_KEYDOWN:
        on_key_down(model, event.key);
        return true;
    case SDL_MOUSEBUTTONDOWN:
        on_mouse_down(model, event.button);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
        if (model->capture_active && model->capture_pad) on_pad_button(model, event.cbutton);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (model->capture_active && model->capture_pad) on_pad_axis(model, event.caxis);
        return true;
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_CONTROLLERBUTTONUP:
        return true;
    default:
        return false;
    }
}

void binding_capture_frame(LauncherModel* model) {
    if (model == nullptr || !model->capture_active || !model->capture_pad || model->assist_capture) return;
    const int32_t pad = player_pad(model, player_of(model));
    if (model->capture_wait_rest) {
        if (pad < 0 || launcher_input_gamepad_at_rest(pad)) model->capture_wait_rest = 0;
        return;
    }
    const int entry = model->capture_button;
    if (!launcher_profile_is(model->profile, "disc") || pad < 0 || entry < 0 || entry >= 4) return;
    if ((launcher_input_gamepad_button_mask(pad) & (1u << (kDpadFirst + entry))) == 0) return;
    bind_player_pad(model, kPadBindButton, kDpadFirst + entry, 0);
    finish(model);
}

} // namespace tovaquarn
