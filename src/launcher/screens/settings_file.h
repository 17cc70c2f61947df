// The launcher settings file of the Skesto console profile: its key table, loader and saver (every other
// profile keeps its settings elsewhere and these functions leave it alone).
#pragma once

#include "launcher/launcher_settings.h"

namespace tovaquarn {

// True when the configuration's system display name is "SKESTO" (ignoring case); false for null.
bool launcher_settings_supported(const QuarnLauncherCConfig* config);
// For the Skesto profile reads the settings file (the configuration's settings path, or "config.ini") into
// `settings`: known keys with valid values are taken, every other line is skipped; a missing file changes
// nothing. Does nothing for other profiles or null records.
void launcher_settings_load(QuarnLauncherCSettings* settings, const QuarnLauncherCConfig* config);
// For the Skesto profile writes each key whose value in `current` differs from `baseline` (and is in range)
// into the settings file, one key at a time, keeping the rest of the file. Does nothing otherwise.
void launcher_settings_save(const QuarnLauncherCSettings* current, const QuarnLauncherCSettings* baseline,
                            const QuarnLauncherCConfig* config);

} // namespace tovaquarn
