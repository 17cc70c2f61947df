// The millisecond time base of all touch input.
#pragma once

#include <cstdint>

namespace tovaquarn {

// Milliseconds on the monotonic clock since the first call in the process (the first call fixes the epoch,
// safely under concurrent first calls). Wraps after about 49 days.
uint32_t touch_clock_ms();

} // namespace tovaquarn
