// The binding facade between the launcher model and each console's binding stores: keyboard and gamepad
// bindings per player and button, hotkeys, and the display texts the screens draw from the model.
#pragma once

#include "launcher/launcher_input.h"
#include "launcher/launcher_model.h"

#include <cstddef>
#include <cstdint>

namespace tovaquarn {

// The launcher settings file ("config.ini" when null or empty) and the current console's key-store file
// (each console's default name when null or empty). Set by launcher_binds_load; they point at the caller's
// texts, which must stay valid while the launcher runs.
extern const char* g_launcher_config_path;
extern const char* g_launcher_keybinds_path;

// Binding codes: 0 unbound, 513..517 mouse buttons 1..5, anything else an SDL scancode.
inline constexpr int32_t kBindMouseFirst = 513;
inline constexpr int32_t kBindMouseLast = 517;
// Gamepad binding types: none, SDL game-controller button, SDL game-controller axis.
inline constexpr int kPadBindNone = 0;
inline constexpr int kPadBindButton = 1;
inline constexpr int kPadBindAxis = 2;

// Tova buttons Up, Down, Left, Right, A, B, L, R, Start, Select as rows of the two-player keyboard store.
inline constexpr int kTovaKbIndex[10] = {8, 9, 10, 11, 0, 1, 4, 5, 6, 7};
// Skesto buttons Up, Down, Left, Right, A, B, X, Y, L, R, Start, Select as rows of the same store.
inline constexpr int kKbIndexSkesto[12] = {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7};

// The eighteen hotkeys: their key in section "KeyMap" of the settings file and their default display text.
extern const char* const kHotkeyKey[kLauncherHotkeyCount];
extern const char* const kHotkeyDef[kLauncherHotkeyCount];

// Display text of a keyboard binding code into `out` (`size` bytes, at most 31 characters kept): "(unbound)"
// for 0 and for scancodes SDL does not name, "Mouse1".."Mouse5" for 513..517, else SDL's scancode name.
void launcher_binds_key_text(int32_t code, char* out, size_t size);
// Display text of a gamepad binding (type, SDL button or axis, direction: negative selects the axis's
// negative half) into `out`: the button name, the axis name followed by "-" or "+", or "(unbound)".
void launcher_binds_pad_text(int type, int32_t code, int direction, char* out, size_t size);

// Every operation below: players are numbered from 1, buttons, fields and hotkeys from 0; an argument out of
// range, or a console whose stores do not offer the operation, ends the call without effect. A model without
// a profile (or with an unknown system id) uses the two-player keyboard store with the twelve-button layout.

// Remembers both paths, starts the current console's stores and fills every display text of players 1..8,
// the camera texts and the hotkey texts (defaults overlaid with the settings file's "KeyMap" section).
// Without a model only the paths are kept and the two-player keyboard store is started.
void launcher_binds_load(LauncherModel* model, const char* config_path, const char* keybinds_path);
// Refills the key and pad display texts of players 1..8 from the stores.
void launcher_binds_refresh(LauncherModel* model);
// Stores keyboard code `code` for button `button` of `player` (saved at once) and refreshes its text.
// Without a model the two-player keyboard store is changed and saved.
void launcher_binds_set_button(LauncherModel* model, int player, int button, int32_t code);
// Stores a key in slot 0 or 1 of a button (consoles with two key slots only).
void launcher_binds_set_button_slot(LauncherModel* model, int player, int button, int slot, int32_t code);
// Writes one raw binding field (0..17) of the shared-layout console's store.
void launcher_binds_set_field(LauncherModel* model, int player, int field, int slot, int kind, int32_t value);
// Stores a gamepad binding (type, code, direction as in launcher_binds_pad_text) and refreshes its text.
void launcher_binds_set_pad_button(LauncherModel* model, int player, int button, int type, int32_t code,
                                   int direction);
// Restores the console's default bindings of one player (saved at once) and refreshes the player's texts.
void launcher_binds_reset_player(LauncherModel* model, int player);
// Writes hotkey `index` (0..17) as "Ctrl+Alt+Shift+Name" (the held modifiers only; "None" for keycode 0 or a
// key without a name) into section "KeyMap" of the settings file and refreshes its display text.
void launcher_binds_set_hotkey(LauncherModel* model, int index, int32_t sdl_keycode, uint32_t sdl_modifiers);
// Camera keys (0..11) of the console that has them: refill the texts, store one key, restore the defaults.
void launcher_binds_refresh_camera(LauncherModel* model);
void launcher_binds_set_camera(LauncherModel* model, int index, int32_t code);
void launcher_binds_reset_camera(LauncherModel* model);
// Stores the light-gun options (mouse aim, crosshair; 0/1) of the console that has a light gun.
void launcher_binds_set_lumigun(int mouse_aim, int crosshair);

} // namespace tovaquarn
