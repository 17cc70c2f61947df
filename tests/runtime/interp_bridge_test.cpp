// The interpreter bridge's stop rules, call-return stack handling, software interrupts, budgets,
// yields and fatal stops, on hand-assembled ARM and Thumb code in the fake console's cartridge.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/force_interp.h"
#include "runtime/interp_bridge.h"
#include "runtime/self_heal.h"
#include "runtime_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kMovR0_1 = 0xE3A00001; // mov r0, #1
constexpr uint32_t kAddR0_2 = 0xE2800002; // add r0, r0, #2
constexpr uint32_t kBxLr = 0xE12FFF1E;    // bx lr
constexpr uint32_t kBSelf = 0xEAFFFFFE;   // b .
constexpr uint32_t kSwi = 0xEF120000;     // swi 0x120000 (service 0x12)

// ARM branch (with link when `link`) from `from` to `to`.
uint32_t arm_branch(uint32_t from, uint32_t to, bool link = false) {
    return (link ? 0xEB000000u : 0xEA000000u) | (((to - from - 8) >> 2) & 0xFFFFFFu);
}

int g_native_runs = 0;
void native_piece() {
    ++g_native_runs;
    g_runtime_resume_pc = 0;
}

class InterpBridgeTest : public RuntimeFixture {
  protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        g_native_runs = 0;
        self_heal_reset();
        // Host functions at 0x08000300 (ARM) and 0x08000400 (ARM) only.
        install({{0x08000300, 0, native_piece, "gf_native_a", {}},
                 {0x08000400, 0, native_piece, "gf_native_b", {}}});
        devices.line_cycles = 100000; // no device events in these short runs
        devices.hblank_dot = 99999;
    }
    void TearDown() override {
        self_heal_reset();
        RuntimeFixture::TearDown();
    }
    void put(uint32_t address, std::vector<uint32_t> words) {
        for (uint32_t w : words) {
            devices.write32(address, w);
            address += 4;
        }
    }
};

TEST_F(InterpBridgeTest, top_level_run_stops_at_r14) {
    put(0x08000100, {kMovR0_1, kAddR0_2, kBxLr});
    g_cpu.R[14] = 0x08000400;
    EXPECT_EQ(runtime_bridge_interpret(0x08000100, 0, 0, 0), 1u);
    EXPECT_EQ(g_cpu.R[0], 3u);
    EXPECT_EQ(g_cpu.R[15], 0x08000400u);
    EXPECT_EQ(g_native_runs, 0) << "the caller continues natively, not the bridge";
    EXPECT_EQ(g_interp_insns, 3u);
    EXPECT_EQ(self_heal_distinct_misses(), 1u) << "a top-level entry records the address";
}

TEST_F(InterpBridgeTest, top_level_run_stops_earlier_at_a_host_function) {
    put(0x08000100, {kMovR0_1, arm_branch(0x08000104, 0x08000300)});
    g_cpu.R[14] = 0x08000400;
    runtime_bridge_interpret(0x08000100, 0, 0, 0);
    EXPECT_EQ(g_cpu.R[15], 0x08000300u);
    EXPECT_EQ(g_interp_insns, 2u);
}

TEST_F(InterpBridgeTest, inside_a_call_only_the_return_address_stops_and_its_entry_is_dropped) {
    // Passes through 0x08000300 (a host function) on its way back to the caller at 0x08000404.
    put(0x08000100, {arm_branch(0x08000100, 0x08000300)});
    put(0x08000300, {kAddR0_2, kBxLr});
    runtime_call_push_return(0x08000200);
    runtime_call_push_return(0x08000404);
    g_cpu.R[14] = 0x08000404;
    EXPECT_EQ(runtime_bridge_interpret(0x08000100, 0, 0, 0), 1u);
    EXPECT_EQ(g_cpu.R[15], 0x08000404u);
    EXPECT_EQ(g_cpu.R[0], 2u);
    ASSERT_EQ(runtime_call_stack_depth(), 1u);
    EXPECT_EQ(runtime_call_stack_data()[0], 0x08000200u);
}

TEST_F(InterpBridgeTest, nested_calls_inside_the_bridge_are_followed_to_the_outer_return) {
    // 0x100: push lr; bl 0x180; pop lr; bx lr.  0x180: mov r0,#1; bx lr. The inner return does not stop it.
    put(0x08000100, {0xE52DE004, arm_branch(0x08000104, 0x08000180, true), 0xE49DE004, kBxLr});
    g_cpu.R[13] = 0x03007F00;
    put(0x08000180, {kMovR0_1, kBxLr});
    runtime_call_push_return(0x08000404);
    g_cpu.R[14] = 0x08000404;
    runtime_bridge_interpret(0x08000100, 0, 0, 0);
    EXPECT_EQ(g_cpu.R[15], 0x08000404u);
    EXPECT_EQ(g_bridge_max_call_depth, 1u);
    EXPECT_EQ(runtime_call_stack_depth(), 0u);
}

