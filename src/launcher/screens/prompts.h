// The launcher's modal prompts around launching and rebuilding: the two firmware prompts, the two movie
// rebuild offers, the built-in file browser popup, skipping the launcher and restoring the defaults.
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/screens/launcher_theme.h"

namespace tovaquarn {

// "Generate & rebuild…" of the firmware prompts may be pressed: an image is chosen (non-empty path) and the
// host supplies a preparation hook.
bool launcher_generate_enabled(const LauncherModel& model);
// Tooltip of the disabled "Generate & rebuild…": why it cannot be pressed.
const char* launcher_generate_blocked_tip(const LauncherModel& model);

// Draws, in this order, "Switch BIOS?", "BIOS not ready to Play", "Optimize FMV Playback?", "Apply FMV
// Timing Opt?", the built-in file browser popup and "Skip the launcher on boot?"; each shows while its
// model flag is set.
void draw_launch_prompts(LauncherModel* model, const LauncherTheme& theme);
// Draws "Restore default settings?" (the last prompt of a frame) while its flag is set.
void draw_restore_prompt(LauncherModel* model, const LauncherTheme& theme);

} // namespace tovaquarn
