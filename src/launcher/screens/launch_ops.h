// Model operations the screens need around launching the game: the skip-launcher confirmation, plus the
// model's media, patch, firmware and Play operations the footer and panels call.
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/launcher_model_bios.h"
#include "launcher/launcher_model_media.h"
#include "launcher/launcher_model_patch.h"
#include "launcher/launcher_model_setup.h"

namespace tovaquarn {

// Skip-launcher switch: switching on raises the confirmation, switching off is immediate.
void launcher_model_request_skip_toggle(LauncherModel* model);
// Confirms skipping (skip_launcher = 1) and closes the confirmation.
void launcher_model_skip_confirm(LauncherModel* model);
// Closes the confirmation without a change.
void launcher_model_skip_cancel(LauncherModel* model);

} // namespace tovaquarn
