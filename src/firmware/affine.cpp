// Background and sprite rotation and scaling set-up: matrices (and a background's start point)
// from scale factors and an angle, with the firmware's sine table read from the dump.
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {
namespace {

constexpr uint32_t kSineTable = 0x0D5C;

struct Matrix {
    int32_t pa, q, pc, pd;
};

// Sine and cosine of the angle's top byte from the table, times the two scales, >> 14.
Matrix matrix(uint32_t pc, uint32_t angle, int32_t sx, int32_t sy) {
    const uint32_t i = angle >> 8;
    at(pc);
    const int32_t s = static_cast<int16_t>(load16(kSineTable + 2 * i));
    const int32_t c = static_cast<int16_t>(load16(kSineTable + 2 * ((i + 64) & 255)));
    auto product = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)) >> 14;
    };
    cost(10);
    return {product(c, sx), product(s, sx), product(s, sy), product(c, sy)};
}

int32_t half_signed(uint32_t address) {
    return static_cast<int16_t>(ldrh(address));
}

} // namespace

void FirmwareBgAffineParams() {
    if (routine_entry(0x0C2C, false) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kR8 | kR9 | kR10 | kR11);
    for (;;) {
        const int32_t count = static_cast<int32_t>(reg(2));
        reg(2) -= 1;
        cost(2);
        if (count < 1) break;
        const uint32_t source = reg(0), dest = reg(1);
        at(0x0C34);
        const uint32_t angle = load16(source + 16);
        const int32_t sx = half_signed(source + 12), sy = half_signed(source + 14);
        const Matrix m = matrix(0x0C40, angle, sx, sy);
        const int32_t pb = -m.q;
        const int32_t tx = static_cast<int32_t>(ldm32(source)), ty = static_cast<int32_t>(ldm32(source + 4));
        const uint32_t screen = ldm32(source + 8);
        const int32_t dx = static_cast<int16_t>(screen & 0xFFFF), dy = static_cast<int16_t>(screen >> 16);
        auto mul = [](int32_t a, int32_t b) { return static_cast<uint32_t>(a) * static_cast<uint32_t>(b); };
        const uint32_t start_x = static_cast<uint32_t>(tx) - mul(m.pa, dx) + mul(m.q, dy);
        const uint32_t start_y = static_cast<uint32_t>(ty) - mul(m.pc, dx) - mul(m.pd, dy);
        cost(8);
        at(0x0CB0);
        str32(dest + 8, start_x);
        str32(dest + 12, start_y);
        str16(dest + 0, static_cast<uint32_t>(m.pa));
        str16(dest + 2, static_cast<uint32_t>(pb));
        str16(dest + 4, static_cast<uint32_t>(m.pc));
        str16(dest + 6, static_cast<uint32_t>(m.pd));
        reg(3) = static_cast<uint32_t>(m.pa);
        reg(0) += 20;
        reg(1) += 16;
    }
    pop(kR4 | kR5 | kR6 | kR7 | kR8 | kR9 | kR10 | kR11);
    ret(lr(), true);
}

void FirmwareObjAffineParams() {
    if (routine_entry(0x0CE0, false) == kModPerformed) return;
    push(kR8 | kR9 | kR10 | kR11);
    for (;;) {
        const int32_t count = static_cast<int32_t>(reg(2));
        reg(2) -= 1;
        cost(2);
        if (count < 1) break;
        const uint32_t source = reg(0);
        at(0x0CE8);
        const uint32_t angle = load16(source + 4);
        const int32_t sx = half_signed(source), sy = half_signed(source + 2);
        const Matrix m = matrix(0x0CF4, angle, sx, sy);
        const int32_t values[4] = {m.pa, -m.q, m.pc, m.pd};
        at(0x0D40);
        for (int32_t v : values) {
            str16(reg(1), static_cast<uint32_t>(v));
            reg(1) += reg(3);
        }
        reg(0) += 8;
        cost(2);
    }
    pop(kR8 | kR9 | kR10 | kR11);
    ret(lr(), true);
}

namespace {
constexpr GuestRoutine kAffineRoutines[] = {
    TOVAQUARN_FIRMWARE_ROUTINE(0x0C2C, 0, FirmwareBgAffineParams),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0CE0, 0, FirmwareObjAffineParams),
};
} // namespace

std::span<const GuestRoutine> affine_routines() {
    return kAffineRoutines;
}

} // namespace tovaquarn::firmware
