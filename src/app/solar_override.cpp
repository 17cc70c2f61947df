// The solar override step, its hotkeys and the light level handed to the solar sensor.
#include "app/solar_override.h"

#include <algorithm>
#include <cstdio>

namespace tovaquarn {

int32_t g_solar_override_step = -1;
std::function<int()> g_solar_game_provider;

int solar_host_brightness() {
    if (g_solar_override_step >= 0 && g_solar_override_step <= 8)
        return kSolarSteps[static_cast<size_t>(g_solar_override_step)];
    if (g_solar_game_provider) return g_solar_game_provider() & 0xFF;
    return 0;
}

std::string apply_solar_keys(bool live, bool brighter, bool dimmer) {
    char line[128];
    if (live) {
        g_solar_override_step = -1;
        std::snprintf(line, sizeof line, "solar_override=off (%s)\n",
                      g_solar_game_provider ? "game provider resumes" : "no provider, sensor dark");
        return line;
    }
    if (brighter == dimmer) return {};
    const int32_t step = g_solar_override_step;
    if (brighter)
        g_solar_override_step = step < 0 ? 0 : std::min(step + 1, 8);
    else
        g_solar_override_step = step < 0 ? 8 : std::max(step - 1, 0);
    std::snprintf(line, sizeof line, "solar_level=%d/9 brightness=%u (override; SolarLive releases)\n",
                  g_solar_override_step + 1,
                  static_cast<unsigned>(kSolarSteps[static_cast<size_t>(g_solar_override_step)]));
    return line;
}

} // namespace tovaquarn
