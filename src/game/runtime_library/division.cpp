// 32-bit division and remainder by shift and subtract, with the remainder routines' correction step.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/runtime_library/resume_points.h"
#include "game/runtime_library/runtime_library.h"

namespace tovaquarn::game {

namespace {


uint32_t ror(uint32_t v, uint32_t k) { return k == 0 ? v : (v >> k) | (v << (32 - k)); }

// The guest registers the passes work on, held in host locals between two calls.
struct DivRegs {
    uint32_t r0, r1, r2, r3, r4, r12;
};

// Shifts the divisor (r1) and its quotient bit (r3) up until it reaches the dividend (r0).
void normalise(DivRegs& g) {
    g.r4 = 1u << 28;
    cost(1);
    while (g.r1 < g.r4 && g.r1 < g.r0) {
        g.r1 <<= 4;
        g.r3 <<= 4;
        cost(6);
    }
    g.r4 <<= 3;
    cost(1);
    while (g.r1 < g.r4 && g.r1 < g.r0) {
        g.r1 <<= 1;
        g.r3 <<= 1;
        cost(6);
    }
}

// Division passes: four quotient bits per pass into r2.
void divide_passes(DivRegs& g) {
    for (;;) {
        if (g.r0 >= g.r1) {
            g.r0 -= g.r1;
            g.r2 |= g.r3;
        }
        for (uint32_t k = 1; k <= 3; ++k) {
            g.r4 = g.r1 >> k;
            if (g.r0 >= g.r4) {
                g.r0 -= g.r4;
                g.r4 = g.r3 >> k;
                g.r2 |= g.r4;
            }
        }
        cost(20);
        if (g.r0 == 0) return;
        g.r3 >>= 4;
        if (g.r3 == 0) return;
        g.r1 >>= 4;
        cost(5);
    }
}

// Remainder passes and the correction of the last pass's steps below the units place. The
// correction reads only bits 29-31 of the record, so a bit that a pass with its quotient bit at
// bit 30 or 31 wrote directly is taken for a wrapped one: that quirk is the guest's and is kept.
void remainder_passes(DivRegs& g) {
    for (;;) {
        g.r2 = 0;
        if (g.r0 >= g.r1) g.r0 -= g.r1;
        for (uint32_t k = 1; k <= 3; ++k) {
            g.r4 = g.r1 >> k;
            if (g.r0 >= g.r4) {
                g.r0 -= g.r4;
                g.r12 = g.r3;
                g.r4 = k;
                g.r3 = ror(g.r3, k);
                g.r2 |= g.r3;
                g.r3 = g.r12;
                cost(5);
            }
        }
        g.r12 = g.r3;
        cost(16);
        if (g.r0 == 0) break;
        g.r3 >>= 4;
        if (g.r3 == 0) break;
        g.r1 >>= 4;
        cost(5);
    }
    g.r4 = 14u << 28;
    g.r2 &= g.r4;
    cost(4);
    if (g.r2 == 0) return;
    for (uint32_t k = 3; k >= 1; --k) {
        g.r4 = k;
        g.r3 = ror(g.r12, k);
        if (g.r3 & g.r2) {
            g.r4 = g.r1 >> k;
            g.r0 += g.r4;
        }
        cost(6);
    }
}

DivRegs load_regs() { return DivRegs{reg(0), reg(1), reg(2), reg(3), reg(4), reg(12)}; }

// Writes back the scratch registers the routine leaves (r4 is restored by its pop).
void store_regs(const DivRegs& g) {
    reg(0) = g.r0;
    reg(1) = g.r1;
    reg(2) = g.r2;
    reg(3) = g.r3;
    reg(12) = g.r12;
}

// The zero-divisor path after the hook: r0 = 0, pop the saved lr into the program counter.
void zero_divisor_end() {
    reg(0) = 0;
    cost(1);
    ret(pop(kPc), false);
}

// Zero divisor: push lr, call the hook (the BL at path + 2 returns to path + 6, a resume point).
void zero_divisor(uint32_t path) {
    push(kLr);
    if (!call(kDivideByZeroHook, zero_path_return(path))) return;
    zero_divisor_end();
}

// Entry of a division routine: false when it is done (a mod performed it, or it resumed after the
// zero-divisor path's hook call and finished).
bool division_entry(uint32_t entry, uint32_t path) {
    const uint32_t pc = routine_entry(entry, true);
    if (pc == kModPerformed) return false;
    if (pc == zero_path_return(path)) {
        zero_divisor_end();
        return false;
    }
    if (pc != 0) resume_unknown(entry);
    return true;
}

}  // namespace

void gf_DivideSigned() {
    if (!division_entry(kDivideSigned, kZeroPathDivideSigned)) return;
    cost(2);
    if (reg(1) == 0) return zero_divisor(kZeroPathDivideSigned);
    push(kR4);
    DivRegs g = load_regs();
    g.r4 = g.r0 ^ g.r1;
    g.r12 = g.r4;
    g.r3 = 1;
    g.r2 = 0;
    if (static_cast<int32_t>(g.r1) < 0) g.r1 = 0u - g.r1;
    if (static_cast<int32_t>(g.r0) < 0) g.r0 = 0u - g.r0;
    cost(10);
    if (g.r0 >= g.r1) {
        normalise(g);
        divide_passes(g);
    }
    g.r0 = g.r2;
    g.r4 = g.r12;
    if (static_cast<int32_t>(g.r4) < 0) g.r0 = 0u - g.r0;
    cost(4);
    store_regs(g);
    pop(kR4);
    ret(lr(), false);
}

void gf_DivideUnsigned() {
    if (!division_entry(kDivideUnsigned, kZeroPathDivideUnsigned)) return;
    cost(2);
    if (reg(1) == 0) return zero_divisor(kZeroPathDivideUnsigned);
    reg(3) = 1;
    reg(2) = 0;
    push(kR4);
    DivRegs g = load_regs();
    cost(4);
    if (g.r0 >= g.r1) {
        normalise(g);
        divide_passes(g);
    }
    g.r0 = g.r2;
    cost(1);
    reg(0) = g.r0;
    reg(1) = g.r1;
    reg(2) = g.r2;
    reg(3) = g.r3;
    pop(kR4);
    ret(lr(), false);
}

void gf_ModuloSigned() {
    if (!division_entry(kModuloSigned, kZeroPathModuloSigned)) return;
    reg(3) = 1;
    cost(3);
    if (reg(1) == 0) return zero_divisor(kZeroPathModuloSigned);
    if (static_cast<int32_t>(reg(1)) < 0) reg(1) = 0u - reg(1);
    push(kR4);
    push(1u << 0);
    DivRegs g = load_regs();
    if (static_cast<int32_t>(g.r0) < 0) g.r0 = 0u - g.r0;
    cost(6);
    if (g.r0 >= g.r1) {
        normalise(g);
        remainder_passes(g);
    }
    store_regs(g);
    pop(kR4);
    if (static_cast<int32_t>(reg(4)) < 0) reg(0) = 0u - reg(0);
    cost(3);
    pop(kR4);
    ret(lr(), false);
}

void gf_ModuloUnsigned() {
    if (!division_entry(kModuloUnsigned, kZeroPathModuloUnsigned)) return;
    cost(2);
    if (reg(1) == 0) return zero_divisor(kZeroPathModuloUnsigned);
    reg(3) = 1;
    cost(3);
    if (reg(0) < reg(1)) return ret(lr(), false);
    push(kR4);
    DivRegs g = load_regs();
    normalise(g);
    remainder_passes(g);
    store_regs(g);
    pop(kR4);
    ret(lr(), false);
}

void gf_DivideByZeroHook() {
    if (routine_entry(kDivideByZeroHook, true) == kModPerformed) return;
    ret(lr(), false);
}

}  // namespace tovaquarn::game
