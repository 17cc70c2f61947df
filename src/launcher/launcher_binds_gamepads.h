// The disc and Drovan consoles' gamepad profiles as the launcher uses them: matching connected pads to players,
// the names shown, and saving, renaming and deleting a player's pad profile in input.ini.
#pragma once

#include "launcher/launcher_input.h"
#include "launcher/launcher_model.h"
#include "launcher/launcher_pad_match.h"

#include <cstddef>

namespace tovaquarn {

// Paths of the profile files beside the console's key store ("input.ini"), computed again on every call.
const char* launcher_binds_disc_pad_path();
const char* launcher_binds_drovan_pad_path();
// The disc console's profile store as the gamepad matching reaches it.
const PadProfileStore* launcher_binds_disc_pad_store();

// Disc profile only (the other operations end without effect elsewhere); players 1-based unless noted.
// Per-frame matching of connected pads to the visible gamepad players.
void launcher_binds_sync_disc_pad_sources(LauncherModel* model, const LauncherGamepadInfo* pads, int count);
// Before play or relaunch: assigns pads to gamepad players without one and saves every gamepad player's profile.
void launcher_binds_prepare_disc_launch(LauncherModel* model, const LauncherGamepadInfo* pads, int count);
// Gives gamepad players with a GUID and no usable name the stored name, else the controller label.
void launcher_binds_hydrate_disc_pad_names(LauncherModel* model);
// Player `index` (0-based, clamped to 0..7) with a gamepad GUID takes its profile's usable name and dead zone.
void launcher_binds_apply_disc_pad_profile(LauncherModel* model, int index);
// Saves the player's pad profile (display name or controller label, custom flag, dead zone 0..100).
void launcher_binds_save_disc_gamepad(LauncherModel* model, int player);
// Gives the player's pad profile a name of the user's own and shows it.
void launcher_binds_rename_disc_gamepad(LauncherModel* model, int player, const char* name);
// Deletes the player's pad profile; every player that held that pad becomes a keyboard player.
void launcher_binds_delete_disc_gamepad(LauncherModel* model, int player);
// Rewrites the disc key store's file and refreshes the player's texts.
void launcher_binds_save_disc_keyboard(LauncherModel* model, int player);
// The disc profile store's list, whatever the model's profile: count, the index-th GUID and display name (1 when
// it exists), and whether a GUID's name is the user's own.
int launcher_binds_disc_known_count();
int launcher_binds_disc_known_at(int index, char* guid, size_t guid_size, char* name, size_t name_size);
int launcher_binds_disc_name_is_custom(const char* guid);

// Drovan profile only: save, rename and delete as for the disc console, on the Drovan profile file.
void launcher_binds_save_drovan_gamepad(LauncherModel* model, int player);
void launcher_binds_rename_drovan_gamepad(LauncherModel* model, int player, const char* name);
void launcher_binds_delete_drovan_gamepad(LauncherModel* model, int player);

} // namespace tovaquarn
