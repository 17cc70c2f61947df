// The millisecond time base of all touch input.
#include "host/touch_clock.h"

#include "platform/clock.h"

namespace tovaquarn {

uint32_t touch_clock_ms() {
    static const int64_t epoch_ns = platform::monotonic_ns();
    return static_cast<uint32_t>((platform::monotonic_ns() - epoch_ns) / 1'000'000);
}

} // namespace tovaquarn
