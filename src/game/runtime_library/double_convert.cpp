// Conversions between integers and doubles: exact integer to double, truncating double to signed
// and to unsigned integer with the guest's fixed answers for NaNs and values out of range.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/runtime_library/double_record.h"
#include "game/runtime_library/resume_points.h"
#include "game/runtime_library/runtime_library.h"

namespace tovaquarn::game {

namespace {

constexpr uint32_t kIntMinDoubleHigh = 0x080A4394;  // -2147483648.0, high word
constexpr uint32_t kIntMinDoubleLow = 0x080A4398;   // low word
constexpr uint32_t kIntNormaliseBound = 0x080A43DC; // 0x0FFFFFFF
constexpr uint32_t kToIntSaturation = 0x080A4424;   // 0x7FFFFFFF
constexpr uint32_t kToUnsignedThresholdHigh = 0x080A351C;  // 2^31
constexpr uint32_t kToUnsignedThresholdLow = 0x080A3520;
constexpr uint32_t kToUnsignedOffsetHigh = 0x080A353C;     // -2^31
constexpr uint32_t kToUnsignedOffsetLow = 0x080A3540;
// Return addresses of the routines' calls.
constexpr uint32_t kIntToDoublePackReturn = kIntToDoubleResume[0].address;
constexpr uint32_t kToIntUnpackReturn = kDoubleToIntResume[0].address;
constexpr uint32_t kToIntShiftReturn = kDoubleToIntResume[1].address;

}  // namespace

void gf_IntToDouble() {
    const uint32_t label = resume_case(kIntToDoubleResume, routine_entry(kIntToDouble, true));
    if (label == kResumeMod) return;
    if (label == 1) {  // after the pack: free the record and return
        sp() += 20;
        return ret(pop(kR4 | kR5 | kPc), false);
    }
    if (label == kResumeUnknown) resume_unknown(kIntToDouble);
    push(kR4 | kR5 | kLr);
    sp() -= 20;
    uint32_t record = sp();
    uint32_t n = reg(0);
    store32(record + kPartsClass, kDoubleNumber);
    store32(record + kPartsSign, n >> 31);
    cost(4);
    if (n == 0) {
        store32(record + kPartsClass, kDoubleZero);
    } else {
        store32(record + kPartsExponent, 60);
        if (n == 0x80000000u) {
            // -n overflows: the exact double comes from the literal pool.
            reg(0) = pool_word(kIntMinDoubleHigh);
            reg(1) = pool_word(kIntMinDoubleLow);
            sp() += 20;
            ret(pop(kR4 | kR5 | kPc), false);
            return;
        }
        uint32_t magnitude = static_cast<int32_t>(n) < 0 ? 0u - n : n;
        uint64_t f = magnitude;
        store_fraction(record, f);
        int32_t exponent = 60;
        uint32_t bound = pool_word(kIntNormaliseBound);
        reg(4) = static_cast<uint32_t>(exponent);
        reg(5) = bound;
        cost(6);
        while (static_cast<uint32_t>(f >> 32) <= bound) {
            f <<= 1;
            --exponent;
            cost(8);
        }
        reg(4) = static_cast<uint32_t>(exponent);
        store_fraction(record, f);
        store32(record + kPartsExponent, static_cast<uint32_t>(exponent));
    }
    reg(0) = record;
    if (!call(kDoublePack, kIntToDoublePackReturn)) return;
    sp() += 20;
    ret(pop(kR4 | kR5 | kPc), false);
}

namespace {

// The result in r0 and the return; `saturate` picks the saturation value by the sign instead.
void to_int_finish(uint32_t record, uint32_t result, bool saturate) {
    if (saturate) {
        uint32_t s = pool_word(kToIntSaturation);
        result = load32(record + kPartsSign) != 0 ? s + 1 : s;
    }
    reg(0) = result;
    sp() += 28;
    ret(pop(kPc), false);
}

// After the shift: r0 holds the magnitude.
void to_int_after_shift() {
    const uint32_t record = sp();
    const uint32_t result = load32(record + kPartsSign) != 0 ? 0u - reg(0) : reg(0);
    cost(4);
    to_int_finish(record, result, false);
}

// After the unpack: the record at sp.
void to_int_after_unpack() {
    const uint32_t record = sp();
    const uint32_t number_class = load32(record + kPartsClass);
    cost(4);
    if (number_class == kDoubleZero || number_class <= kDoubleQuietNan) return to_int_finish(record, 0, false);
    if (number_class == kDoubleInfinity) return to_int_finish(record, 0, true);
    const int32_t exponent = static_cast<int32_t>(load32(record + kPartsExponent));
    if (exponent < 0) return to_int_finish(record, 0, false);
    if (exponent > 30) return to_int_finish(record, 0, true);
    set_r0_r1(load_fraction(record));
    reg(2) = static_cast<uint32_t>(60 - exponent);
    if (!call(kLogicalShiftRight64, kToIntShiftReturn)) return;
    to_int_after_shift();
}

}  // namespace

void gf_DoubleToInt() {
    const uint32_t label = resume_case(kDoubleToIntResume, routine_entry(kDoubleToInt, true));
    if (label == kResumeMod) return;
    if (label == 1) return to_int_after_unpack();
    if (label == 2) return to_int_after_shift();
    if (label == kResumeUnknown) resume_unknown(kDoubleToInt);
    push(kLr);
    sp() -= 28;
    store32(sp() + 20, reg(0));
    store32(sp() + 24, reg(1));
    reg(0) = sp() + 20;
    reg(1) = sp();
    if (!call(kDoubleUnpack, kToIntUnpackReturn)) return;
    to_int_after_unpack();
}

void gf_DoubleToUnsigned() {
    switch (resume_case(kDoubleToUnsignedResume, routine_entry(kDoubleToUnsigned, true))) {
        case 0: break;
        case kResumeMod: return;
        case kAtCompared: goto compared;
        case kAtDone: goto done;
        case kAtAdded: goto added;
        case kAtUpperConverted: goto upper_converted;
        default: resume_unknown(kDoubleToUnsigned); break;
    }
    push(kR4 | kR5 | kLr);
    reg(5) = reg(1);
    reg(4) = reg(0);
    reg(3) = pool_word(kToUnsignedThresholdLow);
    reg(2) = pool_word(kToUnsignedThresholdHigh);
    if (!call(kDoubleGreaterEqual, kToUnsignedCompareReturn)) return;
compared:
    cost(2);
    if (static_cast<int32_t>(reg(0)) < 0) {
        reg(1) = reg(5);
        reg(0) = reg(4);
        if (!call(kDoubleToInt, kToUnsignedLowerReturn)) return;
        goto done;
    }
    reg(3) = pool_word(kToUnsignedOffsetLow);
    reg(2) = pool_word(kToUnsignedOffsetHigh);
    reg(1) = reg(5);
    reg(0) = reg(4);
    if (!call(kDoubleAdd, kToUnsignedAddReturn)) return;
added:
    if (!call(kDoubleToInt, kToUnsignedUpperReturn)) return;
upper_converted:
    reg(1) = 128u << 24;
    reg(0) += reg(1);
    cost(3);
done:
    ret(pop(kR4 | kR5 | kPc), false);
}

}  // namespace tovaquarn::game
