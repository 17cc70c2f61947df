// Connects the pre-boot step's launcher records to the launcher window's own records and entry.
#pragma once

#include "app/preboot.h"
#include "launcher/launcher_settings.h"

namespace tovaquarn {

// Copies the pre-boot's choices into the launcher's settings record (texts cut to their fields) and back.
void launcher_choices_to_settings(const LauncherChoices& choices, QuarnLauncherCSettings& settings);
void launcher_settings_to_choices(const QuarnLauncherCSettings& settings, LauncherChoices& choices);

// The launcher entry the pre-boot calls: runs the launcher window with the translated records; results as
// LauncherEntry (0 play, 1 quit, 2 unavailable, 3 restart).
int run_launcher_window(const std::string& title, LauncherChoices& choices, const LauncherOffer& offer,
                        const std::string& program_dir, const std::string& initial_rom, std::string& chosen_rom);

// Installs run_launcher_window as the pre-boot's launcher entry.
void install_launcher_window();

} // namespace tovaquarn
