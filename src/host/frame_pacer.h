// Frame pacing at the console's refresh rate: a high-resolution sleep, then a short yielding spin.
#pragma once

#include <cstdint>

namespace tovaquarn {

// Time source and sleeper behind FramePacer; the default one is the platform's monotonic clock, tests
// inject a simulated one.
class PacerClock {
  public:
    virtual ~PacerClock() = default;
    // Current time, nanoseconds on a monotonic clock.
    virtual int64_t now_ns() = 0;
    // Sleeps until about deadline_ns (may return early; the pacer spins the rest).
    virtual void sleep_until_ns(int64_t deadline_ns) = 0;
    // Yields the processor once during the final spin.
    virtual void yield() = 0;
};

// The platform's monotonic clock and clock_nanosleep.
PacerClock& system_pacer_clock();

// Holds the frame loop to a fixed rate. A frame more than a whole period late restarts the schedule
// without catch-up frames; overshoots above 1.5 ms restart it from the present, smaller ones are absorbed.
class FramePacer {
  public:
    // Console refresh rate: 16,777,216 cycles per second over 280,896 cycles per frame.
    static constexpr double kConsoleHz = 59.72750056960583;
    // Period used when hz <= 0, nanoseconds.
    static constexpr int64_t kDefaultPeriodNs = 16'742'706;
    // Overshoot past the deadline above which the schedule restarts from now, nanoseconds.
    static constexpr int64_t kResyncNs = 1'500'000;
    // The sleep ends this long before the deadline; the rest is a yielding spin, nanoseconds.
    static constexpr int64_t kSpinNs = 200'000;

    // period = floor(1e9 / hz + 0.5) ns (kDefaultPeriodNs when hz <= 0); first deadline = now + period.
    explicit FramePacer(double hz, PacerClock& clock = system_pacer_clock());

    // Next deadline = now + period.
    void reset();
    // Waits for the next deadline and schedules the one after it.
    void wait_for_next_frame();

    int64_t period_ns() const { return period_ns_; }
    int64_t next_deadline_ns() const { return deadline_ns_; }

  private:
    int64_t period_ns_;
    int64_t deadline_ns_;
    PacerClock& clock_;
};

} // namespace tovaquarn
