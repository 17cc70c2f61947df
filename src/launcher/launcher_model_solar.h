// Model operations of the solar (light) sensor settings; each does nothing unless the cartridge has the sensor.
#pragma once

#include "launcher/launcher_model.h"

namespace tovaquarn {

// Light source: 1 (fixed) for any non-zero `source`, else 0 (live).
void launcher_model_set_solar_source(LauncherModel* model, int source);
// Fixed light level, clamped to 0..8.
void launcher_model_set_solar_manual_step(LauncherModel* model, int step);
// Irradiance read as a full gauge, W/m², clamped to 300..1200.
void launcher_model_set_solar_full_sun(LauncherModel* model, int value);
// Postal code without leading and trailing spaces and tabs, at most 15 bytes; null counts as empty.
void launcher_model_set_solar_zip(LauncherModel* model, const char* text);
// Country code, trimmed the same way, at most 7 bytes.
void launcher_model_set_solar_country(LauncherModel* model, const char* text);

} // namespace tovaquarn