TEST_F(InterpBridgeTest,
       inside_an_interrupt_handler_the_first_other_host_function_stops_and_the_stack_is_kept) {
    put(0x08000100, {kMovR0_1, arm_branch(0x08000104, 0x08000300)});
    runtime_call_push_return(0x08000200);
    g_irq_nest_depth = 1;
    runtime_bridge_interpret(0x08000100, 0, 0, 0);
    g_irq_nest_depth = 0;
    EXPECT_EQ(g_cpu.R[15], 0x08000300u);
    EXPECT_EQ(runtime_call_stack_depth(), 1u);
}

TEST_F(InterpBridgeTest, a_software_interrupt_sees_r15_at_the_next_instruction) {
    put(0x08000100, {kSwi, kBxLr});
    static uint32_t seen_r15, seen_service;
    seen_r15 = seen_service = 0;
    g_bios_hle_hook = [](uint32_t service, uint32_t) {
        seen_r15 = g_cpu.R[15];
        seen_service = service;
        return 1;
    };
    g_cpu.R[14] = 0x08000400;
    runtime_bridge_interpret(0x08000100, 0, 0, 0);
    EXPECT_EQ(seen_r15, 0x08000104u);
    EXPECT_EQ(seen_service, 0x12u);
    EXPECT_EQ(g_cpu.R[15], 0x08000400u);
}

TEST_F(InterpBridgeTest, thumb_code_runs_in_thumb_state) {
    // movs r0, #5; adds r0, #3; bx lr
    devices.write16(0x08000100, 0x2005);
    devices.write16(0x08000102, 0x3003);
    devices.write16(0x08000104, 0x4770);
    g_cpu.R[14] = 0x08000400;
    runtime_bridge_interpret(0x08000100, 1, 0, 0);
    EXPECT_EQ(g_cpu.R[0], 8u);
    EXPECT_EQ(g_cpu.R[15], 0x08000400u);
    EXPECT_EQ(g_cpu.cpsr & kCpsrT, 0u) << "bx to an even address left Thumb state";
}

TEST_F(InterpBridgeTest, a_given_budget_returns_0_with_the_state_stored) {
    put(0x08000100, {kMovR0_1, kBSelf});
    g_cpu.R[14] = 0x08000400;
    EXPECT_EQ(runtime_bridge_interpret(0x08000100, 0, 0, 50), 0u);
    EXPECT_EQ(g_cpu.R[0], 1u);
    EXPECT_EQ(g_cpu.R[15], 0x08000104u);
}

TEST_F(InterpBridgeTest, a_halted_guest_hands_the_slice_back_before_executing) {
    put(0x08000100, {kMovR0_1, kBxLr});
    devices.halt = true;
    g_cpu.R[14] = 0x08000400;
    const uint64_t before = g_runtime_cycles;
    EXPECT_EQ(runtime_bridge_interpret(0x08000100, 0, 0, 0), 1u);
    EXPECT_EQ(g_cpu.R[15], 0x08000100u);
    EXPECT_EQ(g_cpu.R[0], 0u);
    EXPECT_EQ(g_runtime_cycles, before);
    // The quit request of the host stops it the same way.
    devices.halt = false;
    g_frame_present_quit = true;
    runtime_bridge_interpret(0x08000100, 0, 0, 0);
    EXPECT_EQ(g_cpu.R[0], 0u);
    g_frame_present_quit = false;
}

TEST_F(InterpBridgeTest, a_frame_boundary_ends_the_bridge_at_any_instruction_even_inside_a_call) {
    // A routine that spins forever, entered from a call whose host frame waits (not a safe point of
    // generated code): the first frame boundary hands the slice back with the state at the loop.
    put(0x08000100, {kMovR0_1, kBSelf});
    devices.line_cycles = 200; // a frame every 45,600 cycles
    devices.hblank_dot = 150;
    g_cpu.cpsr = kModeSystem;
    runtime_call_push_return(0x08000400);
    g_runtime_yielded_vblank_start = g_runtime_vblank_starts;
    const uint64_t frames = g_runtime_vblank_starts;
    EXPECT_EQ(runtime_bridge_interpret(0x08000100, 0, 0, 0), 1u);
    EXPECT_EQ(g_runtime_vblank_starts, frames + 1) << "one frame, not more";
    EXPECT_EQ(g_runtime_yielded_vblank_start, g_runtime_vblank_starts);
    EXPECT_EQ(g_cpu.R[15], 0x08000104u);
    EXPECT_EQ(g_cpu.R[0], 1u);
    EXPECT_FALSE(guest_stop_requested());
    // Dispatching r15 later goes on in the bridge, frame after frame.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(runtime_bridge_interpret(g_cpu.R[15], 0, 0, 0), 1u);
    EXPECT_EQ(g_runtime_vblank_starts, frames + 4);
    EXPECT_EQ(g_cpu.R[15], 0x08000104u);
}

