// The start-up display helpers: the depth preset of the seven boot records, the path of a flying
// object, its perspective projection into a background rotation source record, the halfword
// rectangle fill and the blend between two rows of the firmware's colour table.
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {
namespace {

constexpr uint32_t kDivideThumbEntry = 0x03A4;
constexpr uint32_t kAfterDivide = 0x077C; // chosen return address: a resume point

// From the division on: r4 = x, r5 = y, r6 = z + 128, r7 = the output, r0 = q.
void project_tail() {
    reg(3) = reg(6) << 1;
    at(0x0780);
    store16(reg(7) + 12, reg(3) & 0xFFFF);
    store16(reg(7) + 14, reg(3) & 0xFFFF);
    reg(2) = 127u << 7;
    store32(reg(7), reg(2));
    store32(reg(7) + 4, reg(2));
    const auto centre = [](uint32_t v, uint32_t q, uint32_t middle) {
        const int32_t scaled =
            static_cast<int32_t>((static_cast<uint32_t>(static_cast<int32_t>(v) >> 8)) * q);
        return static_cast<uint32_t>(scaled >> 16) + middle;
    };
    reg(1) = centre(reg(4), reg(0), 120);
    store16(reg(7) + 8, reg(1) & 0xFFFF);
    reg(1) = centre(reg(5), reg(0), 80);
    store16(reg(7) + 10, reg(1) & 0xFFFF);
    cost(14);
    pop(kR4 | kR5 | kR6 | kR7);
    reg(3) = pop(kPc);
    ret(reg(3), true);
}

} // namespace

void FirmwarePresetBootRecords() {
    if (routine_entry(0x0726, true) == kModPerformed) return;
    reg(3) = fw_word(0x0726, 0x0AC8);
    reg(0) = static_cast<uint32_t>(-126);
    reg(2) = 120;
    cost(4);
    for (uint32_t offset = 8; offset < 120; offset += 16) {
        at(0x072E);
        store32(reg(3) + offset, reg(0));
        cost(3);
    }
    ret(lr(), true);
}

// out+0 = (a - 3) x 4 x t x (64 - t) - ((a - 3) x 24) << 8; out+4 = 26t x (t - 72) + 0x6800 while
// t <= 47. Products wrap at 32 bits.
void FirmwareBootObjectPath() {
    if (routine_entry(0x0738, true) == kModPerformed) return;
    push(kR6);
    const uint32_t t = reg(2);
    reg(0) -= 3;
    const uint32_t a3 = reg(0);
    reg(3) = a3 * 4 * t * (64 - t);
    reg(6) = (a3 * 24) << 8;
    cost(9);
    at(0x074E);
    store32(reg(1), reg(3) - reg(6));
    cost(2);
    if (static_cast<int32_t>(t) <= 47) {
        reg(2) = t - 72;
        reg(3) = 26 * t * reg(2) + (104u << 8);
        cost(6);
        at(0x0760);
        store32(reg(1) + 4, reg(3));
    }
    pop(kR6);
    cost(1);
    ret(lr(), true);
}

// q = 0x800000 / (z + 128) by the division service; the source record of a background rotation:
// centre 0x3F80 twice, screen centre (120 + ((x >> 8) q >> 16), 80 + ((y >> 8) q >> 16)), scale
// 2 (z + 128) twice. Returns q in r0.
void FirmwareProjectBootObject() {
    switch (routine_entry(0x0768, true)) {
    case 0:
        break;
    case kModPerformed:
        return;
    case kAfterDivide:
        return project_tail();
    default:
        break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    reg(7) = reg(1);
    at(0x076C);
    reg(4) = load32(reg(0));
    reg(5) = load32(reg(0) + 4);
    reg(6) = load32(reg(0) + 8) + 128;
    reg(0) = 0x800000;
    reg(1) = reg(6);
    cost(5);
    if (!call(kDivideThumbEntry, kAfterDivide)) return;
    project_tail();
}

// r0 = first value, r1 = step, r2 = bytes per row, r3 = rows; stack: base, row stride. Both loops
// test at their end; the value runs on from row to row.
void FirmwareFillRect16() {
    if (routine_entry(0x079E, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7);
    at(0x07A0);
    reg(4) = load32(sp() + 16);
    reg(7) = load32(sp() + 20);
    reg(5) = 0;
    cost(2);
    do {
        reg(6) = 0;
        do {
            at(0x07A8);
            store16(reg(4) + reg(6), reg(0) & 0xFFFF);
            reg(0) += reg(1);
            reg(6) += 2;
            cost(4);
        } while (static_cast<int32_t>(reg(6)) < static_cast<int32_t>(reg(2)));
        reg(4) += reg(7);
        reg(5) += 1;
        cost(3);
    } while (static_cast<int32_t>(reg(5)) < static_cast<int32_t>(reg(3)));
    pop(kR4 | kR5 | kR6 | kR7);
    ret(lr(), true);
}

// r0 = row k, r1 = weight t (0-32), r2 = first palette index; entries c = 2, 1, 0 of rows k and k + 1
// blended as ((32 - t) A + t B) >> 5 and packed from bits 0-4, 10-14 and 20-24 into a 15-bit colour.
void FirmwareBlendBootPalette() {
    if (routine_entry(0x07BC, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    reg(4) = reg(0);
    reg(5) = reg(1);
    reg(6) = reg(2);
    reg(7) = 2;
    cost(4);
    for (;;) {
        const uint32_t table = fw_word(0x07C6, 0x0ACC);
        const uint32_t entry = table + 4 + 12 * reg(4) + 4 * reg(7);
        at(0x07CC);
        const uint32_t a = load32(entry);
        const uint32_t b = load32(entry + 12);
        const uint32_t v = ((32 - reg(5)) * a + reg(5) * b) >> 5;
        reg(0) = (v & 0x1F) | ((v & 0x7C00) >> 5) | ((v & 0x1F00000) >> 10);
        reg(1) = fw_word(0x07E6, 0x0AD0) + 2 * (reg(6) + reg(7));
        cost(18);
        at(0x07EA);
        store16(reg(1), reg(0) & 0xFFFF);
        cost(2);
        if (reg(7) == 0) break;
        reg(7) -= 1;
    }
    pop(kR4 | kR5 | kR6 | kR7);
    reg(3) = pop(kPc);
    ret(reg(3), true);
}

namespace {
constexpr uint32_t kProjectResumes[] = {kAfterDivide};
constexpr GuestRoutine kBootDisplayRoutines[] = {
    TOVAQUARN_FIRMWARE_ROUTINE(0x0726, 1, FirmwarePresetBootRecords),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0738, 1, FirmwareBootObjectPath),
    GuestRoutine{0x0768, 1, FirmwareProjectBootObject, "FirmwareProjectBootObject", kProjectResumes},
    TOVAQUARN_FIRMWARE_ROUTINE(0x079E, 1, FirmwareFillRect16),
    TOVAQUARN_FIRMWARE_ROUTINE(0x07BC, 1, FirmwareBlendBootPalette),
};
} // namespace

std::span<const GuestRoutine> boot_display_routines() {
    return kBootDisplayRoutines;
}

} // namespace tovaquarn::firmware
