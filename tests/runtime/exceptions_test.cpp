// Software interrupts, interrupt delivery and nesting, exception return, halts and the handler limit.
#include <gtest/gtest.h>

#include "runtime_fixture.h"

namespace tovaquarn::test {
namespace {

// What the test interrupt handler does, set per test.
struct HandlerScript {
    int entries = 0;
    std::vector<uint32_t> depths;      // g_irq_nest_depth seen at each entry
    std::vector<uint32_t> modes;       // CPSR mode seen at each entry
    bool nest_once = false;            // the first entry unmasks IRQs and ticks, so a second interrupt nests
    bool never_return = false;         // the handler spins (no exception return)
    bool halt_inside = false;          // the handler halts the CPU once
    bool quit_inside = false;          // the host asks to quit while the handler runs
    uint16_t ack = 0xFFFF;             // IF bits acknowledged
    std::vector<std::string> log;
};
HandlerScript g_script;

// IRQ vector piece: behaves like a firmware handler, ends with SUBS pc, lr, #4.
void irq_vector_piece() {
    g_runtime_resume_pc = 0;
    g_cpu.R[15] = 0x18;
    if (runtime_should_yield()) return;
    HandlerScript& s = g_script;
    if (s.never_return) {
        runtime_tick(1);
        return;  // r15 stays at the vector: the loop dispatches it again
    }
    ++s.entries;
    s.depths.push_back(g_irq_nest_depth);
    s.modes.push_back(g_cpu.cpsr & kCpsrModeMask);
    g_cpu.R[0] = 0xDEAD0000u + s.entries;  // clobbers r0: restored after the handler
    g_cpu.R[13] -= 8;                      // the handler's own stack use, undone below
    if (s.halt_inside) {
        s.halt_inside = false;
        bus_write_u8(0x04000301, 0);
        g_cpu.R[15] = 0x1C;
        if (runtime_should_yield()) {
            s.log.push_back("halted inside");
            return;  // the loop waits for the wake-up and dispatches 0x1C
        }
    }
    if (s.quit_inside) g_frame_present_quit = true;
    bus_write_u16(0x04000202, s.ack);
    if (s.nest_once && s.entries == 1) {
        // Like a real handler: keep the link and saved status before unmasking, since a nested
        // interrupt taken in IRQ mode overwrites both.
        uint32_t saved_lr = g_cpu.R[14], saved_spsr = g_cpu.spsr[2];
        g_cpu.cpsr &= ~kCpsrI;
        active_devices()->request_irq(0x0008);
        g_cpu.R[15] = 0x20;
        runtime_tick(1);  // the second interrupt is taken here, inside this handler
        s.log.push_back("outer continues");
        g_cpu.cpsr |= kCpsrI;
        g_cpu.R[14] = saved_lr;
        g_cpu.spsr[2] = saved_spsr;
    }
    g_cpu.R[13] += 8;
    g_cpu.R[15] = 0x24;
    if (runtime_should_yield()) {
        s.log.push_back("yield inside handler");
        return;
    }
    runtime_exception_return(g_cpu.R[14] - 4);
}

// 0x1C: the rest of the handler after a halt, resumed by the delivery loop.
void irq_after_halt_piece() {
    g_runtime_resume_pc = 0;
    g_script.log.push_back("resumed after halt");
    bus_write_u16(0x04000202, g_script.ack);
    g_cpu.R[13] += 8;
    runtime_exception_return(g_cpu.R[14] - 4);
}

class ExceptionsTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        g_script = HandlerScript{};
        install({{0x18, 0, irq_vector_piece, "irq_vector", {}}, {0x1C, 0, irq_after_halt_piece, "irq_after_halt", {}}});
        devices.ie = 0x0009;
        devices.ime = 1;
        devices.horizon_cap = 0;
        g_cpu.cpsr = kModeUser;
        g_cpu.R[13] = 0x03007F00;
        g_cpu.R[14] = 0x08000777;
        g_cpu.r13_bank[2] = 0x03007FA0;
        g_cpu.R[15] = 0x08000100;
    }
};

