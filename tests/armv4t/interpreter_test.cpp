// Edge cases of the reference interpreter, on decoded words over a small RAM bus.
#include <gtest/gtest.h>

#include <cstring>

#include "armv4t/arm_decoder.h"
#include "armv4t/interpreter.h"
#include "armv4t/thumb_decoder.h"
#include "support/guest_program.h"

namespace {

using namespace armv4t;

class InterpreterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bus.add_region(0x03000000, 0x8000);
        bus.add_region(0x08000000, 0x1000);
        armv4t::set_mode(state, 0x1F);
        state.R[15] = 0x08000100;
    }
    // Executes the ARM word at r15.
    StepResult arm(uint32_t word) { return step(ArmDecoder::decode(word, state.R[15])); }
    // Executes the Thumb halfword at r15.
    StepResult thumb(uint16_t halfword) {
        armv4t::set_thumb(state, true);
        return step(ThumbDecoder::decode(halfword, state.R[15]));
    }
    StepResult step(const Instr& instr) { return Interpreter::step(state, bus, instr, &cycles); }
    void set_mode(uint32_t mode) { armv4t::set_mode(state, mode); }

    tovaquarn::test::RamBus bus;
    CPUState state{};
    uint32_t cycles = 0;
};

TEST_F(InterpreterTest, failed_condition_skips_even_undefined_words) {
    EXPECT_EQ(arm(0x0E000010), StepResult::Normal); // coprocessor word, condition EQ, Z clear
    EXPECT_EQ(state.R[15], 0x08000104u);
    EXPECT_EQ(cycles, 1u);
    state.cpsr |= armv4t::kCpsrZ;
    EXPECT_EQ(arm(0x0E000010), StepResult::Undefined);
    EXPECT_EQ(state.R[15], 0x08000104u);
}

TEST_F(InterpreterTest, movs_pc_lr_restores_cpsr_only_when_privileged) {
    set_mode(0x12);
    state.spsr[2] = 0x6000001F;
    state.R[13] = 0x03007FA0;
    state.r13_bank[0] = 0x03007F00;
    state.R[14] = 0x08000201;
    EXPECT_EQ(arm(0xE1B0F00E), StepResult::ExceptionReturn);
    EXPECT_EQ(cycles, 3u);
    EXPECT_EQ(state.cpsr, 0x6000001Fu);
    EXPECT_EQ(state.R[13], 0x03007F00u);
    EXPECT_EQ(state.r13_bank[2], 0x03007FA0u);
    EXPECT_EQ(state.R[15], 0x08000200u) << "r15 is aligned for the restored ARM state";

    state.R[14] = 0x80000202;
    EXPECT_EQ(arm(0xE1B0F00E), StepResult::PcWritten);
    EXPECT_EQ(state.R[15], 0x80000200u);
    EXPECT_EQ(state.cpsr, 0xA000001Fu);
}

// An interrupt handler's `ldmfd sp!, {r0, pc}^` pops its own stack: the write-back happens in the
// handler's mode, before the CPSR restore switches to the interrupted mode's registers.
TEST_F(InterpreterTest, block_load_with_cpsr_restore_writes_back_in_the_handler_mode) {
    set_mode(0x12);
    state.spsr[2] = 0x0000001F;
    state.R[13] = 0x03000100;
    state.r13_bank[0] = 0x03007F00;
    bus.write32(0x03000100, 0x11);
    bus.write32(0x03000104, 0x08000202);
    EXPECT_EQ(arm(0xE8FD8001), StepResult::ExceptionReturn); // ldmfd sp!, {r0, pc}^
    EXPECT_EQ((state.cpsr & 0x1Fu), 0x1Fu);
    EXPECT_EQ(state.R[0], 0x11u);
    EXPECT_EQ(state.R[13], 0x03007F00u) << "the interrupted mode's stack pointer is untouched";
    EXPECT_EQ(state.r13_bank[2], 0x03000108u) << "the handler's stack is popped";
    EXPECT_EQ(state.R[15], 0x08000200u);
}

TEST_F(InterpreterTest, unaligned_loads_rotate_or_sign_extend) {
    bus.write32(0x03000000, 0x11223344);
    state.R[1] = 0x03000001;
    arm(0xE5910000); // LDR r0, [r1]
    EXPECT_EQ(state.R[0], 0x44112233u);
    bus.write32(0x03000000, 0x0000B344);
    arm(0xE1D100B0); // LDRH r0, [r1]
    EXPECT_EQ(state.R[0], 0x440000B3u);
    arm(0xE1D100F0); // LDRSH r0, [r1]
    EXPECT_EQ(state.R[0], 0xFFFFFFB3u);
}