TEST_F(InterpBridgeTest, with_a_present_hook_the_bridge_presents_in_place_and_runs_on) {
    put(0x08000100, {kMovR0_1, kBSelf});
    devices.line_cycles = 200;
    devices.hblank_dot = 150;
    g_cpu.cpsr = kModeSystem;
    int presented = 0;
    runtime_set_frame_present_hook([&] { return ++presented == 5; }); // the host quits at the 5th frame
    EXPECT_EQ(runtime_bridge_interpret(0x08000100, 0, 0, 0), 1u);
    EXPECT_EQ(presented, 5);
    EXPECT_EQ(g_cpu.R[15], 0x08000104u);
    EXPECT_FALSE(guest_stop_requested());
    runtime_set_frame_present_hook({});
}

TEST_F(InterpBridgeTest, a_guest_that_reaches_no_frame_boundary_is_stuck_and_ends_the_run) {
    // Spinning inside an interrupt handler: frames pass on the console but the guest never reaches a
    // frame boundary. After 200,000,000 instructions the bridge requests a guest stop and returns.
    put(0x08000100, {kBSelf});
    devices.line_cycles = 200;
    devices.hblank_dot = 150;
    g_cpu.cpsr = 0x92; // IRQ mode, interrupts masked
    g_irq_nest_depth = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(runtime_bridge_interpret(0x08000100, 0, 0, 0), 1u);
    const std::string err = testing::internal::GetCapturedStderr();
    g_irq_nest_depth = 0;
    ASSERT_TRUE(guest_stop_requested());
    EXPECT_NE(err.find("ran 200000000 instructions without reaching a frame boundary"), std::string::npos)
        << err;
    EXPECT_EQ(g_cpu.R[15], 0x08000100u);
    EXPECT_GT(g_runtime_vblank_starts, 1000u) << "frames went by meanwhile";
}

TEST_F(InterpBridgeTest, data_accesses_go_through_the_bus_entry_points) {
    // ldr r0, [r1]: an I/O read first gives the devices their pending cycles.
    put(0x08000100, {0xE5910000, kBxLr});
    g_cpu.R[1] = 0x04000006; // V-count
    g_cpu.R[14] = 0x08000400;
    devices.line_cycles = 100;
    devices.hblank_dot = 80;
    refresh_horizon();
    g_pending_cycles = 0;
    runtime_tick(0);
    g_runtime_cycles += 250; // cycles on the clock that the devices have not seen yet
    g_pending_cycles = 250;
    runtime_bridge_interpret(0x08000100, 0, 0, 0);
    EXPECT_EQ(g_cpu.R[0] & 0xFF, 2u) << "the line counter was brought up to date before the read";
}

using InterpBridgeDeathTest = InterpBridgeTest;

TEST_F(InterpBridgeTest, an_undefined_instruction_ends_the_run_reported_without_a_signal) {
    devices.write16(0x08000100, 0xE800); // undefined Thumb halfword (the second half of a later BLX)
    g_cpu.cpsr = kModeSystem | kCpsrT;
    testing::internal::CaptureStderr();
    EXPECT_EQ(runtime_bridge_interpret(0x08000100, 1, 0, 0), 1u);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        err.find("SELF-HEAL bridge hit interpreter Undefined at pc=0x08000100 while bridging dispatch miss "
                 "0x08000100"),
        std::string::npos)
        << err;
    ASSERT_TRUE(guest_stop_requested());
    EXPECT_NE(std::string(guest_stop_message()).find("Undefined at pc=0x08000100"), std::string::npos);
    EXPECT_EQ(g_cpu.R[15], 0x08000100u) << "the state stays at the instruction";
    EXPECT_EQ(runtime_should_yield() & 0xFFu, 1u) << "every host frame unwinds";
    // The bridge entered again does not run on.
    EXPECT_EQ(runtime_bridge_interpret(0x08000100, 1, 0, 0), 1u);
    EXPECT_EQ(g_cpu.R[15], 0x08000100u);
}

TEST_F(InterpBridgeTest, forced_interpretation_of_an_undefined_instruction_ends_the_run_reported) {
    devices.write32(0x08000100, 0xE7F000F0); // permanently undefined ARM word
    g_cpu.cpsr = kModeSystem;
    g_cpu.R[15] = 0x08000100;
    testing::internal::CaptureStderr();
    runtime_force_interp_step();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("FORCE-INTERP hit interpreter Undefined at pc=0x08000100"), std::string::npos) << err;
    ASSERT_TRUE(guest_stop_requested());
    EXPECT_EQ(g_cpu.R[15], 0x08000100u);
    const uint64_t cycles = g_runtime_cycles;
    runtime_force_interp_step(); // held back by the stop: nothing runs
    EXPECT_EQ(g_runtime_cycles, cycles);
}

TEST_F(InterpBridgeDeathTest, fatal_stops_name_their_cause) {
    EXPECT_DEATH(runtime_unimplemented_op("mcr", 0x08001234),
                 "unimplemented op mcr at pc=0x08001234 \\(a CODEGEN gap");
    EXPECT_DEATH(runtime_unimplemented_op(nullptr, 0x10), "unimplemented op \\(null\\)");
    set_active_devices(nullptr);
    EXPECT_DEATH(runtime_bridge_interpret(0x08000100, 0, 0, 0),
                 "bridge interpret for pc=0x08000100 with no active bus");
}

} // namespace
} // namespace tovaquarn::test
