// Addition of doubles: the add core on unpacked records and the gf_DoubleAdd wrapper.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/runtime_library/resume_points.h"
#include "game/runtime_library/double_record.h"
#include "game/runtime_library/runtime_library.h"

namespace tovaquarn::game {

namespace {

constexpr uint32_t kAddNanPartsPointer = 0x080A39C4;  // literal word: address of DoubleNanParts
constexpr uint32_t kAddLeadingBound = 0x080A3B74;     // high word of 2^60 - 1
constexpr uint32_t kAddCarryBound = 0x080A3BD4;       // high word of 2^61 - 1
// Return addresses of gf_DoubleAdd's four calls.
constexpr uint32_t kDoubleAddUnpackAReturn = kDoubleAddResume[0].address;
constexpr uint32_t kDoubleAddUnpackBReturn = kDoubleAddResume[1].address;
constexpr uint32_t kDoubleAddCoreReturn = kDoubleAddResume[2].address;
constexpr uint32_t kDoubleAddPackReturn = kDoubleAddResume[3].address;

// Across the two negations the core keeps its working values where the guest does: the scratch
// record t in r6, the common exponent x in r7 and b's aligned fraction and sign in the frame at sp.
constexpr int kRegT = 6, kRegX = 7;

// Shifts right one place per pass, ORing every bit shifted out into bit 0 (the sticky bit).
uint64_t sticky_shift(uint64_t f, int32_t places) {
    for (int32_t i = 0; i < places; ++i) {
        f = (f >> 1) | (f & 1u);
        cost(6);
    }
    return f;
}

// Step 5: the class, and the carry of a same-sign sum past 2^61.
void finish_sum(uint32_t t, uint64_t f, int32_t x) {
    store32(t + kPartsClass, kDoubleNumber);
    if (static_cast<uint32_t>(f >> 32) > pool_word(kAddCarryBound)) {
        f = (f >> 1) | (f & 1u);
        ++x;
        store_fraction(t, f);
        store32(t + kPartsExponent, static_cast<uint32_t>(x));
        cost(6);
    }
}

// The magnitude of a difference (after the negation of a negative one): stored, renormalised.
void renormalise_difference(uint32_t t, uint64_t f, int32_t x) {
    store_fraction(t, f);
    store32(t + kPartsExponent, static_cast<uint32_t>(x));
    const uint32_t bound = pool_word(kAddLeadingBound);
    while (f != 0 && static_cast<uint32_t>(f >> 32) <= bound) {
        f <<= 1;
        --x;
        cost(6);
    }
    store_fraction(t, f);
    store32(t + kPartsExponent, static_cast<uint32_t>(x));
    finish_sum(t, f, x);
}

// The signed difference r: its sign into t, then its magnitude (a negative r through the guest's
// 64-bit negation, back at kAddNegateResultReturn); false when the host stack unwinds.
bool settle_difference(uint32_t t, uint64_t r) {
    cost(4);
    if (static_cast<int64_t>(r) >= 0) {
        store32(t + kPartsSign, 0);
    } else {
        store32(t + kPartsSign, 1);
        set_r0_r1(r);
        if (!call(kNegate64, kAddNegateResultReturn)) return false;
        r = get_r0_r1();
    }
    renormalise_difference(t, r, static_cast<int32_t>(reg(kRegX)));
    return true;
}

// After the negation of a's fraction (r0:r1): the negation plus b's aligned fraction from the frame.
bool after_operand_negated() {
    const uint64_t negated = get_r0_r1();
    const uint64_t fb = load32(sp()) | static_cast<uint64_t>(load32(sp() + 4)) << 32;  // low word first
    return settle_difference(reg(kRegT), negated + fb);
}

// The core's result for two numbers, written into t; false when the host stack unwinds.
bool add_numbers(uint32_t a, uint32_t b, uint32_t t) {
    int32_t xa = static_cast<int32_t>(load32(a + kPartsExponent));
    int32_t xb = static_cast<int32_t>(load32(b + kPartsExponent));
    uint64_t fa = load_fraction(a);
    uint64_t fb = load_fraction(b);
    uint32_t sa = load32(a + kPartsSign);
    uint32_t sb = load32(b + kPartsSign);
    int64_t d = static_cast<int64_t>(xa) - xb;
    int32_t x = xa;
    cost(8);
    if (d > 63 || d < -63) {
        // The smaller operand is dropped whole, without even a sticky bit.
        if (xa > xb) {
            fb = 0;
        } else {
            x = xb;
            fa = 0;
        }
    } else if (d > 0) {
        fb = sticky_shift(fb, static_cast<int32_t>(d));
    } else if (d < 0) {
        x = xb;
        fa = sticky_shift(fa, static_cast<int32_t>(-d));
    }
    store32(sp(), static_cast<uint32_t>(fb));
    store32(sp() + 4, static_cast<uint32_t>(fb >> 32));
    store32(sp() + 8, sb);
    reg(kRegT) = t;
    reg(kRegX) = static_cast<uint32_t>(x);
    if (sa == sb) {
        store32(t + kPartsSign, sa);
        store32(t + kPartsExponent, static_cast<uint32_t>(x));
        const uint64_t f = fa + fb;
        store_fraction(t, f);
        cost(4);
        finish_sum(t, f, x);
        return true;
    }
    if (sa == 0) return settle_difference(t, fa - fb);
    set_r0_r1(fa);
    if (!call(kNegate64, kAddNegateOperandReturn)) return false;
    return after_operand_negated();
}

}  // namespace

void DoubleAddParts() {
    uint32_t result = 0;
    switch (resume_case(kDoubleAddPartsResume, routine_entry(kDoubleAddParts, true))) {
        case 0:
            break;
        case kResumeMod:
            return;
        case kAtOperandNegated:
            if (!after_operand_negated()) return;
            result = reg(kRegT);
            goto epilogue;
        case kAtResultNegated:
            renormalise_difference(reg(kRegT), get_r0_r1(), static_cast<int32_t>(reg(kRegX)));
            result = reg(kRegT);
            goto epilogue;
        default:
            resume_unknown(kDoubleAddParts);
            break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    push_high_registers();
    sp() -= 12;
    {
    const uint32_t a = reg(0), b = reg(1), t = reg(2);
    const uint32_t ca = load32(a + kPartsClass);
    const uint32_t cb = load32(b + kPartsClass);
    result = t;
    cost(6);
    if (ca <= kDoubleQuietNan) {
        result = a;
    } else if (cb <= kDoubleQuietNan) {
        result = b;
    } else if (ca == kDoubleInfinity) {
        result = a;
        if (cb == kDoubleInfinity) {
            const uint32_t sign_a = load32(a + kPartsSign);  // a's sign first, then b's
            const uint32_t sign_b = load32(b + kPartsSign);
            if (sign_a != sign_b) result = pool_word(kAddNanPartsPointer);
        }
    } else if (cb == kDoubleInfinity) {
        result = b;
    } else if (cb == kDoubleZero) {
        result = a;
        if (ca == kDoubleZero) {
            for (uint32_t i = 0; i < kDoublePartsSize; i += 4) store32(t + i, load32(a + i));
            const uint32_t sign_a = load32(a + kPartsSign);  // a's sign first, then b's
            const uint32_t sign_b = load32(b + kPartsSign);
            store32(t + kPartsSign, sign_a & sign_b);
            result = t;
        }
    } else if (ca == kDoubleZero) {
        result = b;
    } else if (!add_numbers(a, b, t)) {
        return;
    }
    }
epilogue:
    reg(0) = result;
    sp() += 12;
    pop_high_registers();
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

void gf_DoubleAdd() {
    // Every step works on the frame at sp, so each call's return is a resume point (label n: n
    // calls made).
    const uint32_t label = resume_case(kDoubleAddResume, routine_entry(kDoubleAdd, true));
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) resume_unknown(kDoubleAdd);
    const uint32_t done = label == kResumeUnknown ? 0 : label;
    if (done == 0) {
        push(kR4 | kLr);
        sp() -= 76;
        for (int i = 0; i < 4; ++i) store32(sp() + 60 + 4 * i, reg(i));
        reg(0) = sp() + 60;
        reg(1) = sp();
        if (!call(kDoubleUnpack, kDoubleAddUnpackAReturn)) return;
    }
    if (done <= 1) {
        reg(0) = sp() + 68;
        reg(1) = sp() + 20;
        if (!call(kDoubleUnpack, kDoubleAddUnpackBReturn)) return;
    }
    if (done <= 2) {
        reg(0) = sp();
        reg(1) = sp() + 20;
        reg(2) = sp() + 40;
        if (!call(kDoubleAddParts, kDoubleAddCoreReturn)) return;
    }
    if (done <= 3 && !call(kDoublePack, kDoubleAddPackReturn)) return;  // r0: the sum's record
    sp() += 76;
    ret(pop(kR4 | kPc), false);
}

}  // namespace tovaquarn::game