TEST_F(InterpreterTest, block_transfer_base_rules) {
    state.R[0] = 0x03000000;
    state.R[1] = 0x03000100;
    arm(0xE8A00003); // STMIA r0!, {r0, r1}: base lowest, the old base is stored
    EXPECT_EQ(bus.read32(0x03000000), 0x03000000u);
    EXPECT_EQ(state.R[0], 0x03000008u);

    state.R[0] = 7;
    arm(0xE8A10003); // STMIA r1!, {r0, r1}: base not lowest, the final base is stored
    EXPECT_EQ(bus.read32(0x03000104), 0x03000108u);

    state.R[0] = 0x03000100;
    arm(0xE8B00003); // LDMIA r0!, {r0, r1}: the loaded value wins over the write-back
    EXPECT_EQ(state.R[0], 7u);

    state.R[0] = 0x03000200;
    const uint32_t at = state.R[15];
    arm(0xE8A00000); // STMIA r0!, {}
    EXPECT_EQ(bus.read32(0x03000200), at + 12);
    EXPECT_EQ(state.R[0], 0x03000240u);
}

TEST_F(InterpreterTest, thumb_pop_pc_stays_in_thumb_and_bx_switches) {
    state.R[13] = 0x03000000;
    bus.write32(0x03000000, 0x08000101);
    EXPECT_EQ(thumb(0xBD00), StepResult::PcWritten); // POP {pc}
    EXPECT_EQ(state.R[15], 0x08000100u);
    EXPECT_TRUE(armv4t::is_thumb(state));
    EXPECT_EQ(state.R[13], 0x03000004u);

    armv4t::set_thumb(state, false);
    state.R[0] = 0x03000001;
    EXPECT_EQ(arm(0xE12FFF10), StepResult::PcWritten); // BX r0
    EXPECT_TRUE(armv4t::is_thumb(state));
    EXPECT_EQ(armv4t::is_thumb(state), 1u);
    EXPECT_EQ(state.R[15], 0x03000000u);
}

TEST_F(InterpreterTest, multiply_cycles_follow_the_multiplier) {
    state.R[1] = 3;
    state.R[2] = 0xFF;
    arm(0xE0000291); // MUL r0, r1, r2
    EXPECT_EQ(state.R[0], 0x2FDu);
    EXPECT_EQ(cycles, 2u);
    state.R[2] = 0x00FFFFFF;
    state.R[3] = 1;
    arm(0xE0203291); // MLA r0, r1, r2, r3
    EXPECT_EQ(state.R[0], 0x02FFFFFEu);
    EXPECT_EQ(cycles, 5u);
}

TEST_F(InterpreterTest, thumb_pc_reads_by_form) {
    state.R[15] = 0x08000102;
    thumb(0xA000); // ADD r0, pc, #0
    EXPECT_EQ(state.R[0], 0x08000104u);
    state.R[15] = 0x08000102;
    state.R[0] = 0;
    thumb(0x4478); // ADD r0, pc
    EXPECT_EQ(state.R[0], 0x08000106u);
}

TEST_F(InterpreterTest, status_transfers_by_mode) {
    set_mode(0x10);
    state.R[0] = 0x000000D3;
    arm(0xE121F000); // MSR CPSR_c, r0
    EXPECT_EQ(state.cpsr, 0x10u);
    set_mode(0x1F);
    state.R[0] = 0xF0000013;
    arm(0xE16FF000); // MSR SPSR_fsxc, r0
    EXPECT_EQ(state.spsr[0], 0xF0000013u);
    arm(0xE14F1000); // MRS r1, SPSR
    EXPECT_EQ(state.R[1], 0xF0000013u);
}

// The flags of a test operation computed naively (N, Z, C, V as CPSR bits 31-28), for the user-mode cases.
uint32_t naive_test_flags(uint32_t op, uint32_t a, uint32_t b, uint32_t old_c, uint32_t old_v) {
    uint64_t wide = 0;
    uint32_t result = 0, c = old_c, v = old_v;
    switch (op) {
    case 0:
        result = a & b;
        break; // TST (shifter carry: LSL #0 keeps C)
    case 1:
        result = a ^ b;
        break; // TEQ
    case 2:
        wide = uint64_t{a} + uint64_t{~b} + 1;
        break; // CMP
    default:
        wide = uint64_t{a} + b;
        break; // CMN
    }
    if (op >= 2) {
        result = static_cast<uint32_t>(wide);
        c = static_cast<uint32_t>(wide >> 32);
        const uint32_t operand = op == 2 ? ~b : b;
        v = ((a ^ result) & (operand ^ result)) >> 31;
    }
    return (result >> 31) << 31 | uint32_t{result == 0} << 30 | c << 29 | v << 28;
}

