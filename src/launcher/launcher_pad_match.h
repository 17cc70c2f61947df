// Matching the connected gamepads to the players whose input source is a gamepad: each frame, before a
// launch, and for the names shown at start. A console's gamepad-profile store, when it has one, is reached
// through a table of plain functions; the live Tova pad is matched without a store.
#pragma once

#include "launcher/launcher_input.h"
#include "launcher/launcher_model.h"

#include <cstddef>

namespace tovaquarn {

// A gamepad-profile store keyed by GUID text. Every entry may be null (then it finds nothing / does nothing).
struct PadProfileStore {
    int (*known_count)();                                                             // profiles stored
    int (*known_at)(int index, char* guid, size_t guid_size, char* name, size_t name_size); // 1 when it exists
    int (*name_is_custom)(const char* guid);                                          // the user named it
    void (*name)(const char* guid, char* out, size_t size);                           // stored name, "" none
    void (*remember)(const char* guid, const char* name, int deadzone);               // -1 keeps the dead zone
    void (*save_profile)(const char* guid, const char* name, int custom, int deadzone);
};

// "Controller" for an empty GUID, "Controller <guid>" below 8 characters, else "Controller …<last 8>";
// written into `out` (`size` bytes, 64 in the model).
void launcher_pad_controller_label(const char* guid, char* out, size_t size);

// Per-frame matching for the visible players whose source is a gamepad: a player without GUID takes the
// first free connected pad (or the first pad; with none connected, the first free stored profile); a
// player with a GUID gets the connected pad's instance id (or 0) and a current display name.
void launcher_pads_sync(LauncherModel* model, const LauncherGamepadInfo* pads, int count,
                        const PadProfileStore* store);
// Before the launcher hands over: every gamepad player (0..7) without GUID is given a connected pad, and
// every gamepad player with a GUID has its profile saved to the store.
void launcher_pads_prepare_launch(LauncherModel* model, const LauncherGamepadInfo* pads, int count,
                                  const PadProfileStore* store);
// Gives gamepad players with a GUID and no usable name the stored name, else the controller label.
void launcher_pads_hydrate_names(LauncherModel* model, const PadProfileStore* store);

// The matching of the model's console, once per frame with the fresh pad list: the Tova pad is matched
// without a profile store, the disc console's pads through its input.ini profiles; other consoles are left alone.
void launcher_binds_sync_pad_sources(LauncherModel* model, const LauncherGamepadInfo* pads, int count);
// Launch preparation of the model's console (Tova: assigns connected pads to gamepad players; disc: also saves
// every gamepad player's profile).
void launcher_binds_prepare_pad_launch(LauncherModel* model, const LauncherGamepadInfo* pads, int count);

} // namespace tovaquarn