TEST_F(ExceptionsTest, an_interrupt_in_user_mode_returns_to_the_user_state) {
    g_cpu.R[0] = 11;
    g_cpu.R[12] = 12;
    uint32_t cpsr = g_cpu.cpsr | kCpsrC;
    g_cpu.cpsr = cpsr;
    devices.if_ = 0x0001;
    runtime_tick(1);
    EXPECT_EQ(g_script.entries, 1);
    EXPECT_EQ(g_script.modes[0], kModeIrq);
    EXPECT_EQ(g_cpu.cpsr, cpsr);
    EXPECT_EQ(g_cpu.R[13], 0x03007F00u);
    EXPECT_EQ(g_cpu.R[14], 0x08000777u);
    EXPECT_EQ(g_cpu.R[0], 11u);
    EXPECT_EQ(g_cpu.R[12], 12u);
    EXPECT_EQ(g_cpu.spsr[2], cpsr);
    EXPECT_EQ(g_cpu.r14_bank[2], 0x08000100u + 4) << "handler link = return address + 4";
    EXPECT_EQ(g_irq_nest_depth, 0u);
    EXPECT_EQ(g_runtime_irq_entries, 1u);
}

struct DeliveryCase {
    const char* name;
    bool masked;       // CPSR I set
    uint16_t ime;
    bool halted;
    int entries;       // handler entries expected
    uint64_t extra;    // cycles beyond the tick
    bool still_halted;
};

TEST_F(ExceptionsTest, delivery_follows_ime_the_i_bit_and_the_halt_state) {
    const DeliveryCase cases[] = {
        {"enabled", false, 1, false, 1, 0, false},
        {"enabled from halt costs 7 cycles", false, 1, true, 1, 7, false},
        {"I bit set: left pending", true, 1, false, 0, 0, false},
        {"IME clear: left pending", false, 0, false, 0, 0, false},
        {"halt ends on IE AND IF even with IME clear", false, 0, true, 0, 0, false},
        {"halt ends on IE AND IF even with the I bit set", true, 1, true, 0, 0, false},
    };
    for (const DeliveryCase& c : cases) {
        g_script = HandlerScript{};
        g_runtime_cycles = 0;
        devices.if_ = 0x0001;
        devices.ime = c.ime;
        devices.halt = c.halted;
        note_device_change(); // the registers changed outside the runtime's entry points
        g_cpu.cpsr = kModeUser | (c.masked ? kCpsrI : 0);
        runtime_tick(2);
        EXPECT_EQ(g_script.entries, c.entries) << c.name;
        EXPECT_EQ(g_runtime_cycles, 2 + c.extra) << c.name;
        EXPECT_EQ(devices.halt, c.still_halted) << c.name;
        if (c.entries) {
            RuntimeIrqLogEntry last{};
            ASSERT_EQ(runtime_irq_log_copy_recent(&last, 1), 1u);
            EXPECT_EQ(last.from_halt, c.halted ? 1u : 0u) << c.name;
        }
    }
}

