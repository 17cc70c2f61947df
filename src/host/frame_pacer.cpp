// Frame pacer: absolute sleep to just before each deadline, a yielding spin, and the resync rules.
#include "host/frame_pacer.h"

#include <cmath>

#include "platform/clock.h"

namespace tovaquarn {
namespace {

class SystemPacerClock final : public PacerClock {
  public:
    int64_t now_ns() override { return platform::monotonic_ns(); }
    void sleep_until_ns(int64_t deadline_ns) override { platform::sleep_until_ns(deadline_ns); }
    void yield() override { platform::yield_cpu(); }
};

} // namespace

PacerClock& system_pacer_clock() {
    static SystemPacerClock clock;
    return clock;
}

FramePacer::FramePacer(double hz, PacerClock& clock)
    : period_ns_(hz > 0 ? static_cast<int64_t>(std::floor(1e9 / hz + 0.5)) : kDefaultPeriodNs),
      deadline_ns_(0), clock_(clock) {
    if (period_ns_ <= 0) period_ns_ = kDefaultPeriodNs; // absurdly high rates would otherwise never wait
    deadline_ns_ = clock_.now_ns() + period_ns_;
}

void FramePacer::reset() {
    deadline_ns_ = clock_.now_ns() + period_ns_;
}

void FramePacer::wait_for_next_frame() {
    int64_t now = clock_.now_ns();
    if (deadline_ns_ + period_ns_ < now) {
        deadline_ns_ = now + period_ns_; // more than a whole period late: no burst of catch-up frames
        return;
    }
    if (deadline_ns_ - now > kSpinNs) clock_.sleep_until_ns(deadline_ns_ - kSpinNs);
    while ((now = clock_.now_ns()) < deadline_ns_)
        clock_.yield();
    deadline_ns_ = now - deadline_ns_ > kResyncNs ? now + period_ns_ : deadline_ns_ + period_ns_;
}

} // namespace tovaquarn
