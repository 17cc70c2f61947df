// The mod-host part of the Mods page: packages that failed to load, the Features / Installed packages
// choice and the chosen sub-page.
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/screens/launcher_theme.h"

namespace tovaquarn {

// Draws the mod-host part of the Mods page (nothing without a mod table).
void draw_mods_page(LauncherModel* model, const LauncherTheme& theme);

} // namespace tovaquarn
