// ROM patching in the launcher model: the patch choice and the patched copy built before launch.
#pragma once

#include "launcher/launcher_model.h"

namespace tovaquarn {

// Stores the patch path (511 characters; null as empty), forgets the prepared copy and the status, and
// switches patching on exactly when the path is not empty; only while patching is offered.
void launcher_model_set_rom_patch(LauncherModel* model, const char* path);
// Switches patching off and empties the patch path, the prepared copy, its checksums and the status.
void launcher_model_clear_rom_patch(LauncherModel* model);
// With a patch path flips patching and forgets the prepared copy; without one switches it off with the
// status "Select a patch file first."; only while patching is offered.
void launcher_model_toggle_rom_patch(LauncherModel* model);
// Before launch: 1 when the game may start (from the patched copy when patching is on), 0 when patching is
// on and the copy could not be prepared (the reason in patch_status). A null model gives 1.
int launcher_model_prepare_rom_patch(LauncherModel* model);

} // namespace tovaquarn
