// Multiplication of doubles: operand screening, the exact 128-bit product of the fractions from
// four 32 x 32 partial products, normalisation and the first rounding step.
#include "game/common/guest_routine.h"
#include "game/runtime_library/double_record.h"
#include "game/runtime_library/runtime_library.h"

namespace tovaquarn::game {

namespace {

constexpr uint32_t kMulNanPartsPointer = 0x080A3CC4;  // literal word: address of DoubleNanParts
constexpr uint32_t kMulCarryLow = 0x080A3ED8;         // carry weight 2^32, low word
constexpr uint32_t kMulCarryHigh = 0x080A3EDC;
constexpr uint32_t kMulLeadingBound = 0x080A3EE4;     // high word of 2^60 - 1
// Return addresses of the routine's calls.
constexpr uint32_t kMulUnpackAReturn = 0x080A3C5C;
constexpr uint32_t kMulUnpackBReturn = 0x080A3C66;
constexpr uint32_t kMulProductReturns[4] = {0x080A3D1C, 0x080A3D34, 0x080A3D4C, 0x080A3D64};
constexpr uint32_t kMulPackReturn = 0x080A3EC4;

// Frame offsets (above the saved registers).
constexpr uint32_t kFrameA = 0, kFrameB = 20, kFrameResult = 40, kFrameArgs = 60;
constexpr uint32_t kFrameAHigh = 76, kFrameBHigh = 84, kFrameLL = 92, kFrameHH = 100, kFrameCarry = 108;
constexpr uint32_t kFrameSize = 116;

// gf_Multiply64 of two 32-bit words widened to 64 bits; false when the host stack unwinds.
bool multiply_words(uint32_t x, uint32_t y, uint32_t return_address, uint64_t& product) {
    reg(0) = x;
    reg(1) = 0;
    reg(2) = y;
    reg(3) = 0;
    if (!call(kMultiply64, return_address)) return false;
    product = get_r0_r1();
    return true;
}

void store64(uint32_t address, uint64_t value) {
    store32(address, static_cast<uint32_t>(value));
    store32(address + 4, static_cast<uint32_t>(value >> 32));
}

// The product of two numbers, built into the result record; false when the host stack unwinds.
bool multiply_numbers(uint32_t frame, uint32_t sign) {
    uint64_t fa = load_fraction(frame + kFrameA);
    uint64_t fb = load_fraction(frame + kFrameB);
    uint32_t a_lo = static_cast<uint32_t>(fa), a_hi = static_cast<uint32_t>(fa >> 32);
    uint32_t b_lo = static_cast<uint32_t>(fb), b_hi = static_cast<uint32_t>(fb >> 32);
    store64(frame + kFrameAHigh, a_hi);
    store64(frame + kFrameBHigh, b_hi);
    uint64_t ll, hl, lh, hh;
    if (!multiply_words(b_lo, a_lo, kMulProductReturns[0], ll)) return false;
    store64(frame + kFrameLL, ll);
    if (!multiply_words(b_hi, a_lo, kMulProductReturns[1], hl)) return false;
    if (!multiply_words(b_lo, a_hi, kMulProductReturns[2], lh)) return false;
    if (!multiply_words(b_hi, a_hi, kMulProductReturns[3], hh)) return false;
    store64(frame + kFrameHH, hh);
    uint64_t m = hl + lh;
    uint64_t carry = 0;
    if (m < hl) carry = pool_pair(kMulCarryLow, kMulCarryHigh);
    store64(frame + kFrameCarry, carry);
    uint64_t bottom = ll + (m << 32);
    if (bottom < ll) ++carry;
    uint64_t top = (m >> 32) + hh + carry;
    cost(24);
    int32_t exponent = static_cast<int32_t>(load32(frame + kFrameA + kPartsExponent)) +
                       static_cast<int32_t>(load32(frame + kFrameB + kPartsExponent)) + 4;
    uint32_t result = frame + kFrameResult;
    store32(result + kPartsExponent, static_cast<uint32_t>(exponent));
    store32(result + kPartsSign, sign);
    uint32_t bound = pool_word(kMulLeadingBound);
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
    return true;
}

}  // namespace

void gf_DoubleMultiply() {
    if (routine_entry(kDoubleMultiply, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    push_high_registers();
    sp() -= kFrameSize;
    uint32_t frame = sp();
    for (int i = 0; i < 4; ++i) store32(frame + kFrameArgs + 4 * i, reg(i));
    reg(0) = frame + kFrameArgs;
    reg(1) = frame + kFrameA;
    if (!call(kDoubleUnpack, kMulUnpackAReturn)) return;
    reg(0) = frame + kFrameArgs + 8;
    reg(1) = frame + kFrameB;
    if (!call(kDoubleUnpack, kMulUnpackBReturn)) return;
    uint32_t a = frame + kFrameA, b = frame + kFrameB;
    uint32_t ca = load32(a + kPartsClass), cb = load32(b + kPartsClass);
    const uint32_t sign_a = load32(a + kPartsSign);  // a's sign first, then b's
    const uint32_t sign_b = load32(b + kPartsSign);
    uint32_t sign = sign_a != sign_b ? 1u : 0u;
    cost(8);
    uint32_t packed;  // record handed to DoublePack
    bool write_sign = true;
    if (ca <= kDoubleQuietNan) {
        packed = a;
    } else if (cb <= kDoubleQuietNan) {
        packed = b;
    } else if (ca == kDoubleInfinity && cb == kDoubleZero) {
        packed = pool_word(kMulNanPartsPointer);
        write_sign = false;
    } else if (ca == kDoubleInfinity) {
        packed = a;
    } else if (cb == kDoubleInfinity && ca == kDoubleZero) {
        packed = pool_word(kMulNanPartsPointer);
        write_sign = false;
    } else if (cb == kDoubleInfinity) {
        packed = b;
    } else if (ca == kDoubleZero) {
        packed = a;
    } else if (cb == kDoubleZero) {
        packed = b;
    } else {
        if (!multiply_numbers(frame, sign)) return;
        packed = frame + kFrameResult;
        write_sign = false;
    }
    if (write_sign) store32(packed + kPartsSign, sign);
    reg(0) = packed;
    if (!call(kDoublePack, kMulPackReturn)) return;
    sp() += kFrameSize;
    pop_high_registers();
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

}  // namespace tovaquarn::game
