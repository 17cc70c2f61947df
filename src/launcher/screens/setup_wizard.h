// The first-run setup wizard: a modal over the launcher that walks through the toolchain, the firmware, the
// game file and the optional generate job before Play is possible; the progress prompt replaces it while a
// job runs.
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/screens/launcher_theme.h"

namespace tovaquarn {

// Console kinds the wizard words its texts for.
enum SetupConsoleKind : int { kSetupKindGeneric = 0, kSetupKindDisc = 1, kSetupKindTova = 2, kSetupKindSkesto = 3 };

// One frame of the wizard; returns at once unless the wizard is offered and open, or a job runs.
void draw_setup_wizard_modal(LauncherModel* model, const LauncherTheme& theme);
// The console kind named by the subtitle (any letter case): "DISC" 1, "TOVA" 2, "SKESTO" 3, else 0.
int setup_console_kind(const char* subtitle);
// The reason shown on the disabled finish button, or null when none applies.
const char* setup_finish_blocker(const LauncherModel* model, char* out, int out_size);

} // namespace tovaquarn
