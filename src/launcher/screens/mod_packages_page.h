// The Mods page's "Installed packages" sub-page: install, search, package list, detail pane with versions,
// removal and (without feature support) the per-package switch and options.
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/screens/launcher_theme.h"

namespace tovaquarn {

// Draws the packages page into the current window; nothing without a model, a table, package_count and
// get_package.
void draw_mod_packages(LauncherModel* model, const LauncherTheme& theme);

// Asks the host to remove package `package_id` at `version`; success lowers
// mod_package_selected by one when it is above 0; failures follow the failure-message rule.
void mod_remove_package(LauncherModel* model, const char* package_id, const char* version);

} // namespace tovaquarn
