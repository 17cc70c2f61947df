// The 64-bit integer helpers of the software double: logical right shift, low-half product, negation.
#include "game/common/guest_routine.h"
#include "game/runtime_library/runtime_library.h"

namespace tovaquarn::game {

namespace {

constexpr uint32_t kMultiplyHalfMask = 0x080A4ED4;  // literal word: 0x0000FFFF

// Register-specified logical shifts: the low 8 bits of the amount; 32 or more gives 0.
uint32_t lsl(uint32_t v, uint32_t amount) {
    amount &= 0xFF;
    return amount >= 32 ? 0 : v << amount;
}
uint32_t lsr(uint32_t v, uint32_t amount) {
    amount &= 0xFF;
    return amount >= 32 ? 0 : v >> amount;
}

}  // namespace

void gf_LogicalShiftRight64() {
    if (routine_entry(kLogicalShiftRight64, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kLr);
    uint32_t count = reg(2);
    reg(6) = reg(1);
    reg(5) = reg(0);
    cost(3);
    if (count != 0) {
        int32_t m = 32 - static_cast<int32_t>(count);
        if (m > 0) {
            uint32_t carries = lsl(reg(6), static_cast<uint32_t>(m));
            reg(1) = lsr(reg(6), count);
            reg(0) = lsr(reg(5), count) | carries;
            reg(3) = carries;
            cost(7);
        } else {
            reg(1) = 0;
            reg(0) = lsr(reg(6), count - 32);
            cost(4);
        }
    }
    ret(pop(kR4 | kR5 | kR6 | kPc), false);
}

void gf_Multiply64() {
    if (routine_entry(kMultiply64, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    sp() -= 16;
    for (int i = 0; i < 4; ++i) store32(sp() + 4 * i, reg(i));
    uint32_t a_low = load32(sp());
    uint32_t b_low = load32(sp() + 8);
    uint32_t mask = pool_word(kMultiplyHalfMask);
    uint32_t al = a_low & mask, ah = a_low >> 16;
    uint32_t bl = b_low & mask, bh = b_low >> 16;
    uint32_t p0 = al * bl, p1 = al * bh, p2 = ah * bl, p3 = ah * bh;
    uint32_t mid = p1 + (p0 >> 16);
    mid += p2;
    if (mid < p2) p3 += 0x10000;
    uint32_t high = p3 + (mid >> 16);
    uint32_t low = ((mid & mask) << 16) | (p0 & mask);
    cost(24);
    uint32_t a_high = load32(sp() + 4);
    uint32_t b_high = load32(sp() + 12);
    high += a_low * b_high + a_high * b_low;
    cost(6);
    reg(0) = low;
    reg(1) = high;
    reg(2) = mid;
    reg(3) = p3;
    reg(12) = a_high;
    sp() += 16;
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

void gf_Negate64() {
    if (routine_entry(kNegate64, true) == kModPerformed) return;
    push(kR4 | kLr);
    uint32_t low = 0u - reg(0);
    uint32_t high = 0u - reg(1) - (low != 0 ? 1u : 0u);
    reg(0) = low;
    reg(1) = high;
    cost(6);
    ret(pop(kR4 | kPc), false);
}

}  // namespace tovaquarn::game