TEST_F(InterpreterTest, test_with_destination_15_restores_the_spsr_when_privileged_and_sets_flags_otherwise) {
    // TST, TEQ, CMP, CMN with the S bit and destination field 15, register (rn r1, rm r2) and immediate
    // (rn r1, #1) operands, in every mode: privileged modes copy the SPSR into the CPSR (mode and bank
    // switch included), user and system mode set the flags; r15 is never written.
    const uint32_t ops[4] = {0x1, 0x3, 0x5, 0x7}; // bits 24-20: opcode 8-11 with S
    const uint32_t modes[7] = {0x10, 0x1F, 0x11, 0x12, 0x13, 0x17, 0x1B};
    const uint32_t spsr = 0x9000001F; // N and V, system mode
    for (uint32_t op = 0; op < 4; ++op) {
        for (bool immediate : {false, true}) {
            for (uint32_t mode : modes) {
                state = CPUState{};
                state.R[15] = 0x08000100;
                state.cpsr = (0x20000000u | mode); // C set
                state.R[1] = 0x80000000;
                state.R[2] = immediate ? 0 : 0x80000000;
                state.R[8] = 0x8888;
                state.R[13] = 0x1313;
                state.R[14] = 0x1414;
                state.usr_r8_r12[0] = 0x0808;
                state.r13_bank[0] = 0x0D0D;
                state.r14_bank[0] = 0x0E0E;
                for (uint32_t& slot : state.spsr)
                    slot = spsr;
                const uint32_t word =
                    0xE100F000u | (immediate ? 0x02000001u : 0x2u) | ops[op] << 20 | 1u << 16;
                SCOPED_TRACE(::testing::Message() << "word 0x" << std::hex << word << " mode 0x" << mode);
                EXPECT_EQ(arm(word), StepResult::Normal);
                EXPECT_EQ(state.R[15], 0x08000104u) << "execution goes on at the next instruction";
                const bool privileged = mode != 0x10 && mode != 0x1F;
                if (privileged) {
                    EXPECT_EQ(state.cpsr, spsr);
                    EXPECT_EQ(state.R[13], 0x0D0Du) << "system-mode bank";
                    EXPECT_EQ(state.R[14], 0x0E0Eu);
                    EXPECT_EQ(state.R[8], mode == 0x11 ? 0x0808u : 0x8888u);
                } else {
                    const uint32_t b = immediate ? 1u : state.R[2];
                    EXPECT_EQ(state.cpsr, naive_test_flags(op, 0x80000000, b, 1, 0) | mode);
                    EXPECT_EQ(state.R[13], 0x1313u);
                }
            }
        }
    }
}

TEST_F(InterpreterTest, thumb_cmp_with_pc_sets_flags_in_every_mode) {
    // Thumb CMP pc, r0 carries 15 in rd only through the operand mapping; it must still compare.
    set_mode(0x13);
    state.R[15] = 0x08000100;
    state.R[0] = 0x08000104;
    thumb(0x4587);
    EXPECT_EQ(((state.cpsr >> 30) & 1u), 1u);
    EXPECT_EQ(((state.cpsr >> 29) & 1u), 1u);
    EXPECT_EQ(state.R[15], 0x08000102u);
}

TEST_F(InterpreterTest, swi_undefined_and_unimplemented_leave_state_alone) {
    const CPUState before = state;
    EXPECT_EQ(arm(0xEF000012), StepResult::SoftwareInterrupt);
    EXPECT_EQ(cycles, 3u);
    EXPECT_EQ(arm(0xE7F000F0), StepResult::Undefined);
    Instr blx = ArmDecoder::decode(0xE12FFF10, state.R[15]);
    blx.op = IrOp::Blx;
    EXPECT_EQ(step(blx), StepResult::NotImplemented);
    blx.op = static_cast<IrOp>(200);
    EXPECT_EQ(step(blx), StepResult::NotImplemented);
    EXPECT_EQ(std::memcmp(&before, &state, sizeof state), 0);
}

TEST_F(InterpreterTest, exception_entry_banks_registers) {
    state.R[13] = 0x03007F00;
    state.R[14] = 0x1234;
    state.r13_bank[2] = 0x03007FA0;
    state.r13_bank[3] = 0x03007FE0;
    state.cpsr |= armv4t::kCpsrZ;
    armv4t::set_thumb(state, true);
    Interpreter::enter_irq(state, 0x08000200);
    EXPECT_EQ(state.spsr[2], 0x4000003Fu);
    EXPECT_EQ(state.R[13], 0x03007FA0u);
    EXPECT_EQ(state.R[14], 0x08000204u);
    EXPECT_EQ(state.r13_bank[0], 0x03007F00u);
    EXPECT_EQ(state.r14_bank[0], 0x1234u);
    EXPECT_EQ(state.cpsr, 0x40000092u);
    EXPECT_FALSE(armv4t::is_thumb(state));
    EXPECT_EQ(state.R[15], 0x18u);

    Interpreter::enter_swi(state, 0x08000300);
    EXPECT_EQ(state.spsr[3], 0x40000092u);
    EXPECT_EQ(state.R[13], 0x03007FE0u);
    EXPECT_EQ(state.R[14], 0x08000300u);
    EXPECT_EQ(state.r13_bank[2], 0x03007FA0u);
    EXPECT_EQ((state.cpsr & 0x1Fu), 0x13u);
    EXPECT_EQ(state.R[15], 0x08u);
}

TEST(StmPcStoreValue, arm_and_thumb) {
    CPUState state{};
    Instr instr{};
    instr.addr = 0x08000102;
    EXPECT_EQ(stm_pc_store_value(state, instr), 0x0800010Eu);
    armv4t::set_thumb(state, true);
    EXPECT_EQ(stm_pc_store_value(state, instr), 0x08000108u);
    instr.addr = 0x08000100;
    EXPECT_EQ(stm_pc_store_value(state, instr), 0x08000108u);
}

} // namespace
