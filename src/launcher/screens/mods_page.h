// The Mods page: the ROM patch block when patching is offered, then, with a mod host, the packages that
// failed to load, the Features / Installed packages choice and the chosen sub-page.
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/screens/launcher_theme.h"

namespace tovaquarn {

// Draws the Mods page body (the ROM patch block only, without a mod table).
void draw_mods_page(LauncherModel* model, const LauncherTheme& theme);

} // namespace tovaquarn
