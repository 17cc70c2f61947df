// The yield test: frame boundaries, present-in-place, halts, breaks, settings, the host-stack
// guard and the hang watchdog.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "runtime/host_stack.h"
#include "runtime_fixture.h"

namespace tovaquarn::test {
namespace {

using YieldTest = RuntimeFixture;

uint32_t yield_now() { return runtime_should_yield() & 0xFF; }

TEST_F(YieldTest, a_vertical_blank_yields_once_at_the_first_user_or_system_instruction) {
    EXPECT_EQ(yield_now(), 0u);
    ++g_runtime_vblank_starts;
    g_cpu.cpsr = kModeSupervisor;  // a firmware call
    EXPECT_EQ(yield_now(), 0u);
    ++g_irq_nest_depth;  // an interrupt handler
    g_cpu.cpsr = kModeSystem;
    EXPECT_EQ(yield_now(), 0u);
    --g_irq_nest_depth;
    EXPECT_EQ(yield_now(), 1u);
    EXPECT_EQ(yield_now(), 0u) << "only once per vertical blank";
}

void no_op_routine() {}
constexpr uint32_t kSafeResume[] = {0x08000210};

// A frame-boundary yield unwinds the waiting host frames, so it waits for a point where the guest
// can go on by dispatching r15: no host frame waits, or r15 is a routine's entry or resume point.
TEST_F(YieldTest, a_frame_boundary_yield_waits_for_a_safe_point) {
    install({{0x08000200, 1, no_op_routine, "gf_safe", kSafeResume}});
    g_cpu.cpsr = kModeSystem | kCpsrT;
    runtime_call_push_return(0x08000100);  // a host frame waits for this callee
    runtime_call_push_return(0x08000104);
    ++g_runtime_vblank_starts;
    g_cpu.R[15] = 0x08000300;  // interpreted code inside the callee: no dispatch entry
    EXPECT_EQ(yield_now(), 0u);
    EXPECT_EQ(yield_now(), 0u) << "still no safe point";
    g_cpu.R[15] = 0x08000210;  // a resume point
    EXPECT_EQ(yield_now(), 1u);
    EXPECT_EQ(yield_now(), 0u) << "once per vertical blank";
    ++g_runtime_vblank_starts;
    g_cpu.R[15] = 0x08000200;  // a routine's entry
    EXPECT_EQ(yield_now(), 1u);
    ++g_runtime_vblank_starts;
    g_cpu.R[15] = 0x08000300;
    g_cpu.cpsr = kModeSystem;  // the same address in the other instruction set has no entry
    EXPECT_EQ(yield_now(), 0u);
    const uint32_t hostless[] = {0x08000100, 0x08000104};
    runtime_call_stack_restore(hostless, 2);  // records without host frames (a loaded savestate)
    EXPECT_EQ(yield_now(), 1u);
    ++g_runtime_vblank_starts;
    call_stack_truncate(0);
    EXPECT_EQ(yield_now(), 1u) << "depth 0 is always safe";
}

TEST_F(YieldTest, settings_follow_their_parsing_rules) {
    struct Case {
        const char* value;
        uint32_t limit;
    };
    const Case limits[] = {{"2000", 512}, {"0x40", 64}, {"0", 512}, {"", 512}, {"1023", 1023}, {"1024", 512}, {"x", 512}};
    for (const Case& c : limits) {
        setenv("TOVAQUARN_PRESENT_IN_PLACE_CALL_DEPTH", c.value, 1);
        EXPECT_EQ(present_in_place_call_depth_limit(), c.limit) << c.value;
    }
    for (auto [value, yields] : {std::pair{"0", false}, std::pair{"00", true}, std::pair{"1", true}}) {
        setenv("TOVAQUARN_YIELD_ON_VBLANK", value, 1);
        reset_yield_state();
        ++g_runtime_vblank_starts;
        EXPECT_EQ(yield_now() == 1, yields) << value;
    }
}

TEST_F(YieldTest, present_in_place_continues_until_the_call_depth_reaches_the_limit) {
    uint32_t presents = 0;
    runtime_set_frame_present_hook([&] {
        ++presents;
        return false;
    });
    ++g_runtime_vblank_starts;
    EXPECT_EQ(yield_now(), 0u) << "presented in place";
    for (int i = 0; i < 600; ++i) runtime_call_push_return(0x08000000 + 4 * i);
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 5; ++frame) {
        ++g_runtime_vblank_starts;
        EXPECT_EQ(yield_now(), 1u);
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(presents, 6u);
    EXPECT_EQ(g_forced_unwinds, 5u);
    EXPECT_NE(err.find("depth=600 limit=512 count=1 "), std::string::npos);
    EXPECT_NE(err.find("count=2 "), std::string::npos);
    EXPECT_NE(err.find("count=4 "), std::string::npos);
    EXPECT_EQ(err.find("count=3 "), std::string::npos) << "reported at powers of two only";
    runtime_set_frame_present_hook({});
}

TEST_F(YieldTest, a_present_hook_asking_to_quit_makes_every_test_yield) {
    runtime_set_frame_present_hook([] { return true; });
    ++g_runtime_vblank_starts;
    EXPECT_EQ(yield_now(), 1u);
    EXPECT_EQ(yield_now(), 1u);
    runtime_set_frame_present_hook([] { return false; });
    EXPECT_EQ(yield_now(), 0u) << "installing a hook clears the quit";
    runtime_set_frame_present_hook({});
}

TEST_F(YieldTest, halts_and_breaks_yield) {
    devices.halt = true;
    EXPECT_EQ(yield_now(), 1u);
    EXPECT_EQ(yield_now(), 1u);
    devices.halt = false;
    g_runtime_break_pc = 0x08000ABC;
    g_cpu.R[15] = 0x08000AB8;
    EXPECT_EQ(yield_now(), 0u);
    g_cpu.R[15] = 0x08000ABC;
    EXPECT_EQ(yield_now(), 1u);
    g_cpu.R[15] = 0x00000100;
    yield_now();
    EXPECT_EQ(devices.last_latch_pc, 0x100u) << "firmware code latches its prefetch";
}

// A loop whose back-edge crosses two pieces through the dispatcher nests one host frame per
// iteration; the guard unwinds it before the host stack runs out.
uint64_t g_iterations = 0;
volatile uint64_t g_unwound = 0;  // touched after each dispatch, so no call becomes a tail call
void loop_piece_a();
void loop_piece_b() {
    g_runtime_resume_pc = 0;
    g_cpu.R[15] = 0x08000104;
    if (runtime_should_yield()) return;
    runtime_tick(1);
    g_cpu.R[15] = 0x08000100;
    runtime_dispatch(0x08000100);
    g_unwound = g_unwound + 1;
}
void loop_piece_a() {
    g_runtime_resume_pc = 0;
    g_cpu.R[15] = 0x08000100;
    if (runtime_should_yield()) return;
    ++g_iterations;
    runtime_tick(1);
    g_cpu.R[15] = 0x08000104;
    runtime_dispatch(0x08000104);
    g_unwound = g_unwound + 1;
}

TEST_F(YieldTest, the_host_stack_guard_unwinds_runaway_nesting) {
    install({{0x08000100, 0, loop_piece_a, "loop_a", {}}, {0x08000104, 0, loop_piece_b, "loop_b", {}}});
    testing::internal::CaptureStderr();
    g_iterations = 0;
    uint32_t sessions = 0;
    while (g_iterations < 200000 && sessions < 1000) {
        runtime_dispatch(g_cpu.R[15] ? g_cpu.R[15] : 0x08000100);
        ++sessions;
    }
    testing::internal::GetCapturedStderr();
    EXPECT_GE(g_iterations, 200000u);
    EXPECT_GT(host_stack_unwinds(), 0u);
    EXPECT_LT(host_stack_max_used(), kHostStackBudgetBytes + 4096);
}

struct WatchdogCase {
    const char* name;
    bool halted;
    bool spin_progress;
    bool trips;
};

TEST_F(YieldTest, the_watchdog_reports_a_spin_once_and_never_a_halted_or_progressing_guest) {
    namespace fs = std::filesystem;
    fs::path old_dir = fs::current_path();
    fs::path dir = fs::temp_directory_path() / ("tovaquarn_watchdog_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    setenv("TOVAQUARN_HANG_WATCHDOG", "1", 1);
    setenv("TOVAQUARN_HANG_SECONDS", "1", 1);
    const WatchdogCase cases[] = {
        {"busy spin", false, false, true},
        {"halted guest", true, false, false},
        {"V-counter spin that skips ahead every frame", false, true, false},
    };
    for (const WatchdogCase& c : cases) {
        reset_yield_state();
        devices.halt = c.halted;
        yield_now();  // starts the watchdog clock
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        testing::internal::CaptureStderr();
        for (uint32_t i = 0; i < 2 * 1048576; ++i) {
            if (c.spin_progress && i % 1000 == 0) {
                ++g_vcount_spin_progress;
                ++g_runtime_vblank_starts;
                g_runtime_yielded_vblank_start = g_runtime_vblank_starts;
            }
            yield_now();
        }
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(hang_watchdog_tripped(), c.trips) << c.name;
        size_t first = err.find("[hang-watchdog] guest has not HALTed");
        EXPECT_EQ(first != std::string::npos, c.trips) << c.name;
        if (c.trips) {
            EXPECT_EQ(err.find("[hang-watchdog] guest has not HALTed", first + 1), std::string::npos) << "once only";
            std::ifstream log("hang_dump.log");
            std::string first_line;
            std::getline(log, first_line);
            EXPECT_EQ(first_line.rfind("reason=guest has not HALTed", 0), 0u);
        }
    }
    devices.halt = false;
    fs::current_path(old_dir);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tovaquarn::test
