// Execution contexts: capture and restore, validation, timing restore, session stepping.
#include <gtest/gtest.h>

#include "runtime_fixture.h"

namespace tovaquarn::test {
namespace {

class ExecContextTest : public RuntimeFixture {
protected:
    void TearDown() override {
        runtime_set_resumable_context(nullptr);
        runtime_session_execution(false);
        RuntimeFixture::TearDown();
    }
    // ARM words at 0x08000000: mov r0, #1; mov r1, #2; add r2, r0, r1; ldr r3, [r4]
    void load_program() {
        const uint32_t words[] = {0xE3A00001, 0xE3A01002, 0xE0802001, 0xE5943000};
        for (size_t i = 0; i < 4; ++i)
            for (int b = 0; b < 4; ++b) devices.cart[4 * i + b] = static_cast<uint8_t>(words[i] >> (8 * b));
        g_cpu.R[15] = 0x08000000;
    }
};

TEST_F(ExecContextTest, restore_refuses_inconsistent_contexts_and_changes_nothing) {
    RuntimeArmContext context;
    runtime_capture_arm_context(context);
    context.irq_nest_depth = 1;  // but no continuation
    g_cpu.R[0] = 5;
    try {
        runtime_restore_arm_context(context);
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid runtime execution context");
    }
    EXPECT_EQ(g_cpu.R[0], 5u);
    context.irq_continuations.push_back(IrqContinuation{0, 0, 0, 0, 0, 0, 3, 0});  // deeper than the stack
    try {
        runtime_restore_arm_context(context);
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid IRQ continuation");
    }
}

TEST_F(ExecContextTest, capture_and_restore_round_trip_the_call_stack_as_hostless) {
    runtime_call_push_return(0x08000100);
    runtime_call_push_return(0x08000200);
    g_cpu.R[7] = 77;
    RuntimeArmContext context;
    runtime_capture_arm_context(context);
    reset_call_stack();
    g_cpu = ArmCpuState{};
    runtime_restore_arm_context(context);
    EXPECT_EQ(g_cpu.R[7], 77u);
    EXPECT_EQ(runtime_call_stack_depth(), 2u);
    EXPECT_EQ(call_stack_hostless(), 2u);
}

TEST_F(ExecContextTest, a_timing_restore_makes_idle_sites_start_over) {
    runtime_idle_backedge(0x08000300);
    ASSERT_EQ(idle_site_count(), 1u);
    RuntimeTimingContext timing;
    runtime_capture_timing_context(timing);
    uint64_t epoch = g_runtime_state_epoch;
    runtime_restore_timing_context(timing);
    EXPECT_EQ(idle_site_count(), 0u);
    EXPECT_EQ(g_runtime_state_epoch, epoch + 1);
}

TEST_F(ExecContextTest, single_instruction_mode_runs_exactly_one_instruction) {
    load_program();
    RuntimeArmContext context;
    runtime_set_resumable_context(&context);
    runtime_set_return_yield(true);
    runtime_session_execution(true);
    g_force_interp = 1;
    for (uint32_t expected = 0x08000004; expected <= 0x08000008; expected += 4) {
        runtime_session_begin_instruction();
        runtime_force_interp_step();  // runs one
        runtime_force_interp_step();  // suspends before the second
        EXPECT_TRUE(runtime_dispatch_suspended());
        EXPECT_EQ(g_cpu.R[15], expected);
        runtime_set_return_yield(true);  // clears the suspension
    }
    EXPECT_EQ(g_cpu.R[0], 1u);
    EXPECT_EQ(g_cpu.R[1], 2u);
    g_force_interp = 0;
}

TEST_F(ExecContextTest, a_slice_stops_before_an_unsafe_instruction_or_runs_it_alone) {
    load_program();
    g_cpu.R[4] = 0x04000006;  // the load reads I/O: unsafe in a slice
    RuntimeArmContext context;
    runtime_set_resumable_context(&context);
    runtime_set_return_yield(true);
    runtime_session_execution(true);
    runtime_session_begin_slice(1000000);
    for (int i = 0; i < 10 && !runtime_dispatch_suspended(); ++i) runtime_force_interp_step();
    EXPECT_EQ(g_cpu.R[15], 0x0800000Cu) << "stopped before the load";
    EXPECT_EQ(g_cpu.R[2], 3u);
    runtime_set_return_yield(true);
    runtime_session_begin_slice(1000000);
    for (int i = 0; i < 10 && !runtime_dispatch_suspended(); ++i) runtime_force_interp_step();
    EXPECT_EQ(g_cpu.R[15], 0x08000010u) << "the unsafe load ran alone and ended the slice";
}

TEST_F(ExecContextTest, an_interrupt_in_session_execution_throws_after_saving_its_continuation) {
    RuntimeArmContext context;
    runtime_set_resumable_context(&context);
    runtime_set_return_yield(false);
    g_cpu.cpsr = kModeSystem;
    g_cpu.R[15] = 0x08000010;
    EXPECT_THROW(runtime_irq(0x08000010), RuntimeDispatchYield);
    EXPECT_EQ(g_cpu.cpsr & kCpsrModeMask, kModeIrq);
    EXPECT_EQ(g_cpu.R[15], 0x18u);
    ASSERT_EQ(context.irq_continuations.size(), 1u);
    EXPECT_EQ(g_irq_nest_depth, 1u);
    // The handler's exception return pops it and stops at the return target.
    EXPECT_THROW(runtime_exception_return(0x08000010), RuntimeDispatchYield);
    EXPECT_TRUE(context.irq_continuations.empty());
    EXPECT_EQ(g_irq_nest_depth, 0u);
    EXPECT_EQ(g_cpu.cpsr & kCpsrModeMask, kModeSystem);
    EXPECT_EQ(g_cpu.R[15], 0x08000010u);
}

}  // namespace
}  // namespace tovaquarn::test
