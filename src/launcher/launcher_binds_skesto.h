// The Skesto profile's gamepad bindings in the launcher settings file: each player's current layout in
// section "GamepadMap" and one saved profile per gamepad in section "Controller.<GUID>".
#pragma once

#include "launcher/launcher_input.h"
#include "launcher/launcher_model.h"

#include <cstddef>

namespace tovaquarn {

// One player's layout: twelve input names (at most 47 characters each; empty means unbound) in the
// configuration order Up, Down, Left, Right, Select, Start, A, B, X, Y, L, R.
struct SkestoGamepadLayout {
    char slot[12][48];
};

// The default layout: "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "Back", "Start", "B", "A", "Y", "X",
// "Lb", "Rb".
extern const char* const kSkestoGamepadDefaultControls[12];
// Launcher button (Up, Down, Left, Right, A, B, X, Y, L, R, Start, Select) to configuration slot.
inline constexpr int kSkestoUiToGamepadConfig[12] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 5, 4};

// Reads `key` of section "Controller.<guid>" of the settings file into `out` (cut to size - 1); 1 when a
// non-empty value was found, else 0 with `out` empty (also for an empty GUID or an unreadable file).
int skesto_profile_get(const char* guid, const char* key, char* out, size_t size);
// Player 0's or 1's current layout: the defaults overlaid with "Controls"/"ControlsP2" of "GamepadMap".
void skesto_gamepad_read_config_order(int player_index, SkestoGamepadLayout* layout);
// Writes the layout, joined with ", ", as "ControlsP2" (player index 1) or "Controls" (any other index) of
// "GamepadMap"; false when the file could not be written.
bool skesto_gamepad_write_config_order(int player_index, const SkestoGamepadLayout& layout);
// Writes the default layout for the player.
void skesto_gamepad_reset_player(int player_index);
// Stores one SDL game-controller input (type 0 none, 1 button, 2 axis with direction >= 0 for the positive
// half) for launcher button 0..11 of player index 0 or 1 and refreshes its pad label; inputs without a
// name in the layout's vocabulary (other axes, the triggers' negative halves, unlisted buttons) are refused.
void skesto_gamepad_set_button(LauncherModel* model, int player_index, int button, int type, int32_t code,
                               int direction);
// Display label of an input name into `out` (32 bytes or fewer): "Lb"/"Rb" read "L1"/"R1", the d-pad names
// "D-Pad Up".., the rest as written.
void skesto_gamepad_label(const char* name, char* out, size_t size);

// Saved gamepad profiles (players 1 or 2, Skesto profile, the player's gamepad GUID not empty; otherwise no
// effect and 0):
// 1 when the player's gamepad has a saved non-empty "Controls" or "Name".
int launcher_binds_skesto_profile_exists(const LauncherModel* model, int player);
// Saves the current layout, dead zone (0..100) and, when known, the gamepad's name.
void launcher_binds_save_skesto_gamepad(LauncherModel* model, int player);
// Renames the gamepad's profile (non-empty name) and the shown pad name.
void launcher_binds_rename_skesto_gamepad(LauncherModel* model, int player, const char* name);
// Empties the gamepad's profile (its lines stay with empty values).
void launcher_binds_delete_skesto_gamepad(LauncherModel* model, int player);
// Copies the saved profile into the current layout, the dead zone (10 when not saved) and the pad name.
void launcher_binds_apply_skesto_pad_profile(LauncherModel* model, int player);
// Per-frame: gives gamepad players 1 and 2 without a GUID the first free connected pad (applying its
// profile), then refreshes the names and instance ids of the gamepad players from their profiles or pads.
void launcher_binds_hydrate_skesto_pad_names(LauncherModel* model, const LauncherGamepadInfo* pads, int count);

} // namespace tovaquarn