TEST_F(ExceptionsTest, a_nested_interrupt_does_not_bank_and_ends_only_its_own_loop) {
    g_script.nest_once = true;
    g_script.ack = 0x0001;  // the outer handler acknowledges only its own source
    devices.if_ = 0x0001;
    runtime_tick(1);
    ASSERT_EQ(g_script.entries, 2);
    EXPECT_EQ(g_script.depths, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(g_script.modes, (std::vector<uint32_t>{kModeIrq, kModeIrq}));
    EXPECT_EQ(g_script.log, (std::vector<std::string>{"outer continues"}));
    EXPECT_EQ(g_runtime_irq_max_depth, 2u);
    EXPECT_EQ(g_irq_nest_depth, 0u);
    EXPECT_EQ(g_cpu.cpsr & kCpsrModeMask, kModeUser);
    EXPECT_EQ(g_cpu.R[13], 0x03007F00u);
    EXPECT_EQ(g_cpu.r13_bank[2], 0x03007FA0u) << "both levels balanced the IRQ stack";
}

TEST_F(ExceptionsTest, call_return_entries_of_the_interrupted_code_stay_out_of_reach) {
    runtime_call_push_return(0x08000200);
    static uint32_t seen_floor, matched;
    seen_floor = matched = 0;
    clear_guest_routines();
    install({{0x18, 0, [] {
                  seen_floor = call_stack_floor();
                  matched = runtime_call_should_return(0x08000200);
                  runtime_exception_return(g_cpu.R[14] - 4);
              }, "irq_probe", {}}});
    devices.if_ = 0x0001;
    runtime_tick(1);
    EXPECT_EQ(seen_floor, 1u);
    EXPECT_EQ(matched, 0u);
    EXPECT_EQ(runtime_call_stack_depth(), 1u);
    EXPECT_EQ(call_stack_floor(), 0u);
}

TEST_F(ExceptionsTest, a_halt_inside_a_handler_waits_for_the_next_request) {
    g_script.halt_inside = true;
    devices.if_ = 0x0001;
    devices.arm_timer(500);
    devices.ie = 0x0009;
    runtime_tick(1);
    EXPECT_EQ(g_script.log, (std::vector<std::string>{"halted inside", "resumed after halt"}));
    EXPECT_FALSE(devices.halt);
    EXPECT_GE(g_runtime_cycles, 500u) << "guest time ran to the timer request";
    EXPECT_EQ(g_cpu.cpsr & kCpsrModeMask, kModeUser);
}

TEST_F(ExceptionsTest, a_quit_inside_a_handler_waits_until_the_handler_returned) {
    g_script.quit_inside = true;
    devices.if_ = 0x0001;
    note_device_change(); // the request came outside the runtime's entry points
    runtime_tick(1);
    EXPECT_TRUE(g_script.log.empty()) << "no yield inside the handler";
    EXPECT_EQ(g_cpu.cpsr & kCpsrModeMask, kModeUser);
    EXPECT_EQ(runtime_should_yield() & 0xFF, 1u) << "the quit is honoured afterwards";
}

TEST_F(ExceptionsTest, a_handler_that_never_returns_is_abandoned_in_the_interrupted_mode) {
    g_script.never_return = true;
    g_cpu.R[1] = 0x1111;
    devices.if_ = 0x0001;
    testing::internal::CaptureStderr();
    runtime_tick(1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("runtime_irq: handler at depth 1 did not iret after 4000000 dispatches"), std::string::npos);
    EXPECT_EQ(g_cpu.cpsr & kCpsrModeMask, kModeUser);
    EXPECT_EQ(g_cpu.R[13], 0x03007F00u);
    EXPECT_EQ(g_cpu.R[1], 0x1111u);
    EXPECT_EQ(g_irq_nest_depth, 0u);
}

TEST_F(ExceptionsTest, the_depth_limit_aborts_the_run) {
    setenv("TOVAQUARN_ABORT_ON_IRQ_DEPTH", "1", 1);
    reset_exception_state();
    devices.if_ = 0x0001;
    EXPECT_DEATH(runtime_tick(1), "runtime_irq: nesting depth 1 reached");
}

// --- software interrupts ---

std::vector<std::pair<uint32_t, uint32_t>> g_services;

TEST_F(ExceptionsTest, swi_service_numbers_come_from_the_comment_of_each_state) {
    g_bios_hle_hook = [](uint32_t service, uint32_t comment) {
        g_services.push_back({service, comment});
        return 1;
    };
    g_services.clear();
    g_cpu.cpsr = kModeUser | kCpsrT;
    g_cpu.R[15] = 0x08000102;
    runtime_swi(0x05);
    g_cpu.cpsr = kModeUser;
    runtime_swi(0x050000);
    EXPECT_EQ(g_services, (std::vector<std::pair<uint32_t, uint32_t>>{{5, 5}, {5, 0}}));
    EXPECT_EQ(g_cpu.R[15], 0x08000102u) << "a native service leaves r15 at the return address";
}

TEST_F(ExceptionsTest, swi_from_supervisor_mode_keeps_the_bank_but_saves_the_status) {
    static uint32_t vector_mode;
    clear_guest_routines();
    install({{0x08, 0, [] {
                  vector_mode = g_cpu.cpsr;
                  runtime_exception_return(g_cpu.R[14]);
              }, "swi_vector", {}}});
    g_cpu.cpsr = kModeSupervisor | kCpsrZ;
    g_cpu.R[13] = 0x03007FE0;
    g_cpu.R[14] = 0x12345678;
    g_cpu.R[15] = 0x08000104;
    runtime_swi(0x020000);
    EXPECT_EQ(vector_mode, kModeSupervisor | kCpsrI | kCpsrZ);
    EXPECT_EQ(g_cpu.spsr[3], kModeSupervisor | kCpsrZ);
    EXPECT_EQ(g_cpu.R[13], 0x03007FE0u);
    EXPECT_EQ(g_cpu.R[14], 0x08000104u) << "r14 is overwritten with the return address";
    EXPECT_EQ(g_cpu.R[15], 0x08000104u);
    EXPECT_EQ(g_runtime_cycles, 3u);
}

}  // namespace
}  // namespace tovaquarn::test
