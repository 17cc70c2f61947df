// The interpreter steps the runtime's register file in place: its status transfers and register
// shifts agree with the flat helpers that translated code calls on g_cpu.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "armv4t/arm_decoder.h"
#include "armv4t/interpreter.h"
#include "runtime/cpu/cpu_state.h"
#include "support/guest_program.h"

namespace {

using namespace tovaquarn;

constexpr uint32_t kModes[] = {kModeUser, kModeFiq, kModeIrq, kModeSupervisor, kModeAbort, kModeUndefined, kModeSystem};

ArmCpuState random_cpu(std::mt19937& rng) {
    ArmCpuState cpu;
    auto* words = reinterpret_cast<uint32_t*>(&cpu);
    for (size_t i = 0; i < sizeof cpu / 4; ++i)
        words[i] = rng();
    cpu.cpsr = (rng() & 0xF00000C0u) | kModes[rng() % 7];
    cpu.R[15] = 0x08000100;
    return cpu;
}

// Steps the ARM word `word` on `cpu` itself.
armv4t::StepResult step_arm(ArmCpuState& cpu, uint32_t word) {
    tovaquarn::test::RamBus bus;
    return armv4t::Interpreter::step(cpu, bus, armv4t::ArmDecoder::decode(word, cpu.R[15]));
}

class InterpreterOnCpuState : public ::testing::Test {
  protected:
    void TearDown() override { std::memset(&g_cpu, 0, sizeof g_cpu); }
};

TEST_F(InterpreterOnCpuState, status_writes_agree_with_the_flat_helper) {
    std::mt19937 rng(0x9E3779B9u);
    for (int i = 0; i < 2000; ++i) {
        const ArmCpuState start = random_cpu(rng);
        const uint32_t fields = rng() & 15;
        ArmCpuState stepped = start;
        stepped.R[3] = rng();
        // msr cpsr_<fields>, r3
        ASSERT_EQ(step_arm(stepped, 0xE120F003u | (fields << 16)), armv4t::StepResult::Normal);

        g_cpu = start;
        g_cpu.R[3] = stepped.R[3];
        runtime_msr_cpsr(stepped.R[3], fields);
        g_cpu.R[15] += 4;
        // The core keeps no status bits 8-27; the flat helper leaves them to the caller's value.
        EXPECT_EQ(stepped.cpsr, g_cpu.cpsr & kCpsrDefinedBits) << "case " << i;
        stepped.cpsr = g_cpu.cpsr;
        EXPECT_EQ(std::memcmp(&stepped, &g_cpu, sizeof g_cpu), 0) << "case " << i << " fields " << fields;
    }
}

TEST_F(InterpreterOnCpuState, register_shifts_agree_with_the_flat_helpers) {
    using ShiftFn = uint32_t (*)(uint32_t, uint32_t, uint32_t);
    const ShiftFn helpers[4] = {arm_shift_lsl, arm_shift_lsr, arm_shift_asr, arm_shift_ror};
    const uint32_t amounts[] = {0, 1, 7, 31, 32, 33, 64, 255, 256, 0x1020};
    std::mt19937 rng(0x85EBCA6Bu);
    for (uint32_t kind = 0; kind < 4; ++kind) {
        for (uint32_t amount : amounts) {
            for (int carry = 0; carry < 2; ++carry) {
                ArmCpuState stepped = random_cpu(rng);
                stepped.cpsr = (stepped.cpsr & ~kCpsrC) | (carry ? kCpsrC : 0);
                stepped.R[1] = rng() | 0x80000001u;
                stepped.R[2] = amount;
                // movs r0, r1, <kind> r2: the shifter takes the low byte of r2
                step_arm(stepped, 0xE1B00011u | (2u << 8) | (kind << 5));

                g_cpu = random_cpu(rng);
                g_cpu.cpsr = (g_cpu.cpsr & ~kCpsrC) | (carry ? kCpsrC : 0);
                const uint32_t value = helpers[kind](stepped.R[1], amount & 0xFF, 1);
                EXPECT_EQ(stepped.R[0], value) << "kind " << kind << " amount " << amount;
                EXPECT_EQ(stepped.cpsr & kCpsrC, g_cpu.cpsr & kCpsrC) << "kind " << kind << " amount " << amount;
            }
        }
    }
}

} // namespace
