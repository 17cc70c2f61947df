// Halts, stop and the interrupt waits with their wake-up schedule, and the hard and soft resets.
#include "firmware_fixture.h"

namespace tovaquarn::test {
namespace {

class Halt : public FirmwareTest {
  protected:
    // A handler that records the served interrupt bits for the waits and acknowledges them.
    StubRecord& recording_handler() {
        return install_handler([this] {
            const uint16_t served = static_cast<uint16_t>(machine.ie & machine.if_);
            machine.poke16(0x03007FF8, static_cast<uint16_t>(machine.peek16(0x03007FF8) | served));
            machine.if_ = static_cast<uint16_t>(machine.if_ & ~served);
            lines.push_back(machine.line);
        });
    }
    void enable(uint16_t ie, uint8_t dispstat_bits) {
        machine.ie = ie;
        machine.ime = 1;
        machine.io[4] = dispstat_bits; // 0x08 vertical-blank, 0x10 horizontal-blank requests
    }
    std::vector<uint32_t> lines;
};

TEST_F(Halt, HaltAndStopSleepUntilTheNextInterrupt) {
    for (uint32_t service : {0x02u, 0x03u}) {
        SCOPED_TRACE(service);
        StubRecord& handler = recording_handler();
        enable(1, 0x08);
        machine.line = 10;
        machine.halts = 0;
        ASSERT_TRUE(raise(service));
        EXPECT_EQ(machine.halts, 1u);
        EXPECT_EQ(handler.calls.size(), 1u);
        EXPECT_EQ(machine.line, 160u); // woke at the vertical blank
        EXPECT_TRUE(halt_written(service == 0x03 ? 0x80 : 0x00));
        machine.log.clear();
        lines.clear();
    }
}

TEST_F(Halt, RequestedInterruptEndsTheHaltAtOnce) {
    // With IRQs enabled the requested interrupt is taken before the store; the halt then sleeps
    // to the next one. With IRQs disabled at the caller the store does not stop the processor.
    StubRecord& handler = recording_handler();
    enable(3, 0x08);
    machine.if_ = 2;
    machine.line = 5;
    ASSERT_TRUE(raise(0x02));
    ASSERT_EQ(handler.calls.size(), 2u);
    EXPECT_EQ(lines[0], 5u);
    EXPECT_EQ(lines[1], 160u);

    machine.if_ = 2;
    machine.line = 20;
    g_cpu.cpsr |= kCpsrI;
    ASSERT_TRUE(raise(0x02));
    EXPECT_EQ(handler.calls.size(), 2u);
    EXPECT_EQ(machine.line, 20u);
    EXPECT_FALSE(machine.halted());
}

TEST_F(Halt, HaltWithModeWritesR2AndSetDisplayAndHaltProgramsTheDisplay) {
    recording_handler();
    enable(1, 0x08);
    g_cpu.R[2] = 0x1234;
    ASSERT_TRUE(raise(0x27));
    EXPECT_TRUE(halt_written(0x34));
    // The start-up code's direct call through the Thumb veneer.
    set_args({});
    CallResult r = call_routine(
        0x3718, true, {},
        CallChecks{.callee_saved = true, .mode = true, .depth = false, .no_poison = true, .returns = false});
    EXPECT_TRUE(run_to(kHarnessReturn));
    EXPECT_EQ(machine.peek16(0x04000000), 0x0408);
    EXPECT_EQ(g_cpu.R[12], 0x04000000u);
    EXPECT_EQ(g_cpu.R[2], 0u);
    EXPECT_TRUE((g_cpu.cpsr & kCpsrT) != 0);
    (void)r;
}

TEST_F(Halt, WaitForInterruptTable) {
    struct Case {
        const char* what;
        uint32_t discard, wanted;
        uint16_t recorded_before;
        uint16_t enable;
        uint8_t dispstat;
        uint64_t halts;
        uint32_t result;
        uint16_t recorded_after;
    };
    const Case cases[] = {
        {"awaited bit already recorded, kept", 0, 1, 0x0001, 1, 0x08, 0, 1, 0},
        {"awaited bit already recorded, discarded", 1, 1, 0x0001, 1, 0x08, 1, 1, 0},
        {"other bits stay recorded", 0, 1, 0x0005, 1, 0x08, 0, 1, 0x0004},
        {"several awaited bits at once", 0, 3, 0x0003, 1, 0x08, 0, 3, 0},
        {"horizontal blanks during a vertical-blank wait", 1, 1, 0, 3, 0x18, 2, 1, 0x0002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recording_handler();
        enable(c.enable, c.dispstat);
        machine.allow_bad_writes = true; // the first halt store of a kept wait goes to the firmware region
        machine.poke16(0x03007FF8, c.recorded_before);
        machine.halts = 0;
        machine.line = 150;
        machine.dot = 0;
        set_args({c.discard, c.wanted});
        ASSERT_TRUE(raise(0x04));
        if (c.halts == 2) {
            // One horizontal blank on line 150 wakes it first: the bit is not awaited, it halts again.
            EXPECT_GE(machine.halts, 2u);
            EXPECT_EQ(machine.line, 160u);
        } else {
            EXPECT_EQ(machine.halts, c.halts);
        }
        EXPECT_EQ(g_cpu.R[0], c.result);
        EXPECT_EQ(g_cpu.R[1], c.wanted);
        EXPECT_EQ(g_cpu.R[3], 0u);
        EXPECT_EQ(machine.peek16(0x03007FF8) & ~0x0002u, c.recorded_after & ~0x0002u);
        if (c.halts == 2) {
            EXPECT_TRUE(machine.peek16(0x03007FF8) & 2);
        }
        EXPECT_EQ(machine.ime, 1u);
        lines.clear();
    }
}

TEST_F(Halt, VBlankWaitThroughItsThumbVeneerReturnsInThumbState) {
    recording_handler();
    enable(1, 0x08);
    machine.line = 100;
    g_cpu.R[4] = 0x4444;
    CallResult r = call_routine(
        0x3728, true, {},
        CallChecks{.callee_saved = false, .mode = true, .depth = false, .no_poison = true, .returns = false});
    (void)r;
    ASSERT_TRUE(run_to(kHarnessReturn));
    EXPECT_EQ(g_cpu.R[4], 0x4444u);
    EXPECT_EQ(g_cpu.R[13], kHarnessStackTop);
    EXPECT_EQ(machine.line, 160u);
    EXPECT_EQ(g_cpu.R[0], 1u);
    EXPECT_TRUE((g_cpu.cpsr & kCpsrT) != 0);
}

using Reset = FirmwareTest;

TEST_F(Reset, SoftResetTargetAndClearedWords) {
    for (uint8_t target : {0, 1, 0x80}) {
        SCOPED_TRACE(+target);
        // The program entry: a stub that leaves through the harness's return record.
        uint32_t entry_cpsr = 0;
        StubRecord& entry = stub(target ? 0x02000000 : 0x08000000, false, [&] {
            entry_cpsr = g_cpu.cpsr;
            g_cpu.R[14] = kHarnessReturn | 1u;
        });
        runtime_call_push_return(kHarnessReturn);
        install();
        machine.poke8(0x03007FFA, target);
        machine.poke32(0x03007FFC, 0x03001234);
        machine.poke16(0x03007FF8, 0x00FF);
        for (uint32_t a = 0x03007FCC; a < 0x03007FF8; a += 4)
            machine.poke32(a, 0xC0DE0000 | a);
        g_cpu.cpsr = kModeSystem | kCpsrT;
        g_cpu.R[15] = kThumbSwiAt + 2;
        cart.half(kThumbSwiAt, 0xDF00);
        install();
        runtime_swi(0x00);
        ASSERT_EQ(entry.calls.size(), 1u);
        EXPECT_EQ(machine.peek8(0x03007FFA), 0);
        EXPECT_EQ(machine.peek32(0x03007FFC), 0u);
        EXPECT_EQ(machine.peek16(0x03007FF8), 0u);
        for (uint32_t a = 0x03008000 + kClearOffset; a < 0x03008000; a += 4)
            ASSERT_EQ(machine.peek32(a), 0u);
        EXPECT_EQ(entry.calls[0].r[0], 0u);
        EXPECT_EQ(entry.calls[0].r[3], 0u);
        EXPECT_EQ(g_cpu.r13_bank[3], kSupervisorStackTop);
        EXPECT_EQ(g_cpu.r13_bank[2], kIrqStackTop);
        EXPECT_EQ(g_cpu.R[13], kUserStackTop);
        EXPECT_EQ(g_cpu.spsr[3], 0u);
        EXPECT_EQ(g_cpu.r14_bank[2], 0u);
        EXPECT_EQ(entry_cpsr, 0x1Fu); // system mode, ARM, interrupts on, flags clear
    }
}

TEST_F(Reset, HardResetRunsTheStartupRoutineThenTheSoftReset) {
    uint32_t seen_ime = 99, seen_handler = 0, seen_lr = 0;
    stub(kStartup, true, [&] {
        seen_ime = machine.ime;
        seen_handler = machine.peek32(0x03007FFC);
        seen_lr = g_cpu.R[14];
        machine.poke8(0x03007FFA, 0);
    });
    StubRecord& cartridge = stub(0x08000000, false, [] { g_cpu.R[14] = kHarnessReturn | 1u; });
    runtime_call_push_return(kHarnessReturn);
    install();
    machine.ime = 1;
    g_cpu.cpsr = 0xD3;
    g_cpu.R[15] = 0;
    runtime_dispatch(0);
    EXPECT_EQ(seen_ime, 0u);
    EXPECT_EQ(seen_handler, 0x300u);
    EXPECT_EQ(seen_lr, 0xB4u);
    EXPECT_EQ(cartridge.calls.size(), 1u);
    EXPECT_EQ(machine.ime, 0u); // the hard reset leaves the master enable off
}

} // namespace
} // namespace tovaquarn::test
