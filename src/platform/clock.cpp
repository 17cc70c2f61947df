// Monotonic clock and absolute sleeps on clock_gettime / clock_nanosleep.
#include "platform/clock.h"

#include <cerrno>
#include <ctime>
#include <sched.h>

namespace tovaquarn::platform {

int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool sleep_until_ns(int64_t deadline_ns) {
    if (deadline_ns <= 0) return true;
    timespec until{};
    until.tv_sec = static_cast<time_t>(deadline_ns / 1'000'000'000);
    until.tv_nsec = static_cast<long>(deadline_ns % 1'000'000'000);
    for (;;) {
        const int rc = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
        if (rc == 0) return true;
        if (rc != EINTR) return false; // absolute deadline: simply sleep again after a signal
    }
}

void yield_cpu() {
    sched_yield();
}

} // namespace tovaquarn::platform
