// Firmware status of the launcher model: the verification step and the texts shown under the firmware choice.
#pragma once

#include "launcher/launcher_model.h"

namespace tovaquarn {

// Status texts shown under the firmware choice.
inline constexpr const char* kBiosTextBuiltIn = "Using OpenBIOS.";
inline constexpr const char* kBiosTextVerifyFailed = "BIOS verification failed.";
inline constexpr const char* kBiosTextNotFound = "BIOS file not found.";
inline constexpr const char* kBiosTextNeedsRebuild =
    "This retail BIOS is not compiled into the current build. Generate & rebuild to add it (or Use OpenBIOS).";

// Re-evaluates bios_verified/bios_status_warn/bios_needs_regen/bios_status_text from the settings' firmware
// path, calling the configuration's verification callback when one is present; a null model is ignored.
void launcher_model_refresh_bios_status(LauncherModel* model);

// True when the firmware is in use, an image with a known size is chosen, a firmware path is set and that
// firmware is unverified or needs a rebuild (Play then shows the firmware prompt); false for a null model.
bool launcher_model_bios_blocks_play(const LauncherModel* model);

} // namespace tovaquarn
