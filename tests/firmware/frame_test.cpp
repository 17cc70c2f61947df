// The fixed frame: registration of every routine at its address and instruction set, the service
// lookup for Thumb and ARM callers, what a service sees on entry and what its caller gets back,
// the interrupt entry around the game's handler, the reset entry and the reserved vector.
#include <set>

#include "firmware_fixture.h"

namespace tovaquarn::test {
namespace {

using Frame = FirmwareTest;

TEST_F(Frame, EveryRoutineSitsAtItsAddressAndInstructionSet) {
    struct Want {
        uint32_t address;
        bool thumb;
        const char* name;
    };
    const Want wants[] = {
        {0x0000, false, "FirmwareResetVector"},
        {0x0008, false, "FirmwareSoftwareInterruptVector"},
        {0x0018, false, "FirmwareInterruptVector"},
        {0x001C, false, "FirmwareReservedVector"},
        {0x0068, false, "FirmwareResetEntry"},
        {0x008C, false, "FirmwareHardReset"},
        {0x00B4, false, "FirmwareSoftReset"},
        {0x00E0, false, "FirmwareInitStacksAndClearWorkRamTop"},
        {0x011C, true, "FirmwareClearWorkRamTop"},
        {0x0128, false, "FirmwareInterruptEntry"},
        {0x0138, false, "FirmwareInterruptReturn"},
        {0x0140, false, "FirmwareSoftwareInterruptEntry"},
        {0x0170, false, "FirmwareServiceReturn"},
        {0x018C, false, "FirmwareSetDisplayAndHalt"},
        {0x01A0, false, "FirmwareHalt"},
        {0x01A8, false, "FirmwareStop"},
        {0x01AC, false, "FirmwareHaltWithMode"},
        {0x01B4, false, "FirmwareHaltResume"},
        {0x0328, false, "FirmwareWaitForVBlank"},
        {0x0330, false, "FirmwareWaitForInterrupt"},
        {0x0348, false, "FirmwareWaitForInterruptResume"},
        {0x0358, false, "FirmwareTakeInterruptFlags"},
        {0x0378, false, "FirmwareChecksum"},
        {0x039C, true, "FirmwareAbsoluteValue"},
        {0x03A4, true, "FirmwareDivideThumbEntry"},
        {0x03A8, false, "FirmwareDivideReversed"},
        {0x03B4, false, "FirmwareDivide"},
        {0x0404, false, "FirmwareSquareRoot"},
        {0x0470, true, "FirmwareArcTangentThumbEntry"},
        {0x0474, false, "FirmwareArcTangent"},
        {0x04FC, true, "FirmwareArcTangent2"},
        {0x09C2, true, "FirmwareClearMemoryAndRegisters"},
        {0x0AAC, true, "FirmwareClearIfSelected"},
        {0x0B4C, true, "FirmwareCopyOrFill"},
        {0x0B9C, true, "FirmwareSourceAreaCheckThumbEntry"},
        {0x0BA4, false, "FirmwareSourceAreaCheck"},
        {0x0BC0, true, "FirmwareFastCopyOrFillThumbEntry"},
        {0x0BC4, false, "FirmwareFastCopyOrFill"},
        {0x0C2C, false, "FirmwareBgAffineParams"},
        {0x0CE0, false, "FirmwareObjAffineParams"},
        {0x0F5C, true, "FirmwareBitUnpackThumbEntry"},
        {0x0F60, false, "FirmwareBitUnpack"},
        {0x1010, true, "FirmwareHuffmanDecodeThumbEntry"},
        {0x1014, false, "FirmwareHuffmanDecode"},
        {0x10F8, true, "FirmwareLz77DecodeWramThumbEntry"},
        {0x10FC, false, "FirmwareLz77DecodeWram"},
        {0x1194, false, "FirmwareLz77DecodeVram"},
        {0x1278, true, "FirmwareRunLengthDecodeWram"},
        {0x12C0, true, "FirmwareRunLengthDecodeVram"},
        {0x1332, true, "FirmwareDiff8UnfilterWram"},
        {0x135C, true, "FirmwareDiff8UnfilterVram"},
        {0x1398, true, "FirmwareDiff16Unfilter"},
        {0x13C0, true, "FirmwareCallViaR2"},
        {0x13C2, true, "FirmwareCallViaR1"},
        {0x3710, true, "FirmwareHaltFromThumb"},
        {0x3718, true, "FirmwareSetDisplayControlAndHaltFromThumb"},
        {0x3720, true, "FirmwareDivideReversedFromThumb"},
        {0x3728, true, "FirmwareWaitForVBlankFromThumb"},
        {0x3730, true, "FirmwareObjAffineParamsFromThumb"},
        {0x3714, false, "FirmwareHaltFromThumbBranch"},
        {0x3F26, true, "FirmwareZeroTail"},
    };
    std::span<const GuestRoutine> routines = firmware::firmware_routines();
    for (size_t i = 1; i < routines.size(); ++i)
        EXPECT_LE(routines[i - 1].entry, routines[i].entry);
    for (const Want& w : wants) {
        SCOPED_TRACE(w.name);
        auto it = std::find_if(routines.begin(), routines.end(), [&](const GuestRoutine& r) {
            return r.entry == w.address && r.thumb == w.thumb;
        });
        ASSERT_NE(it, routines.end());
        EXPECT_STREQ(it->name, w.name);
    }
    install();
    // Every service of this share that the table names is served at the table's address and set.
    for (uint32_t n :
         {0x00u, 0x01u, 0x02u, 0x03u, 0x04u, 0x05u, 0x06u, 0x07u, 0x08u, 0x09u, 0x0Au, 0x0Bu, 0x0Cu, 0x0Du,
          0x0Eu, 0x0Fu, 0x10u, 0x11u, 0x12u, 0x13u, 0x14u, 0x15u, 0x16u, 0x17u, 0x18u, 0x26u, 0x27u}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(runtime_has_static_entry(kServiceTable[n].address, kServiceTable[n].thumb ? 1u : 0u), 1u);
    }
    // The zero tail resumes at every one of its halfwords.
    EXPECT_EQ(runtime_has_static_entry(0x3F26 + 2 * 108, 1), 1u);
}

TEST_F(Frame, ThumbAndArmCommentsSelectTheService) {
    StubRecord& vblank_wait = stub(0x0328, false);
    StubRecord& soft_reset = stub(0x00B4, false);
    ASSERT_TRUE(raise(0x05, true));
    ASSERT_TRUE(raise(0x05, false)); // ARM comment 0x050000
    EXPECT_EQ(vblank_wait.calls.size(), 2u);
    // ARM comment 0x000005: bits 16-23 are 0.
    cart.word(kArmSwiAt, 0xEF000005);
    install();
    g_cpu.cpsr &= ~kCpsrT;
    g_cpu.R[15] = kArmSwiAt + 4;
    runtime_swi(0x000005);
    EXPECT_TRUE(run_to(kArmSwiAt + 4));
    EXPECT_EQ(soft_reset.calls.size(), 1u);
}

TEST_F(Frame, ServiceEntryConditionsAndTheCallersView) {
    struct Seen {
        uint32_t cpsr = 0, r11 = 0, r12 = 0, lr = 0, sp = 0;
    } seen;
    stub(0x0B4C, true, [&] {
        seen = {g_cpu.cpsr, g_cpu.R[11], g_cpu.R[12], g_cpu.R[14], g_cpu.R[13]};
        g_cpu.R[0] = 0xA0A0A0A0;
        g_cpu.R[1] = 0xB1B1B1B1;
        g_cpu.R[2] = 0xC2C2C2C2;
        g_cpu.R[3] = 0xD3D3D3D3;
        g_cpu.R[11] = 0x11111111;
        g_cpu.R[12] = 0x12121212;
        g_cpu.cpsr |= kCpsrZ | kCpsrC;
    });
    for (bool irq_off : {false, true}) {
        SCOPED_TRACE(irq_off);
        g_cpu.cpsr = kModeSystem | kCpsrT | kCpsrN | kCpsrV | (irq_off ? kCpsrI : 0u);
        g_cpu.R[2] = 0x22222222;
        g_cpu.R[11] = 0xB0B0B0B0;
        g_cpu.R[12] = 0xC0C0C0C0;
        g_cpu.R[14] = 0x08ABCDE1;
        ASSERT_TRUE(raise(0x0B));
        EXPECT_EQ(seen.cpsr, kModeSystem | kCpsrT | (irq_off ? kCpsrI : 0u));
        EXPECT_EQ(seen.r11, 0x1Fu | (irq_off ? 0x80u : 0u));
        EXPECT_EQ(seen.r12, 0x0B4Du);
        EXPECT_EQ(seen.lr, 0x0170u);
        EXPECT_EQ(seen.sp, kUserStackTop - 8);
        EXPECT_EQ(g_cpu.R[0], 0xA0A0A0A0u);
        EXPECT_EQ(g_cpu.R[1], 0xB1B1B1B1u);
        EXPECT_EQ(g_cpu.R[3], 0xD3D3D3D3u);
        EXPECT_EQ(g_cpu.R[2], 0x22222222u);
        EXPECT_EQ(g_cpu.R[11], 0xB0B0B0B0u);
        EXPECT_EQ(g_cpu.R[12], 0xC0C0C0C0u);
        EXPECT_EQ(g_cpu.R[14], 0x08ABCDE1u);
        EXPECT_EQ(g_cpu.R[13], kUserStackTop);
        EXPECT_EQ(g_cpu.cpsr, kModeSystem | kCpsrT | kCpsrN | kCpsrV | (irq_off ? kCpsrI : 0u));
        EXPECT_EQ(g_cpu.r13_bank[3], kSupervisorStackTop);
    }
}

TEST_F(Frame, InterruptsReachAServiceOnlyWhenTheCallerAllowsThem) {
    StubRecord& handler = install_handler([this] { machine.if_ = 0; });
    machine.ie = 2; // horizontal blank, once per line
    machine.ime = 1;
    machine.io[4] = 0x10;
    for (bool irq_off : {false, true}) {
        SCOPED_TRACE(irq_off);
        handler.calls.clear();
        machine.poke32(0x02000000, 0x5A5AA5A5);
        g_cpu.cpsr = kModeSystem | kCpsrT | (irq_off ? kCpsrI : 0u);
        set_args({0x02000000, 0x02010000, 0x01000000 | 0x4000}); // a long fast fill
        ASSERT_TRUE(raise(0x0C));
        EXPECT_EQ(handler.calls.empty(), irq_off);
        EXPECT_EQ(g_cpu.R[0], 0x02000000u);
        EXPECT_EQ(g_cpu.R[1], 0x02010000u + 0x10000u);
        EXPECT_EQ(machine.peek32(0x0201FFFC), 0x5A5AA5A5u);
        EXPECT_EQ(g_cpu.R[13], kUserStackTop);
    }
}

TEST_F(Frame, NumbersPastTheTableBranchToTheWordsAfterIt) {
    // 0x2B reads the word at 0x0274, the first hook word: the entry does not compare the number.
    StubRecord& hook = stub(kHookSet, false);
    ASSERT_TRUE(raise(0x2B));
    EXPECT_EQ(hook.calls.size(), 1u);
}

TEST_F(Frame, InterruptEntryCallsTheGameHandlerAndReturns) {
    struct Seen {
        uint32_t r0 = 0, lr = 0, cpsr = 0;
    } seen;
    install_handler([&] {
        seen = {g_cpu.R[0], g_cpu.R[14], g_cpu.cpsr};
        for (int r : {0, 1, 2, 3, 12})
            g_cpu.R[r] = 0xDEAD0000u + static_cast<uint32_t>(r);
        machine.if_ = 0;
    });
    install();
    g_cpu.cpsr = kModeSystem | kCpsrT;
    for (int r : {0, 1, 2, 3, 12})
        g_cpu.R[r] = 0x1000u + static_cast<uint32_t>(r);
    g_cpu.R[14] = 0x08001235;
    g_cpu.R[15] = 0x08001000;
    machine.ie = 1;
    machine.ime = 1;
    machine.if_ = 1;
    runtime_tick(1);
    EXPECT_EQ(seen.r0, 0x04000000u);
    EXPECT_EQ(seen.lr & ~1u, 0x0138u);
    EXPECT_EQ(seen.cpsr & (kCpsrModeMask | kCpsrT | kCpsrI), kModeIrq | kCpsrI);
    for (int r : {0, 1, 2, 3, 12})
        EXPECT_EQ(g_cpu.R[r], 0x1000u + static_cast<uint32_t>(r));
    EXPECT_EQ(g_cpu.R[14], 0x08001235u);
    EXPECT_EQ(g_cpu.R[15], 0x08001000u);
    EXPECT_EQ(g_cpu.cpsr, kModeSystem | kCpsrT);
    EXPECT_EQ(g_cpu.r13_bank[2], kIrqStackTop);
}

TEST_F(Frame, ResetEntryGoesOnToTheHardResetWithLrFour) {
    uint32_t seen_lr = 0;
    // The stub leaves through a return address that the test waits for.
    stub(0x008C, false, [&] {
        seen_lr = g_cpu.R[14];
        g_cpu.R[14] = 0x08F00401;
    });
    install();
    g_cpu.cpsr = 0xD3;
    g_cpu.R[14] = 0;
    g_cpu.R[15] = 0;
    runtime_call_push_return(0x08F00400);
    runtime_dispatch(0);
    EXPECT_EQ(g_cpu.R[15], 0x08F00400u);
    EXPECT_EQ(seen_lr, 4u);
}

TEST_F(Frame, ReservedVectorWithoutTheHookByteRestoresWhatItSaved) {
    cart.byte(0x0800009C, 0x00);
    machine.io[0x300] = 1; // boot-done byte
    install();
    g_cpu.cpsr = 0xD3;
    g_cpu.spsr[3] = 0x6000001F;
    g_cpu.R[12] = 0x12345678;
    g_cpu.R[14] = 0x104;
    g_cpu.R[15] = 0;
    runtime_dispatch(0);
    EXPECT_EQ(g_cpu.R[15], 0x100u);
    EXPECT_EQ(g_cpu.cpsr, 0x6000001Fu); // the exception return takes the saved status word
    // r12 (the boot-done byte the reset entry read) and lr were restored before the return (lr is
    // the system one now; the supervisor's is banked).
    EXPECT_EQ(g_cpu.R[12], 1u);
    EXPECT_EQ(g_cpu.r14_bank[3], 0x104u);
    EXPECT_EQ(machine.peek32(kReservedStackTop - 16), 0x6000001Fu);   // saved SPSR
    EXPECT_EQ(machine.peek32(kReservedStackTop - 12), 0xD3u | 0xC0u); // saved CPSR
}

TEST_F(Frame, ReservedVectorCallsTheHookChosenByHeaderBit) {
    for (uint8_t b4 : {0x80, 0x00}) {
        SCOPED_TRACE(b4);
        cart.byte(0x0800009C, 0xA5);
        cart.byte(0x080000B4, b4);
        StubRecord& set = stub(kHookSet, false);
        StubRecord& clear = stub(kHookClear, false);
        install();
        machine.io[0x300] = 1;
        g_cpu.cpsr = 0xD3;
        g_cpu.spsr[3] = 0x1F;
        g_cpu.R[14] = 0x204;
        g_cpu.R[15] = 0;
        runtime_dispatch(0);
        EXPECT_EQ(set.calls.size(), b4 ? 1u : 0u);
        EXPECT_EQ(clear.calls.size(), b4 ? 0u : 1u);
        EXPECT_EQ(g_cpu.R[15], 0x200u);
        g_cpu.cpsr = kModeSystem;
    }
}

} // namespace
} // namespace tovaquarn::test
