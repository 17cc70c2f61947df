// The controller options of the launcher model: each player's input source and gamepad, controller types,
// analog dead zones, and the mouse and gyro options.
#pragma once

#include "launcher/launcher_model.h"

namespace tovaquarn {

// Input sources of `player_source`.
enum LauncherInputSource : int32_t { kSourceNone = 0, kSourceKeyboard = 1, kSourceGamepad = 2 };

// Player p (clamped to 0..7) goes to the next source (none, keyboard, gamepad, none); returns it.
int launcher_model_cycle_player_src(LauncherModel* model, int p);
// Sets player p's (clamped to 0..7) source: negative kind = none with the gamepad fields cleared; kind is
// capped at 2; a gamepad keeps `instance`, `name` (63 characters, "Gamepad" for null) and `guid`
// (39 characters, empty for null); other kinds clear the gamepad fields.
void launcher_model_set_source(LauncherModel* model, int p, int kind, int instance, const char* name,
                               const char* guid);
// Player slots the screens show: player_count clamped to 1..8; 2 on the disc console without the multitap;
// 1 for a null model.
int launcher_model_visible_player_count(const LauncherModel* model);
// When the mouse is offered: player 0 becomes a keyboard player, with the mouse when `flag` is non-zero.
void launcher_model_set_mouse_source(LauncherModel* model, int flag);
// Source text of player p (clamped to 0..7): "None", "Keyboard", "Keyboard + Mouse" or the gamepad's name.
const char* launcher_model_player_src_label(const LauncherModel* model, int p);

// With per-port controller types offered: stores controller type `mode` of port 0..1 (clamped) as the
// profile's list allows, or 1..2 without a list (a keyboard player accepts only 2).
void launcher_model_set_pad_mode(LauncherModel* model, int port, int mode);

// Dead zone of player p (clamped to 0..7) := v clamped to 0..100 percent.
void launcher_model_set_deadzone(LauncherModel* model, int p, int v);
// Dead zone of player p (clamped to 0..7) += d, clamped to 0..100; returns 0.
int launcher_model_deadzone_delta(LauncherModel* model, int p, int d);
// Player 0's dead zone clamped to 0..50, rounded down to a multiple of 5, plus 5 (55 wraps to 0), stored
// for players 0 and 1 and returned.
int launcher_model_cycle_deadzone_pct(LauncherModel* model);
// "%d%" of player 0's dead zone clamped to 0..50 (static buffer, valid until the next call).
const char* launcher_model_deadzone_pct_label(const LauncherModel* model);

// Stores and returns the mouse sensitivity clamped to 0.01..0.5.
float launcher_model_set_mouse_sensitivity(LauncherModel* model, float s);
// Flip the mouse axis inversions.
void launcher_model_toggle_mouse_invert_x(LauncherModel* model);
void launcher_model_toggle_mouse_invert_y(LauncherModel* model);
// Mouse button 0..2 triggers `action` (negative = none, stored as -1); other buttons are ignored.
void launcher_model_set_mouse_bind(LauncherModel* model, int button, int action);
// With the gyro offered: stores the gyro sensitivity clamped to 0.25..4.0.
void launcher_model_set_gyro_sensitivity(LauncherModel* model, float s);

} // namespace tovaquarn
