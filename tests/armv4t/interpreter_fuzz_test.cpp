// Bad input: every Thumb halfword and many random ARM words go through decode and step on a sandbox bus;
// nothing may crash, undefined words take the Undefined path, and the step outcomes keep their contracts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "armv4t/arm_decoder.h"
#include "armv4t/interpreter.h"
#include "armv4t/thumb_decoder.h"
#include "support/guest_program.h"

namespace {

using namespace armv4t;

// A state with random registers in a random valid mode; banks random too.
CPUState random_state(std::mt19937& rng, bool thumb) {
    static const uint32_t kModes[] = {0x10, 0x11, 0x12, 0x13, 0x17, 0x1B, 0x1F};
    CPUState s{};
    for (uint32_t& r : s.R)
        r = rng();
    for (int i = 0; i < 6; ++i)
        s.r13_bank[i] = rng(), s.r14_bank[i] = rng(), s.spsr[i] = rng();
    for (int i = 0; i < 5; ++i)
        s.usr_r8_r12[i] = rng(), s.fiq_r8_r12[i] = rng();
    s.cpsr = (rng() & 0xF00000C0u);
    armv4t::set_mode(s, kModes[rng() % 7]);
    armv4t::set_thumb(s, thumb);
    s.R[15] = 0x08000100;
    return s;
}

void check_step(CPUState& s, tovaquarn::test::RamBus& bus, const Instr& in) {
    const CPUState before = s;
    uint32_t cycles = 0;
    const StepResult result = Interpreter::step(s, bus, in, &cycles);
    const bool passes = Interpreter::cond_passes(in.cond, before.cpsr);
    ASSERT_GE(cycles, 1u) << std::hex << in.raw;
    ASSERT_LE(cycles, 64u) << std::hex << in.raw;
    if (in.undefined && passes) {
        ASSERT_EQ(result, StepResult::Undefined) << std::hex << in.raw;
    }
    switch (result) {
    case StepResult::Normal:
        ASSERT_EQ(s.R[15], before.R[15] + (in.thumb ? 2 : 4)) << std::hex << in.raw;
        break;
    case StepResult::SoftwareInterrupt:
    case StepResult::Undefined:
    case StepResult::NotImplemented:
        ASSERT_EQ(std::memcmp(&s, &before, sizeof s), 0) << "state changed by 0x" << std::hex << in.raw;
        break;
    default:
        break;
    }
    ASSERT_EQ(s.cpsr & ~kCpsrDefinedBits, 0u) << "status bits 8-27 stay clear " << std::hex << in.raw;
}

tovaquarn::test::RamBus sandbox_bus() {
    tovaquarn::test::RamBus bus;
    bus.add_region(0x02000000, 0x40000);
    bus.add_region(0x03000000, 0x8000);
    bus.add_region(0x08000000, 0x1000);
    return bus;
}

TEST(InterpreterFuzz, every_thumb_halfword_decodes_and_steps_safely) {
    std::mt19937 rng(77);
    tovaquarn::test::RamBus bus = sandbox_bus();
    for (uint32_t half = 0; half <= 0xFFFF; ++half) {
        CPUState s = random_state(rng, true);
        if (half & 1) s.R[13] = 0x03004000 + (rng() & 0xFFC); // some stack accesses land in RAM
        const Instr in = ThumbDecoder::decode(static_cast<uint16_t>(half), s.R[15]);
        check_step(s, bus, in);
        if (HasFatalFailure()) return;
    }
}

TEST(InterpreterFuzz, random_arm_words_decode_and_step_safely) {
    std::mt19937 rng(78);
    tovaquarn::test::RamBus bus = sandbox_bus();
    for (int i = 0; i < 200'000; ++i) {
        CPUState s = random_state(rng, false);
        const Instr in = ArmDecoder::decode(static_cast<uint32_t>(rng()), s.R[15]);
        check_step(s, bus, in);
        if (HasFatalFailure()) return;
    }
}

TEST(InterpreterFuzz, out_of_range_operations_are_not_implemented) {
    tovaquarn::test::RamBus bus = sandbox_bus();
    std::mt19937 rng(79);
    for (uint16_t op : {uint16_t{0}, uint16_t{20}, uint16_t{44}, uint16_t{300}, uint16_t{0xFFFF}}) {
        CPUState s = random_state(rng, false);
        Instr in = ArmDecoder::decode(0xE0810002, s.R[15]); // ADD r0, r1, r2 as the carrier
        in.op = static_cast<IrOp>(op);
        in.cond = Cond::AL;
        const CPUState before = s;
        EXPECT_EQ(Interpreter::step(s, bus, in, nullptr), StepResult::NotImplemented) << op;
        EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0);
    }
}

} // namespace
