// Conversions between the runtime's guest register file and the reference interpreter's.
#include "runtime/cpu/cpu_interp_bridge.h"

#include <algorithm>
#include <iterator>

namespace tovaquarn {

namespace {

// Copies every banked array of one register file into the other (both use the same layout).
template <typename From, typename To> void copy_banks(const From& from, To& to) {
    std::copy(std::begin(from.r13_bank), std::end(from.r13_bank), std::begin(to.r13_bank));
    std::copy(std::begin(from.r14_bank), std::end(from.r14_bank), std::begin(to.r14_bank));
    std::copy(std::begin(from.spsr), std::end(from.spsr), std::begin(to.spsr));
    std::copy(std::begin(from.usr_r8_r12), std::end(from.usr_r8_r12), std::begin(to.usr_r8_r12));
    std::copy(std::begin(from.fiq_r8_r12), std::end(from.fiq_r8_r12), std::begin(to.fiq_r8_r12));
}

} // namespace

void load_arm_cpu_into_interp(const ArmCpuState& cpu, armv4t::CPUState& state) {
    std::copy(std::begin(cpu.R), std::end(cpu.R), std::begin(state.r));
    state.cpsr = armv4t::cpsr_unpack(cpu.cpsr);
    copy_banks(cpu, state);
    state.thumb = (cpu.cpsr & kCpsrT) != 0;
}

void store_interp_into_arm_cpu(const armv4t::CPUState& state, ArmCpuState& cpu) {
    std::copy(std::begin(state.r), std::end(state.r), std::begin(cpu.R));
    cpu.cpsr = armv4t::cpsr_pack(state.cpsr);
    copy_banks(state, cpu);
}

} // namespace tovaquarn
