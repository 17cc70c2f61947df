// The host's light level for the cartridge's solar sensor: a hotkey-driven override over the game's provider.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tovaquarn {

// The nine light levels of the override steps 0..8.
inline constexpr std::array<uint8_t, 9> kSolarSteps = {0, 8, 16, 24, 31, 63, 95, 127, 159};

// The override step: -1 none, else 0..8. Main thread only.
extern int32_t g_solar_override_step;
// The game's light-level function (the run options' provider), stored at start-up; may be empty.
extern std::function<int()> g_solar_game_provider;

// The override level when one is set, else the game provider's level, else 0 (dark).
int solar_host_brightness();

// Applies one pump's solar hotkeys to the override step and returns the status line to print (empty when
// nothing changed): `live` releases the override; otherwise exactly one of `brighter` and `dimmer` moves it.
std::string apply_solar_keys(bool live, bool brighter, bool dimmer);

} // namespace tovaquarn
