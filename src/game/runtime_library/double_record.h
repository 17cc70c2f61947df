// Field access to the unpacked double record (DoubleParts) in guest memory, for the double routines.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"

namespace tovaquarn::game {

// Field offsets of a DoubleParts record.
inline constexpr uint32_t kPartsClass = 0;
inline constexpr uint32_t kPartsSign = 4;
inline constexpr uint32_t kPartsExponent = 8;
inline constexpr uint32_t kPartsFraction = 12;

// The 64-bit fraction of the record at `record` (low word at +12, high word at +16).
inline uint64_t load_fraction(uint32_t record) {
    uint64_t low = load32(record + kPartsFraction);
    return low | static_cast<uint64_t>(load32(record + kPartsFraction + 4)) << 32;
}
inline void store_fraction(uint32_t record, uint64_t fraction) {
    store32(record + kPartsFraction, static_cast<uint32_t>(fraction));
    store32(record + kPartsFraction + 4, static_cast<uint32_t>(fraction >> 32));
}
// A 64-bit value from two literal words (low word at `low_address`, high word at `high_address`).
inline uint64_t pool_pair(uint32_t low_address, uint32_t high_address) {
    uint64_t low = pool_word(low_address);
    return low | static_cast<uint64_t>(pool_word(high_address)) << 32;
}
// Puts a 64-bit value into r0 (low) and r1 (high), and takes it back.
inline void set_r0_r1(uint64_t value) {
    reg(0) = static_cast<uint32_t>(value);
    reg(1) = static_cast<uint32_t>(value >> 32);
}
inline uint64_t get_r0_r1() { return reg(0) | static_cast<uint64_t>(reg(1)) << 32; }

// Saves r8-r10 the way Thumb code must: moved into r5-r7 and pushed as one group (after a push of
// r4-r7 and lr, which keeps the originals of r5-r7).
inline void push_high_registers() {
    reg(5) = reg(8);
    reg(6) = reg(9);
    reg(7) = reg(10);
    cost(3);
    push(kR5 | kR6 | kR7);
}
// Pops that group back into r8-r10 (through r5-r7, which the following pop restores).
inline void pop_high_registers() {
    pop(kR5 | kR6 | kR7);
    reg(8) = reg(5);
    reg(9) = reg(6);
    reg(10) = reg(7);
    cost(3);
}

}  // namespace tovaquarn::game
