// Filling the launcher model once per launcher run from the configuration, the stored settings and the
// matching system profile.
#pragma once

#include "launcher/launcher_model.h"

namespace tovaquarn {

// Fills `model` (never null) from the optional settings record, the optional configuration and an optional
// cartridge path: every stored option is brought into its offer and range, the profile is chosen, the
// cartridge to show is selected (the given path when readable, else the one cached in the sidecars) and the
// first page is the dashboard. A non-empty `sidecar_dir` becomes the model's only folder of sidecar files
// (read here and written later), in place of the current, executable and built-executable folders. Cannot
// fail.
void launcher_model_init(LauncherModel* model, const QuarnLauncherCSettings* settings,
                         const QuarnLauncherCConfig* config, const char* initial_rom_path,
                         const char* sidecar_dir = nullptr);

} // namespace tovaquarn
