// The boot-timing marks over the monotonic clock.
#include "launcher/launcher_boot_timing.h"

#include "platform/clock.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tovaquarn {
namespace {

int s_on = -1;       // -1 not decided yet, 0 off, 1 on
int64_t s_t0 = 0;    // nanoseconds of the first mark
int64_t s_prev = 0;  // nanoseconds of the previous mark

const char* non_empty_env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

} // namespace

void launcher_boot_timing_mark(const char* step) {
    const int64_t now = platform::monotonic_ns();
    if (s_on < 0) {
        const char* value = non_empty_env("TOVAQUARN_LAUNCHER_BOOT_TIMING");
        if (value == nullptr) value = non_empty_env("ZUR_BOOT_TIMING");
        s_on = value != nullptr && value[0] != '0' ? 1 : 0;
        // The first mark is the origin: one clock reading, so it always prints +0.0 and total 0.0.
        s_t0 = s_prev = now;
    }
    if (s_on == 0) return;
    const double delta_ms = static_cast<double>(now - s_prev) / 1e6;
    const double total_ms = static_cast<double>(now - s_t0) / 1e6;
    s_prev = now;
    std::fprintf(stderr, "[boot-timing] +%7.1f ms  total %7.1f ms  %s\n", delta_ms, total_ms,
                 step != nullptr && step[0] != '\0' ? step : "?");
    std::fflush(stderr);
}

} // namespace tovaquarn
