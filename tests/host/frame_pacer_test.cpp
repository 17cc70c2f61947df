// Frame pacer on a simulated clock: periods, late frames and the resync rule.
#include "host/frame_pacer.h"

#include <gtest/gtest.h>

namespace tovaquarn {
namespace {

// A clock that only moves when the pacer sleeps or yields, plus an injected stall before each wait.
class FakeClock final : public PacerClock {
  public:
    int64_t now = 1'000'000'000;
    int64_t sleep_overshoot_ns = 0; // how far past its target each sleep wakes
    int sleeps = 0;
    int yields = 0;
    int64_t now_ns() override { return now; }
    void sleep_until_ns(int64_t deadline_ns) override {
        ++sleeps;
        if (deadline_ns > now) now = deadline_ns + sleep_overshoot_ns;
    }
    void yield() override {
        ++yields;
        now += 1000;
    }
};

TEST(FramePacer, period_from_rate) {
    FakeClock clock;
    EXPECT_EQ(FramePacer(FramePacer::kConsoleHz, clock).period_ns(), 16'742'706);
    EXPECT_EQ(FramePacer(0, clock).period_ns(), 16'742'706);
    EXPECT_EQ(FramePacer(-5, clock).period_ns(), 16'742'706);
    EXPECT_EQ(FramePacer(60, clock).period_ns(), 16'666'667);
    const FramePacer pacer(FramePacer::kConsoleHz, clock);
    EXPECT_EQ(pacer.next_deadline_ns(), clock.now + pacer.period_ns());
}

TEST(FramePacer, waits_until_the_deadline_and_keeps_the_schedule) {
    FakeClock clock;
    FramePacer pacer(FramePacer::kConsoleHz, clock);
    const int64_t start = clock.now;
    const int64_t period = pacer.period_ns();
    for (int frame = 1; frame <= 5; ++frame) {
        clock.now += 3'000'000; // the frame's own work
        pacer.wait_for_next_frame();
        EXPECT_GE(clock.now, start + frame * period);
        EXPECT_LT(clock.now, start + frame * period + 2000);
        EXPECT_EQ(pacer.next_deadline_ns(), start + (frame + 1) * period); // no drift
    }
    EXPECT_EQ(clock.sleeps, 5);
    EXPECT_GT(clock.yields, 0); // the last stretch is spun
}

TEST(FramePacer, stall_longer_than_a_period_returns_at_once_without_catch_up) {
    FakeClock clock;
    FramePacer pacer(FramePacer::kConsoleHz, clock);
    clock.now += 40'000'000;
    const int64_t stalled = clock.now;
    pacer.wait_for_next_frame();
    EXPECT_EQ(clock.now, stalled); // no wait
    EXPECT_EQ(pacer.next_deadline_ns(), stalled + pacer.period_ns());
    pacer.wait_for_next_frame();
    EXPECT_GE(clock.now, stalled + pacer.period_ns());
}

TEST(FramePacer, small_overshoot_is_absorbed_large_one_restarts) {
    const struct {
        int64_t overshoot_ns;
        bool restarts;
    } cases[] = {{1'000'000, false}, {2'000'000, true}};
    for (const auto& c : cases) {
        FakeClock clock;
        FramePacer pacer(FramePacer::kConsoleHz, clock);
        const int64_t deadline = pacer.next_deadline_ns();
        clock.now = deadline + c.overshoot_ns; // the frame ends past its deadline
        pacer.wait_for_next_frame();
        EXPECT_EQ(pacer.next_deadline_ns(),
                  c.restarts ? clock.now + pacer.period_ns() : deadline + pacer.period_ns())
            << c.overshoot_ns;
    }
}

TEST(FramePacer, reset_restarts_from_now) {
    FakeClock clock;
    FramePacer pacer(FramePacer::kConsoleHz, clock);
    clock.now += 5'000'000;
    pacer.reset();
    EXPECT_EQ(pacer.next_deadline_ns(), clock.now + pacer.period_ns());
}

TEST(FramePacer, system_clock_paces_real_time) {
    FramePacer pacer(1000.0); // 1 ms frames keep the test short
    PacerClock& clock = system_pacer_clock();
    const int64_t start = clock.now_ns();
    for (int i = 0; i < 5; ++i)
        pacer.wait_for_next_frame();
    EXPECT_GE(clock.now_ns() - start, 4'000'000);
}

} // namespace
} // namespace tovaquarn
