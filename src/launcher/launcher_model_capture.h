// The model's capture state for key, pad, assist, hotkey and camera bindings, the map-all walk of the disc
// console, the model-kept binding resets and the button and hotkey names the screens show.
#pragma once

#include "launcher/launcher_model.h"

namespace tovaquarn {

// The map-all order of the disc console's 24 buttons (d-pad, left stick, face buttons, right stick,
// shoulders, Start, Select, stick clicks).
extern const int kDiscGamepadBindOrder[24];

// Number of buttons of the model's console: the profile's count capped at 24, 12 without a profile.
int launcher_model_button_count(const LauncherModel* model);
// Buttons of player p (clamped to 0..1): the count of the profile's pad mode the player uses when the
// profile has a pad-mode list and lists that mode, else `launcher_model_button_count`; at most 24.
int launcher_model_active_button_count(const LauncherModel* model, int p);

// Starts capturing a key for button b of the current player (slot 0, mouse buttons allowed) and returns 1;
// for b outside 0..button count-1 nothing changes and the button count is returned.
int launcher_model_begin_capture(LauncherModel* model, int b);
// As `launcher_model_begin_capture` for key slot `slot` (1 selects the second slot, anything else the first).
int launcher_model_begin_capture_slot(LauncherModel* model, int b, int slot);
// As `launcher_model_begin_capture` but waiting for a gamepad input; for an invalid b a running capture is
// switched to the pad. Returns 1, or the button count for an invalid b.
int launcher_model_begin_pad_capture(LauncherModel* model, int b);
// Disc console only: starts the 24-step map-all walk at Up, as pad steps for a gamepad player with an
// identity, else as key steps.
void launcher_model_begin_map_all(LauncherModel* model);
// Moves the map-all walk to its next button; after the 24th it ends the walk and the capture. Nothing
// without a running walk.
void launcher_model_map_all_advance(LauncherModel* model);
// When assist bindings are kept in the settings and 0 <= i < assist_count: starts capturing assist
// action i's key (pad 0) or pad input (pad non-zero).
void launcher_model_begin_assist_capture(LauncherModel* model, int i, int pad);
// While a key capture runs: stores `code` (SDL scancode, 0 unbound, 513..517 mouse) as the captured
// assist key or as the current player's key of the captured button. The capture stays active.
void launcher_model_set_captured_key(LauncherModel* model, int code);
// While a pad capture runs: stores the pad code as the assist pad or the current player's button pad.
void launcher_model_set_captured_pad(LauncherModel* model, int code);
// Ends the key, pad and assist capture and the map-all walk.
void launcher_model_cancel_capture(LauncherModel* model);
// Starts capturing hotkey i (0..17; others ignored), ending any key or camera capture.
void launcher_model_begin_hk_capture(LauncherModel* model, int i);
// Ends the hotkey capture.
void launcher_model_cancel_hk_capture(LauncherModel* model);
// Starts capturing camera key i (0..11; others ignored), ending any key, pad or hotkey capture.
void launcher_model_begin_camera_capture(LauncherModel* model, int i);
// Ends the camera capture.
void launcher_model_cancel_camera_capture(LauncherModel* model);

// When bindings are kept in the settings and defaults exist: player p's (clamped to 0..7) 24 keys and pads
// take the defaults.
void launcher_model_reset_player_bindings(LauncherModel* model, int p);
// When bindings are kept in the settings: the assist keys and pads take their defaults.
void launcher_model_reset_assist_bindings(LauncherModel* model);

// Generic button name 0..11 ("Up" ... "Select"), "?" beyond.
const char* launcher_button_name(int i);
// Display name of hotkey 0..17 ("Fullscreen" ... "Fast-forward toggle"), "?" beyond.
const char* launcher_hotkey_name(int i);

} // namespace tovaquarn
