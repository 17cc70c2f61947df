// Idle-loop elision: which loops are proven idle and how far guest time skips.
#include <gtest/gtest.h>

#include "runtime_fixture.h"

namespace tovaquarn::test {
namespace {

using IdleTest = RuntimeFixture;

constexpr uint32_t kHead = 0x08000200;

// One loop iteration: `cost` cycles, then the back-edge call.
void iterate(uint64_t cost) {
    g_runtime_cycles += cost;
    runtime_idle_backedge(kHead);
}

struct IdleCase {
    const char* name;
    int64_t budget;             // horizon before the third visit
    uint64_t cost;              // cycles per iteration
    void (*disturb)();          // called inside every iteration, or null
    uint64_t skipped_iterations;
    int64_t budget_after;
};

TEST_F(IdleTest, skips_whole_iterations_up_to_just_before_the_next_event) {
    const IdleCase cases[] = {
        {"poll of a RAM flag", 100, 8, nullptr, 12, 4},
        {"budget below one iteration", 5, 8, nullptr, 0, 5},
        {"a counter changes a register", 100, 8, [] { ++g_cpu.R[3]; }, 0, 100},
        {"a write inside the loop", 100, 8, [] { bus_write_u8(0x02000000, 1); }, 0, 100},
        {"a palette read inside the loop", 100, 8, [] { bus_read_u16(0x05000000); }, 0, 100},
    };
    for (const IdleCase& c : cases) {
        reset_idle_state();
        set_active_devices(nullptr);  // the clock moves only by the test
        g_runtime_cycles = 1000;
        for (int visit = 0; visit < 2; ++visit) {
            if (c.disturb) c.disturb();
            iterate(c.cost);
        }
        if (c.disturb) c.disturb();
        g_event_budget = c.budget;
        uint64_t before = g_runtime_cycles;
        iterate(c.cost);
        EXPECT_EQ(g_idle_skipped_iters, c.skipped_iterations) << c.name;
        EXPECT_EQ(g_runtime_cycles - before, c.cost + c.skipped_iterations * c.cost) << c.name;
        EXPECT_EQ(g_event_budget, c.budget_after) << c.name;
        set_active_devices(&devices);
    }
}

TEST_F(IdleTest, a_vcount_poll_at_the_loop_head_skips_unless_switched_off) {
    for (bool option_on : {true, false}) {
        reset_idle_state();
        if (!option_on) setenv("TOVAQUARN_VCOUNT_SPIN_ELISION", "0", 1);
        uint64_t before_progress = g_vcount_spin_progress;
        for (int visit = 0; visit < 3; ++visit) {
            g_cpu.R[15] = kHead;
            bus_read_u16(0x04000006);  // the read is the loop's first instruction
            if (visit == 2) g_event_budget = 400;
            iterate(10);
        }
        EXPECT_EQ(g_idle_skipped_iters > 0, option_on);
        EXPECT_EQ(g_vcount_spin_progress > before_progress, option_on);
        unsetenv("TOVAQUARN_VCOUNT_SPIN_ELISION");
    }
}

TEST_F(IdleTest, switched_off_it_does_nothing) {
    setenv("TOVAQUARN_IDLE_ELISION", "0", 1);
    reset_idle_state();
    set_active_devices(nullptr);
    for (int visit = 0; visit < 3; ++visit) {
        g_event_budget = 1000;
        iterate(8);
    }
    EXPECT_EQ(g_idle_skipped_iters, 0u);
    EXPECT_EQ(idle_site_count(), 0u);
    testing::internal::CaptureStderr();
    print_idle_report();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(IdleTest, the_interrupt_that_ends_the_wait_comes_at_the_same_cycle) {
    // A RAM-flag poll ended by a scheduled interrupt: with elision the request is seen at the same
    // guest cycle as without it.
    auto run = [&](bool elide) {
        reset_runtime_state();
        if (!elide) setenv("TOVAQUARN_IDLE_ELISION", "0", 1);
        devices = FakeDevices{};
        devices.schedule = {{5003, 0x0008}};
        set_active_devices(&devices);
        uint64_t seen_at = 0;
        for (int i = 0; i < 10000 && !seen_at; ++i) {
            runtime_tick(7);
            runtime_idle_backedge(kHead);
            if (devices.if_ & 0x0008) seen_at = g_runtime_cycles;  // devices tick when the horizon is reached
        }
        unsetenv("TOVAQUARN_IDLE_ELISION");
        return std::make_pair(seen_at, g_idle_skipped_iters);
    };
    auto plain = run(false);
    auto elided = run(true);
    EXPECT_EQ(plain.second, 0u);
    EXPECT_GT(elided.second, 100u);
    EXPECT_GT(plain.first, 5003u - 7);
    EXPECT_EQ(elided.first, plain.first);
}

}  // namespace
}  // namespace tovaquarn::test
