// Tests of the conversions between the runtime's register file and the interpreter's.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "runtime/cpu/cpu_interp_bridge.h"

namespace {

using namespace tovaquarn;

ArmCpuState random_cpu(std::mt19937& rng) {
    ArmCpuState cpu;
    auto* words = reinterpret_cast<uint32_t*>(&cpu);
    for (size_t i = 0; i < sizeof cpu / 4; ++i)
        words[i] = rng();
    return cpu;
}

TEST(CpuInterpBridge, round_trip_keeps_every_word_but_reserved_status_bits) {
    std::mt19937 rng(5);
    for (int i = 0; i < 100; ++i) {
        const ArmCpuState cpu = random_cpu(rng);
        armv4t::CPUState state{};
        load_arm_cpu_into_interp(cpu, state);
        EXPECT_EQ(state.thumb, (cpu.cpsr & kCpsrT) != 0);
        EXPECT_EQ(state.cpsr.mode, cpu.cpsr & kCpsrModeMask);
        EXPECT_EQ(state.cpsr.n, cpu.cpsr >> 31);
        EXPECT_EQ(state.cpsr.i, (cpu.cpsr >> 7) & 1);

        ArmCpuState back = random_cpu(rng);
        store_interp_into_arm_cpu(state, back);
        EXPECT_EQ(back.cpsr, cpu.cpsr & 0xF00000FFu) << "bits 8-27 come back as zero";
        ArmCpuState expected = cpu;
        expected.cpsr &= 0xF00000FFu;
        EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0);
    }
}

TEST(CpuInterpBridge, store_takes_the_t_field_not_the_thumb_flag) {
    armv4t::CPUState state{};
    state.cpsr.mode = kModeSystem;
    state.cpsr.t = 1;
    state.thumb = false;
    ArmCpuState cpu{};
    store_interp_into_arm_cpu(state, cpu);
    EXPECT_EQ(cpu.cpsr, kModeSystem | kCpsrT);
}

} // namespace
