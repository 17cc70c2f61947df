// Monotonic clock, absolute sleeps and processor yields used for frame pacing.
#pragma once

#include <cstdint>

namespace tovaquarn::platform {

// Nanoseconds on the monotonic clock (the same clock as std::chrono::steady_clock on Linux).
int64_t monotonic_ns();

// Sleeps until the monotonic clock reaches deadline_ns (absolute, nanoseconds); returns at once when it
// has passed already. Interrupted sleeps are resumed. Returns false only when the clock cannot be slept on.
bool sleep_until_ns(int64_t deadline_ns);

// Gives the rest of this thread's time slice to other runnable threads.
void yield_cpu();

} // namespace tovaquarn::platform
