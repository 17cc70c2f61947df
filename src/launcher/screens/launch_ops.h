// Model operations the screens need around choosing and launching the game: file checks, the launch test,
// the skip-launcher confirmation and the patch step before play.
#pragma once

#include "launcher/launcher_model.h"

namespace tovaquarn {

// Selects the game file (as launcher_model_set_rom) and then hashes it against the configured digests;
// a file larger than 64 MiB or unreadable is kept selected but not verified.
void launcher_model_choose_rom(LauncherModel* model, const char* path);
// Hashes the selected file and sets the check flags (SHA-1, CRC-32) against the configuration.
void launcher_model_check_rom(LauncherModel* model);
// True when a file is chosen, at least one digest kind is configured and every configured kind matched.
bool launcher_model_rom_verified(const LauncherModel* model);
// True when a file is chosen and readable with a positive size ("--" size text means no).
bool launcher_model_can_launch(const LauncherModel* model);
// The prepared patched copy when there is one, else the selected file; "" without model.
const char* launcher_model_effective_rom_path(const LauncherModel* model);
// Builds the patched copy when a patch is offered and enabled; true when play may go on (no patch wanted,
// or the copy is ready). The outcome text goes to `patch_status`.
bool launcher_model_prepare_rom_patch(LauncherModel* model);

// Skip-launcher switch: switching on raises the confirmation, switching off is immediate.
void launcher_model_request_skip_toggle(LauncherModel* model);
// Confirms skipping (skip_launcher = 1) and closes the confirmation.
void launcher_model_skip_confirm(LauncherModel* model);
// Closes the confirmation without a change.
void launcher_model_skip_cancel(LauncherModel* model);

} // namespace tovaquarn
