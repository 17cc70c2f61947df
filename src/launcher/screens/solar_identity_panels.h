// The solar (light) sensor panel of the settings page and the online identity panel of the dashboard.
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/screens/launcher_theme.h"

namespace tovaquarn {

// Registry test: the cartridge has a solar sensor.
bool panel_solar_available(const LauncherModel* model);
// Registry test: the configuration offers an online identity.
bool panel_identity_available(const LauncherModel* model);
// Registry drawing functions.
void panel_solar_draw(LauncherModel* model, const LauncherTheme* theme);
void panel_identity_draw(LauncherModel* model, const LauncherTheme* theme);

// Caption of a light-source button: `label` followed by " ✓" when `selected`.
const char* solar_source_caption(const char* label, bool selected, char* out, int out_size);
// The full-sun value the slider shows: 900 for a stored value of 0 or less, else the stored value.
int solar_full_sun_shown(int stored);

} // namespace tovaquarn
