// Unpacking a double into its DoubleParts record and packing a record back with round to nearest even.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/runtime_library/resume_points.h"
#include "game/runtime_library/double_record.h"
#include "game/runtime_library/runtime_library.h"

namespace tovaquarn::game {

namespace {

// Literal words of DoubleUnpack.
constexpr uint32_t kUnpackMinNormalExp = 0x080A3900;   // -1022
constexpr uint32_t kUnpackLeadingBound = 0x080A3904;   // high word of 2^60 - 1
constexpr uint32_t kUnpackMaxExp = 0x080A391C;         // 2047
constexpr uint32_t kUnpackBias = 0x080A3960;           // -1023
constexpr uint32_t kUnpackLeadingOneLow = 0x080A3964;  // 2^60, low word
constexpr uint32_t kUnpackLeadingOneHigh = 0x080A3968;
// Literal words of DoublePack.
constexpr uint32_t kPackSpecialExp = 0x080A3778;       // 2047 (NaN, infinity)
constexpr uint32_t kPackQuietLow = 0x080A377C;         // quiet bit 2^51, low word
constexpr uint32_t kPackQuietHigh = 0x080A3780;
constexpr uint32_t kPackMinNormalExp = 0x080A37C0;     // -1022
constexpr uint32_t kPackMaxNormalExp = 0x080A37E0;     // 1023
constexpr uint32_t kPackOverflowExp = 0x080A37E4;      // 2047
constexpr uint32_t kPackBias = 0x080A3810;             // 1023
constexpr uint32_t kPackCarryBound = 0x080A3880;       // high word of 2^61 - 1
constexpr uint32_t kPackFractionMask = 0x080A3884;     // 0x000FFFFF: fraction bits 51-32 in the high word
constexpr uint32_t kPackExponentMask = 0x080A3888;     // 0x000007FF: the biased exponent
constexpr uint32_t kPackKeepSignFraction = 0x080A388C; // 0x800FFFFF: clears the exponent field
constexpr uint32_t kPackKeepExpFraction = 0x080A3890;  // 0x7FFFFFFF: clears the sign bit
// Return address of DoublePack's call of the 64-bit shift (denormal results).
constexpr uint32_t kPackShiftReturn = kDoublePackResume[0].address;
// A longer denormal shift leaves nothing of the fraction.
constexpr int32_t kDenormalShiftLimit = 56;

}  // namespace

void DoubleUnpack() {
    if (routine_entry(kDoubleUnpack, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    sp() -= 8;
    uint32_t source = reg(0), record = reg(1);
    uint32_t high = load32(source), low = load32(source + 4);
    store32(sp(), low);
    store32(sp() + 4, high);
    store32(record + kPartsSign, high >> 31);
    uint32_t e = (high >> 20) & 0x7FFu;
    uint64_t f = static_cast<uint64_t>(high & 0xFFFFFu) << 32 | low;
    cost(8);
    if (e == 0) {
        if (f == 0) {
            store32(record + kPartsClass, kDoubleZero);
        } else {
            int32_t exponent = static_cast<int32_t>(pool_word(kUnpackMinNormalExp));
            store32(record + kPartsExponent, static_cast<uint32_t>(exponent));
            f <<= 8;
            store32(record + kPartsClass, kDoubleNumber);
            uint32_t bound = pool_word(kUnpackLeadingBound);
            while (static_cast<uint32_t>(f >> 32) <= bound) {
                f <<= 1;
                --exponent;
                store32(record + kPartsExponent, static_cast<uint32_t>(exponent));
                cost(6);
            }
            store_fraction(record, f);
        }
    } else if (e == pool_word(kUnpackMaxExp)) {
        if (f == 0) {
            store32(record + kPartsClass, kDoubleInfinity);
        } else {
            store32(record + kPartsClass, (f >> 51) & 1 ? kDoubleQuietNan : kDoubleSignallingNan);
            store_fraction(record, f);
        }
    } else {
        store32(record + kPartsExponent, e + pool_word(kUnpackBias));
        store32(record + kPartsClass, kDoubleNumber);
        store_fraction(record, f << 8 | pool_pair(kUnpackLeadingOneLow, kUnpackLeadingOneHigh));
        cost(6);
    }
    sp() += 8;
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

namespace {

// Assembles the two words from the fraction, the biased exponent and the sign, and returns them.
void pack_tail(uint64_t f, uint32_t biased, uint32_t s) {
    uint32_t high = static_cast<uint32_t>(f >> 32) & pool_word(kPackFractionMask);
    high = (high & pool_word(kPackKeepSignFraction)) | (biased & pool_word(kPackExponentMask)) << 20;
    high = (high & pool_word(kPackKeepExpFraction)) | s << 31;
    uint32_t low = static_cast<uint32_t>(f);
    store32(sp(), low);
    store32(sp() + 4, high);
    store32(sp(), high);
    store32(sp() + 4, low);
    reg(0) = load32(sp());
    reg(1) = load32(sp() + 4);
    cost(8);
    sp() += 8;
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

// After the shift of a value below the normal range: r0:r1 the shifted fraction, r5 the sign.
void pack_after_shift() {
    const uint64_t f = get_r0_r1() >> 8;
    cost(6);
    pack_tail(f, 0, reg(5));
}

}  // namespace

void DoublePack() {
    const uint32_t label = resume_case(kDoublePackResume, routine_entry(kDoublePack, true));
    if (label == kResumeMod) return;
    if (label == 1) return pack_after_shift();
    if (label == kResumeUnknown) resume_unknown(kDoublePack);
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    sp() -= 8;
    uint32_t record = reg(0);
    uint32_t number_class = load32(record + kPartsClass);
    uint32_t s = load32(record + kPartsSign) & 1u;
    uint32_t biased = 0;
    uint64_t f = 0;
    cost(4);
    if (number_class <= kDoubleQuietNan) {
        biased = pool_word(kPackSpecialExp);
        f = load_fraction(record) | pool_pair(kPackQuietLow, kPackQuietHigh);
    } else if (number_class == kDoubleInfinity) {
        biased = pool_word(kPackSpecialExp);
    } else if (number_class != kDoubleZero) {
        f = load_fraction(record);
        if (f != 0) {
            int32_t x = static_cast<int32_t>(load32(record + kPartsExponent));
            int32_t min_exp = static_cast<int32_t>(pool_word(kPackMinNormalExp));
            cost(4);
            if (x < min_exp) {
                // Below the normal range: shifted down and truncated, not rounded (the guest's rule).
                int32_t n = min_exp - x;
                if (n > kDenormalShiftLimit) {
                    f = 0;
                } else {
                    set_r0_r1(f);
                    reg(2) = static_cast<uint32_t>(n);
                    reg(5) = s;  // the sign, kept across the call
                    if (!call(kLogicalShiftRight64, kPackShiftReturn)) return;
                    return pack_after_shift();
                }
                f >>= 8;
                cost(6);
            } else if (x > static_cast<int32_t>(pool_word(kPackMaxNormalExp))) {
                biased = pool_word(kPackOverflowExp);
                f = 0;
            } else {
                biased = static_cast<uint32_t>(x) + pool_word(kPackBias);
                if ((f & 0xFFu) == 0x80u) {
                    if (f & 0x100u) f += 0x80u;
                } else {
                    f += 0x7Fu;
                }
                if (static_cast<uint32_t>(f >> 32) > pool_word(kPackCarryBound)) {
                    f >>= 1;
                    ++biased;
                }
                f >>= 8;
                cost(12);
            }
        }
    }
    pack_tail(f, biased, s);
}

}  // namespace tovaquarn::game
