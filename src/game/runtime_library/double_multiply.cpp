// Multiplication of doubles: operand screening, the exact 128-bit product of the fractions from
// four 32 x 32 partial products, normalisation and the first rounding step.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/runtime_library/double_record.h"
#include "game/runtime_library/resume_points.h"
#include "game/runtime_library/runtime_library.h"

namespace tovaquarn::game {

namespace {

constexpr uint32_t kMulNanPartsPointer = 0x080A3CC4;  // literal word: address of DoubleNanParts
constexpr uint32_t kMulCarryLow = 0x080A3ED8;         // carry weight 2^32, low word
constexpr uint32_t kMulCarryHigh = 0x080A3EDC;
constexpr uint32_t kMulLeadingBound = 0x080A3EE4;     // high word of 2^60 - 1

// The routine's calls in order (kDoubleMultiplyResume: label n is the return of call n).
enum MultiplyStage : uint32_t {
    kStart = 0, kUnpackedA, kUnpackedB, kHaveLL, kHaveHL, kHaveLH, kHaveHH, kPacked,
};
constexpr uint32_t return_after(MultiplyStage call) { return kDoubleMultiplyResume[call - 1].address; }

// Frame offsets (above the saved registers).
constexpr uint32_t kFrameA = 0, kFrameB = 20, kFrameResult = 40, kFrameArgs = 60;
constexpr uint32_t kFrameAHigh = 76, kFrameBHigh = 84, kFrameLL = 92, kFrameHH = 100, kFrameCarry = 108;
constexpr uint32_t kFrameSize = 116;

// Between the partial products the routine keeps HL in r4:r5 and LH in r6:r7 (low word first);
// LL is in the frame and the fraction words are read from the records, so a return after an
// unwind finds everything in guest registers and memory.
constexpr int kRegHL = 4, kRegLH = 6;

void store64(uint32_t address, uint64_t value) {
    store32(address, static_cast<uint32_t>(value));
    store32(address + 4, static_cast<uint32_t>(value >> 32));
}
uint64_t reg_pair(int low) { return reg(low) | static_cast<uint64_t>(reg(low + 1)) << 32; }
void set_reg_pair(int low, uint64_t value) {
    reg(low) = static_cast<uint32_t>(value);
    reg(low + 1) = static_cast<uint32_t>(value >> 32);
}

// Word `high` (0 low, 1 high) of the fraction of the record at `record`.
uint32_t fraction_word(uint32_t record, int high) { return load32(record + kPartsFraction + 4u * static_cast<uint32_t>(high)); }

// gf_Multiply64 of two 32-bit words widened to 64 bits; false when the host stack unwinds.
bool multiply_words(uint32_t x, uint32_t y, MultiplyStage call_number) {
    reg(0) = x;
    reg(1) = 0;
    reg(2) = y;
    reg(3) = 0;
    return call(kMultiply64, return_after(call_number));
}

// The record handed to DoublePack when the screening settles the product (its sign written first),
// or 0 for two numbers.
uint32_t screen(uint32_t frame) {
    const uint32_t a = frame + kFrameA, b = frame + kFrameB;
    const uint32_t ca = load32(a + kPartsClass), cb = load32(b + kPartsClass);
    const uint32_t sign_a = load32(a + kPartsSign);  // a's sign first, then b's
    const uint32_t sign_b = load32(b + kPartsSign);
    const uint32_t sign = sign_a != sign_b ? 1u : 0u;
    cost(8);
    uint32_t packed;
    if (ca <= kDoubleQuietNan) {
        packed = a;
    } else if (cb <= kDoubleQuietNan) {
        packed = b;
    } else if (ca == kDoubleInfinity && cb == kDoubleZero) {
        return pool_word(kMulNanPartsPointer);
    } else if (ca == kDoubleInfinity) {
        packed = a;
    } else if (cb == kDoubleInfinity && ca == kDoubleZero) {
        return pool_word(kMulNanPartsPointer);
    } else if (cb == kDoubleInfinity) {
        packed = b;
    } else if (ca == kDoubleZero) {
        packed = a;
    } else if (cb == kDoubleZero) {
        packed = b;
    } else {
        return 0;
    }
    store32(packed + kPartsSign, sign);
    return packed;
}

// The product from its four partial products, built into the result record.
void combine(uint32_t frame, uint64_t ll, uint64_t hl, uint64_t lh, uint64_t hh) {
    store64(frame + kFrameHH, hh);
    const uint64_t m = hl + lh;
    uint64_t carry = 0;
    if (m < hl) carry = pool_pair(kMulCarryLow, kMulCarryHigh);
    store64(frame + kFrameCarry, carry);
    uint64_t bottom = ll + (m << 32);
    if (bottom < ll) ++carry;
    uint64_t top = (m >> 32) + hh + carry;
    cost(24);
    const uint32_t sign_a = load32(frame + kFrameA + kPartsSign);  // a's sign first, then b's
    const uint32_t sign_b = load32(frame + kFrameB + kPartsSign);
    const int32_t exponent_a = static_cast<int32_t>(load32(frame + kFrameA + kPartsExponent));
    const int32_t exponent_b = static_cast<int32_t>(load32(frame + kFrameB + kPartsExponent));
    int32_t exponent = exponent_a + exponent_b + 4;
    const uint32_t result = frame + kFrameResult;
    store32(result + kPartsExponent, static_cast<uint32_t>(exponent));
    store32(result + kPartsSign, sign_a != sign_b ? 1u : 0u);
    const uint32_t bound = pool_word(kMulLeadingBound);
    while (static_cast<uint32_t>(top >> 32) <= bound) {
        top = top << 1 | bottom >> 63;
        bottom <<= 1;
        --exponent;
        cost(10);
    }
    store32(result + kPartsExponent, static_cast<uint32_t>(exponent));
    // First rounding step: a tie in the guard bits with an odd last bit, or anything below the
    // guard bits, is pushed up here; DoublePack does the rest.
    if ((top & 0xFFu) == 0x80u && ((top & 0x100u) != 0 || bottom != 0)) top += 0x80u;
    store_fraction(result, top);
    store32(result + kPartsClass, kDoubleNumber);
    cost(8);
}

}  // namespace

void gf_DoubleMultiply() {
    // Every step works on the frame at sp and on r4-r7 (saved by the prologue), so each call's
    // return is a resume point that goes on from the guest state alone.
    uint32_t stage = resume_case(kDoubleMultiplyResume, routine_entry(kDoubleMultiply, true));
    if (stage == kResumeMod) return;
    if (stage == kResumeUnknown) {
        resume_unknown(kDoubleMultiply);
        stage = kStart;
    }
    if (stage == kStart) {
        push(kR4 | kR5 | kR6 | kR7 | kLr);
        push_high_registers();
        sp() -= kFrameSize;
        for (int i = 0; i < 4; ++i) store32(sp() + kFrameArgs + 4 * static_cast<uint32_t>(i), reg(i));
        reg(0) = sp() + kFrameArgs;
        reg(1) = sp() + kFrameA;
        if (!call(kDoubleUnpack, return_after(kUnpackedA))) return;
        stage = kUnpackedA;
    }
    const uint32_t frame = sp();
    const uint32_t a = frame + kFrameA, b = frame + kFrameB;
    if (stage == kUnpackedA) {
        reg(0) = frame + kFrameArgs + 8;
        reg(1) = b;
        if (!call(kDoubleUnpack, return_after(kUnpackedB))) return;
        stage = kUnpackedB;
    }
    if (stage == kUnpackedB) {
        const uint32_t packed = screen(frame);
        if (packed != 0) {
            reg(0) = packed;
            if (!call(kDoublePack, return_after(kPacked))) return;
            stage = kPacked;
        } else {
            store64(frame + kFrameAHigh, fraction_word(a, 1));
            store64(frame + kFrameBHigh, fraction_word(b, 1));
            if (!multiply_words(fraction_word(b, 0), fraction_word(a, 0), kHaveLL)) return;
            stage = kHaveLL;
        }
    }
    if (stage == kHaveLL) {
        store64(frame + kFrameLL, get_r0_r1());
        if (!multiply_words(fraction_word(b, 1), fraction_word(a, 0), kHaveHL)) return;
        stage = kHaveHL;
    }
    if (stage == kHaveHL) {
        set_reg_pair(kRegHL, get_r0_r1());
        if (!multiply_words(fraction_word(b, 0), fraction_word(a, 1), kHaveLH)) return;
        stage = kHaveLH;
    }
    if (stage == kHaveLH) {
        set_reg_pair(kRegLH, get_r0_r1());
        if (!multiply_words(fraction_word(b, 1), fraction_word(a, 1), kHaveHH)) return;
        stage = kHaveHH;
    }
    if (stage == kHaveHH) {
        const uint64_t hh = get_r0_r1();
        const uint64_t ll_low = load32(frame + kFrameLL);  // low word first
        const uint64_t ll = ll_low | static_cast<uint64_t>(load32(frame + kFrameLL + 4)) << 32;
        combine(frame, ll, reg_pair(kRegHL), reg_pair(kRegLH), hh);
        reg(0) = frame + kFrameResult;
        if (!call(kDoublePack, return_after(kPacked))) return;
    }
    sp() += kFrameSize;
    pop_high_registers();
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

}  // namespace tovaquarn::game
