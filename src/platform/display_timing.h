// Display composition timing, where the system offers it (present-cadence diagnostics).
#pragma once

#include <cstdint>

namespace tovaquarn::platform {

// Fills the display composition's refresh count and refresh rate (Hz) and returns true when the system
// reports composition timing; Linux has no such service, so this returns false ("unavailable").
bool composition_timing(uint64_t& refresh_count, double& refresh_hz);

} // namespace tovaquarn::platform
