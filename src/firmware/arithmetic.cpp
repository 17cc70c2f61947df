// The arithmetic services: signed division (both argument orders and the Thumb entry), square root,
// the firmware checksum, absolute value and the two arctangents.
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {
namespace {

constexpr uint32_t kDivide = 0x03B4;
constexpr uint32_t kArcTangent = 0x0474;

// The shift-and-subtract division on magnitudes: r2 scales up from the divisor past half the
// dividend, then r3 collects one quotient bit per step back down to the divisor. A zero divisor
// ends the firmware's scaling loop only for dividends 0 and 1; for larger ones it would never end,
// and the result here is the one those dividends give (quotient 1, remainder the dividend).
void magnitude_divide() {
    uint32_t r0 = reg(0), r1 = reg(1), r2 = r1, r3 = reg(3);
    if (r1 == 0) {
        reg(3) = (r3 << 1) | 1u;
        reg(2) = 0;
        cost(8);
        return;
    }
    bool lower;
    do {
        const uint32_t half = r0 >> 1;
        lower = r2 < half;
        if (r2 <= half) r2 <<= 1;
        cost(3);
    } while (lower);
    for (;;) {
        const bool fits = r0 >= r2;
        r3 = (r3 << 1) + (fits ? 1u : 0u);
        if (fits) r0 -= r2;
        cost(6);
        if (r2 == r1) break;
        r2 >>= 1;
    }
    reg(0) = r0;
    reg(2) = r2;
    reg(3) = r3;
}

// A Thumb entry of an ARM routine: r3 = the routine's address, BX r3 (lr unchanged).
void thumb_entry(uint32_t arm_routine) {
    reg(3) = arm_routine;
    cost(1);
    jump(arm_routine);
}

} // namespace

void FirmwareChecksum() {
    if (routine_entry(0x0378, false) == kModPerformed) return;
    reg(0) = 0;
    reg(3) = 0;
    do {
        reg(12) = 0xDF;
        reg(2) = fw_word(0x0384, reg(3));
        reg(3) += 4;
        set_status(reg(12));
        reg(0) += reg(2);
        reg(1) = reg(3) >> 14;
        arm_set_nz(reg(1));
        cost(5);
    } while (reg(1) == 0);
    ret(lr(), true);
}

void FirmwareAbsoluteValue() {
    if (routine_entry(0x039C, true) == kModPerformed) return;
    arm_set_nzcv_sub(reg(0), 0, reg(0));
    cost(2);
    if (static_cast<int32_t>(reg(0)) <= 0) {
        const uint32_t negated = 0u - reg(0);
        arm_set_nzcv_sub(0, reg(0), negated);
        reg(0) = negated;
        cost(1);
    }
    ret(lr(), true);
}

void FirmwareDivideThumbEntry() {
    if (routine_entry(0x03A4, true) == kModPerformed) return;
    thumb_entry(kDivide);
}

void FirmwareDivideReversed() {
    if (routine_entry(0x03A8, false) == kModPerformed) return;
    reg(3) = reg(0);
    reg(0) = reg(1);
    reg(1) = reg(3);
    cost(3);
    branch(kDivide);
}

void FirmwareDivide() {
    if (routine_entry(kDivide, false) == kModPerformed) return;
    reg(3) = reg(1) & 0x80000000u;
    if (reg(3) != 0) reg(1) = 0u - reg(1);
    reg(12) = reg(3) ^ static_cast<uint32_t>(static_cast<int32_t>(reg(0)) >> 31);
    if (reg(0) & 0x80000000u) reg(0) = 0u - reg(0);
    reg(2) = reg(1);
    cost(5);
    magnitude_divide();
    reg(1) = reg(0);
    reg(0) = reg(3);
    const uint32_t sign = reg(12);
    reg(12) = sign << 1;
    arm_set_nzc_logic(reg(12), sign >> 31);
    if (flag_c()) reg(0) = 0u - reg(0);
    if (flag_n()) reg(1) = 0u - reg(1);
    cost(5);
    ret(lr(), true);
}

void FirmwareSquareRoot() {
    if (routine_entry(0x0404, false) == kModPerformed) return;
    push(kR4);
    const uint32_t n = reg(0);
    reg(12) = n;
    reg(1) = 1;
    while (reg(0) > reg(1)) {
        reg(0) >>= 1;
        reg(1) <<= 1;
        cost(4);
    }
    do {
        reg(0) = n;
        reg(4) = reg(1);
        reg(3) = 0;
        reg(2) = reg(1);
        cost(4);
        magnitude_divide();
        reg(1) = (reg(1) + reg(3)) >> 1;
        cost(4);
    } while (reg(1) < reg(4));
    reg(0) = reg(4);
    pop(kR4);
    cost(1);
    ret(lr(), true);
}

void FirmwareArcTangentThumbEntry() {
    if (routine_entry(0x0470, true) == kModPerformed) return;
    thumb_entry(kArcTangent);
}

void FirmwareArcTangent() {
    if (routine_entry(kArcTangent, false) == kModPerformed) return;
    static constexpr int32_t kSteps[] = {0x0390, 0x091C, 0x0FB6, 0x16AA, 0x2081, 0x3651, 0xA2F9};
    const int32_t t = static_cast<int32_t>(reg(0));
    const int32_t s = static_cast<int32_t>(
        0u - static_cast<uint32_t>(
                 static_cast<int32_t>(static_cast<uint32_t>(t) * static_cast<uint32_t>(t)) >> 14));
    int32_t p = 0xA9;
    for (int32_t c : kSteps) {
        p = (static_cast<int32_t>(static_cast<uint32_t>(p) * static_cast<uint32_t>(s)) >> 14) + c;
        cost(3);
    }
    reg(1) = static_cast<uint32_t>(s);
    reg(3) = static_cast<uint32_t>(p);
    reg(0) = static_cast<uint32_t>(
        static_cast<int32_t>(static_cast<uint32_t>(t) * static_cast<uint32_t>(p)) >> 16);
    cost(7);
    ret(lr(), true);
}

void FirmwareArcTangent2() {
    if (routine_entry(0x04FC, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    const int32_t x = static_cast<int32_t>(reg(0)), y = static_cast<int32_t>(reg(1));
    cost(3);
    uint32_t angle = 0;
    if (y == 0) {
        angle = x >= 0 ? 0u : 0x8000u;
    } else if (x == 0) {
        angle = y > 0 ? 0x4000u : 0xC000u;
    } else {
        reg(2) = static_cast<uint32_t>(x) << 14;
        reg(3) = static_cast<uint32_t>(y) << 14;
        reg(4) = 0u - static_cast<uint32_t>(x);
        reg(5) = 0u - static_cast<uint32_t>(y);
        reg(6) = 0x4000;
        reg(7) = reg(6) << 1;
        cost(6);
        const int32_t nx = static_cast<int32_t>(reg(4)), ny = static_cast<int32_t>(reg(5));
        // The octant: which quotient (y / x or x / y), the base angle and the sign of A.
        bool y_over_x;
        uint32_t base;
        bool subtract;
        if (y > 0) {
            if (x > 0) {
                y_over_x = x >= y;
                base = y_over_x ? 0 : 0x4000;
            } else {
                y_over_x = !(nx < y);
                base = y_over_x ? 0x8000 : 0x4000;
            }
        } else if (x < 0) {
            y_over_x = nx > ny;
            base = y_over_x ? 0x8000 : 0xC000;
        } else {
            y_over_x = !(x < ny);
            base = y_over_x ? 0x10000 : 0xC000;
        }
        subtract = !y_over_x;
        if (y_over_x) {
            reg(1) = static_cast<uint32_t>(x);
            reg(0) = reg(3);
        } else {
            reg(0) = reg(2);
            reg(1) = static_cast<uint32_t>(y);
        }
        cost(4);
        const uint32_t back = y_over_x ? 0x0540 : 0x0554; // the return points of the two calls
        if (!call(0x03A4, back)) return;
        if (!call(0x0470, back + 4)) return;
        angle = subtract ? base - reg(0) : base + reg(0);
        cost(2);
    }
    reg(0) = angle;
    pop(kR4 | kR5 | kR6 | kR7);
    reg(3) = pop(kPc);
    cost(1);
    ret(reg(3), true);
}

namespace {
constexpr GuestRoutine kArithmeticRoutines[] = {
    TOVAQUARN_FIRMWARE_ROUTINE(0x0378, 0, FirmwareChecksum),
    TOVAQUARN_FIRMWARE_ROUTINE(0x039C, 1, FirmwareAbsoluteValue),
    TOVAQUARN_FIRMWARE_ROUTINE(0x03A4, 1, FirmwareDivideThumbEntry),
    TOVAQUARN_FIRMWARE_ROUTINE(0x03A8, 0, FirmwareDivideReversed),
    TOVAQUARN_FIRMWARE_ROUTINE(0x03B4, 0, FirmwareDivide),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0404, 0, FirmwareSquareRoot),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0470, 1, FirmwareArcTangentThumbEntry),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0474, 0, FirmwareArcTangent),
    TOVAQUARN_FIRMWARE_ROUTINE(0x04FC, 1, FirmwareArcTangent2),
};
} // namespace

std::span<const GuestRoutine> arithmetic_routines() {
    return kArithmeticRoutines;
}

} // namespace tovaquarn::firmware
