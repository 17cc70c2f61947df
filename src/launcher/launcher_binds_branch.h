// The binding facade's per-console branches: one row of store operations per system id, so that each
// console's stores plug in as one table row without touching the dispatch.
#pragma once

#include "launcher/launcher_model.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovaquarn {

// One console's store operations. A null entry means the console does not offer the operation (the facade
// call then has no effect). Players are 1-based and already checked against `max_player`; the model may be
// null only where launcher_binds.h says so (the two-player keyboard branches).
struct LauncherBindsBranch {
    const char* id;   // system id of the profile ("tova", ...); null for the fallback row
    int max_player;   // highest player number the branch accepts
    // Starts the stores from the key-store path (may be null) and fills branch-only model state.
    void (*start)(LauncherModel* model, const char* key_path);
    void (*reload_player)(LauncherModel* model, int player);
    void (*set_button)(LauncherModel* model, int player, int button, int32_t code);
    void (*set_button_slot)(LauncherModel* model, int player, int button, int slot, int32_t code);
    void (*set_field)(LauncherModel* model, int player, int field, int slot, int kind, int32_t value);
    void (*set_pad_button)(LauncherModel* model, int player, int button, int type, int32_t code, int direction);
    void (*reset_player)(LauncherModel* model, int player);
    void (*refresh_camera)(LauncherModel* model);
    void (*set_camera)(LauncherModel* model, int index, int32_t code);
    void (*reset_camera)(LauncherModel* model);
};

// The branch of the model's profile id (exact comparison); the twelve-button keyboard fallback for a null
// model, a model without a profile or an id no row names. Never null.
const LauncherBindsBranch* launcher_binds_branch(const LauncherModel* model);

// The branch rows, defined beside their stores' glue.
extern const LauncherBindsBranch kBindsBranchTova;
extern const LauncherBindsBranch kBindsBranchSkesto;
extern const LauncherBindsBranch kBindsBranchKeyboard;
extern const LauncherBindsBranch kBindsBranchDisc;
extern const LauncherBindsBranch kBindsBranchKesto;
extern const LauncherBindsBranch kBindsBranchDrovan;
extern const LauncherBindsBranch kBindsBranchCart16;
extern const LauncherBindsBranch kBindsBranchLumbo;
extern const LauncherBindsBranch kBindsBranchLumboc;

// Stores the light-gun switches (mouse aim, crosshair; non-zero counts as on) in the Kesto key file.
void launcher_binds_kesto_store_lumigun(int mouse_aim, int crosshair);

// The two-player keyboard store's branch operations, shared by the rows that use that store: start it (no
// path: it keeps "keybinds.ini" in the working directory), refill or set the twelve-button layout, and
// reset one player (saved at once).
void launcher_binds_keyboard_start(LauncherModel* model, const char* key_path);
void launcher_binds_keyboard_reload12(LauncherModel* model, int player);
void launcher_binds_keyboard_set12(LauncherModel* model, int player, int button, int32_t code);
void launcher_binds_keyboard_reset(LauncherModel* model, int player);

// The key-store path for a console whose default file is `default_name`: g_launcher_keybinds_path unless it
// is null or empty.
const char* launcher_binds_key_path(const char* default_name);
// The settings file: g_launcher_config_path, or "config.ini" when null or empty.
const char* launcher_binds_config_path();
// Fills the hotkey texts: the defaults, overlaid with section "KeyMap" of the settings file when it reads.
void launcher_binds_load_hotkeys(LauncherModel* model);
// Reads the settings file whole into `text`; false (text empty) when it cannot be opened or read or is
// larger than the INI writer edits.
bool launcher_binds_read_config(std::string* text);
// The lines of a settings file's text cut at line feeds, each without leading spaces and tabs and without
// trailing tabs, carriage returns and spaces; empty lines are left out, and so are lines longer than the
// INI writer reads (with a warning), so that no part of one is taken for a header or a key.
std::vector<std::string_view> launcher_binds_config_lines(std::string_view text);
// True when both texts are equal ignoring the case of A to Z.
bool launcher_binds_equal_ci(std::string_view a, std::string_view b);
// Copies a display text into a 32-byte label (31 characters kept).
void launcher_binds_set_label(char (&label)[32], const char* text);

} // namespace tovaquarn
