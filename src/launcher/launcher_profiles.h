// The constant system profiles of the console family the launcher serves; only the Tova profile is live.
#pragma once

#include <cstdint>

namespace tovaquarn {

struct LauncherModel;

// One controller type of a profile: its id, display label and how many buttons it has.
struct LauncherPadMode {
    int32_t id;
    const char* label;
    int32_t button_count;
};

// Fills the used-block mask of memory card `slot` (0..1) of the model; true when it did.
using LauncherMemcardReader = bool (*)(LauncherModel* model, int slot);

// What the launcher model reads of a console: pad, media and screen kinds.
struct LauncherSystemProfile {
    const char* id;                   // short id ("tova", ...)
    const char* name;                 // display name
    const char* const* match_names;   // upper-case console names that select this profile
    int32_t match_name_count;
    int32_t player_cap;               // most players the console has
    bool player_cap_forced;           // the player count is always 1
    int32_t button_count;
    const LauncherPadMode* pad_modes; // null when the console has one controller type
    int32_t pad_mode_count;
    int32_t pak_ports_follow_players; // controller-pak ports = players (up to 4), not the configured limit
    LauncherMemcardReader memcard_reader; // null in every profile of this build
    int32_t ws_cells_adjustable;
    const char* const* screen_kinds;  // null when the console has none
    int32_t screen_kind_count;
    const char* const* renderer_labels; // optional pair for choices 0 and 1
    bool media_is_disc;
};

// The eleven profiles. The dormant consoles carry this project's own neutral names.
extern const LauncherSystemProfile kSystemProfileTova;
extern const LauncherSystemProfile kSystemProfileDisc;
extern const LauncherSystemProfile kSystemProfileSkesto;
extern const LauncherSystemProfile kSystemProfileDrovan;
extern const LauncherSystemProfile kSystemProfileCart16;
extern const LauncherSystemProfile kSystemProfileKesto;
extern const LauncherSystemProfile kSystemProfileLumboc;
extern const LauncherSystemProfile kSystemProfileLumbo;
extern const LauncherSystemProfile kSystemProfileDualo;
extern const LauncherSystemProfile kSystemProfileCart8;
extern const LauncherSystemProfile kSystemProfileVorlin;

// True when `profile` exists and its id is exactly `id`.
bool launcher_profile_is(const LauncherSystemProfile* profile, const char* id);

// The profile whose names include `system_name` (whole text, any letter case), testing them in the
// initialisation order; null for a null, empty or unknown name.
const LauncherSystemProfile* launcher_profile_for_name(const char* system_name);

} // namespace tovaquarn
