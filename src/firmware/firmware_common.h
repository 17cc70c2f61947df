// Shared helpers of the translated firmware's routines: the guest-routine helpers, the firmware's
// literal reads (made at the reading instruction's address, so the bus serves the dump), status
// word transfers and the flag updates that later instructions test.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "runtime/dispatch.h"

namespace tovaquarn::firmware {

using game::call;
using game::cost;
using game::jump;
using game::kLr;
using game::kModPerformed;
using game::kPc;
using game::kR0;
using game::kR1;
using game::kR10;
using game::kR2;
using game::kR3;
using game::kR4;
using game::kR5;
using game::kR6;
using game::kR7;
using game::kR8;
using game::kR9;
using game::load16;
using game::load32;
using game::load8;
using game::lr;
using game::pop;
using game::push;
using game::reg;
using game::ret;
using game::routine_entry;
using game::safe_point;
using game::sp;
using game::store16;
using game::store32;
using game::store8;

using game::kResumeMod;
using game::resume_addresses;
using game::resume_case;
using game::resume_unknown;
using game::ResumeLabel;

// The label of the services' one resume point: the instruction after the call of the source-area
// check (the firmware's own return address), where a service goes on from registers and flags.
inline constexpr uint32_t kAtAfterCheck = 1;

inline constexpr uint32_t kR11 = 1u << 11;
inline constexpr uint32_t kR12 = 1u << 12;
inline constexpr uint32_t kIoBase = 0x04000000;

// The 32-bit word at firmware address `address`, read by the instruction at firmware address `pc`
// (the bus returns the dump only to reads made from inside the firmware).
inline uint32_t fw_word(uint32_t pc, uint32_t address) {
    g_cpu.R[15] = pc;
    return load32(address);
}

// Marks guest address `pc` as the instruction being performed (before an access after which an
// interrupt may be taken: the interrupt returns there).
inline void at(uint32_t pc) {
    g_cpu.R[15] = pc;
}

// MSR CPSR_fc / SPSR_fc, MRS.
inline void set_status(uint32_t value) {
    runtime_msr_cpsr(value, 9);
}
inline void set_saved_status(uint32_t value) {
    runtime_msr_spsr(value, 9);
}
inline uint32_t status() {
    return runtime_mrs_cpsr();
}
inline uint32_t saved_status() {
    return runtime_mrs_spsr();
}

inline bool flag_z() {
    return (g_cpu.cpsr & kCpsrZ) != 0;
}
inline bool flag_n() {
    return (g_cpu.cpsr & kCpsrN) != 0;
}
inline bool flag_c() {
    return (g_cpu.cpsr & kCpsrC) != 0;
}
inline bool flag_v() {
    return (g_cpu.cpsr & kCpsrV) != 0;
}
inline void set_z(bool z) {
    g_cpu.cpsr = z ? (g_cpu.cpsr | kCpsrZ) : (g_cpu.cpsr & ~kCpsrZ);
}

// A branch without link that stays in (or, for a Thumb target, enters) the target's instruction
// set: r15, 3 cycles, dispatch. The routine returns right after it.
inline void branch(uint32_t target) {
    jump(target);
}

// An entry record of a routine without resume points.
#define TOVAQUARN_FIRMWARE_ROUTINE(address, thumb, fn)                                                       \
    GuestRoutine {                                                                                           \
        address, thumb, fn, #fn, {}                                                                          \
    }

} // namespace tovaquarn::firmware

namespace tovaquarn::firmware {

// The processor's access rules, applied before the bus sees the address: LDR rotates a misaligned
// word, LDRH from an odd address rotates the aligned halfword by 8; multiple loads and stores and
// every 16- and 32-bit store ignore the low address bits.
inline uint32_t ldr32(uint32_t address) {
    const uint32_t word = load32(address & ~3u);
    const uint32_t shift = 8 * (address & 3u);
    return shift == 0 ? word : (word >> shift) | (word << (32 - shift));
}
inline uint32_t ldm32(uint32_t address) {
    return load32(address & ~3u);
}
inline uint32_t ldrh(uint32_t address) {
    const uint32_t half = load16(address & ~1u);
    return (address & 1u) ? (half >> 8) | (half << 24) : half;
}
inline void str32(uint32_t address, uint32_t value) {
    store32(address & ~3u, value);
}
inline void str16(uint32_t address, uint32_t value) {
    store16(address & ~1u, value & 0xFFFF);
}

} // namespace tovaquarn::firmware
