// Bit unpacking: source units of 1-8 bits, plus an offset, packed into 32-bit words as wider units.
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {
namespace {
constexpr ResumeLabel kBitUnpackResume[] = {{0x0F74, kAtAfterCheck}};
constexpr auto kBitUnpackResumeAddresses = resume_addresses(kBitUnpackResume);
} // namespace

void FirmwareBitUnpackThumbEntry() {
    if (routine_entry(0x0F5C, true) == kModPerformed) return;
    reg(3) = 0x0F60;
    cost(1);
    jump(0x0F60);
}

void FirmwareBitUnpack() {
    switch (resume_case(kBitUnpackResume, routine_entry(0x0F60, false))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAtAfterCheck:
        goto after_check;
    default:
        resume_unknown(0x0F60);
        break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kR8 | kR9 | kR10 | kR11 | kLr);
    sp() -= 8;
    at(0x0F68);
    reg(7) = ldrh(reg(2));
    reg(12) = reg(7);
    cost(2);
    if (!call(0x0BA4, 0x0F74)) return;
after_check:
    if (!flag_z()) {
        const uint32_t header = reg(2); // the check keeps r2
        at(0x0F74);
        reg(6) = load8(header + 2);
        reg(10) = 8 - reg(6);
        lr() = 0;
        reg(8) = ldr32(header + 4) & 0x80000000u;
        const uint32_t offset = (ldr32(header + 4) << 1) >> 1;
        str32(sp() + 4, offset);
        reg(2) = load8(header + 3);
        reg(3) = 0;
        cost(8);
        // A unit width of 0 would never leave a source byte: such a header unpacks nothing.
        while (reg(6) != 0) {
            reg(7) -= 1;
            cost(1);
            if (static_cast<int32_t>(reg(7)) < 0) break;
            const uint32_t shift = reg(10) & 0xFF;
            reg(5) = shift >= 32 ? 0u : 0xFFu >> shift;
            at(0x0FAC);
            reg(9) = load8(reg(0));
            reg(0) += 1;
            reg(4) = 0;
            cost(3);
            while (static_cast<int32_t>(reg(4)) < 8) {
                const uint32_t position = reg(4) & 0xFF;
                reg(12) = position >= 32 ? 0u : (reg(9) & reg(5)) >> position;
                if (reg(12) != 0 || reg(8) != 0) {
                    at(0x0FD0);
                    reg(12) += ldr32(sp() + 4);
                }
                const uint32_t place = reg(3) & 0xFF;
                lr() |= place >= 32 ? 0u : reg(12) << place;
                reg(3) += reg(2);
                cost(6);
                if (static_cast<int32_t>(reg(3)) >= 32) {
                    at(0x0FE8);
                    str32(reg(1), lr());
                    reg(1) += 4;
                    lr() = 0;
                    reg(3) = 0;
                }
                const uint32_t width = reg(6) & 0xFF;
                reg(5) = width >= 32 ? 0u : reg(5) << width;
                reg(4) += reg(6);
                cost(3);
            }
        }
    }
    sp() += 8;
    pop(kR4 | kR5 | kR6 | kR7 | kR8 | kR9 | kR10 | kR11 | kLr);
    ret(lr(), true);
}

namespace {
constexpr GuestRoutine kUnpackRoutines[] = {
    TOVAQUARN_FIRMWARE_ROUTINE(0x0F5C, 1, FirmwareBitUnpackThumbEntry),
    GuestRoutine{0x0F60, 0, FirmwareBitUnpack, "FirmwareBitUnpack", kBitUnpackResumeAddresses},
};
} // namespace

std::span<const GuestRoutine> unpack_routines() {
    return kUnpackRoutines;
}

} // namespace tovaquarn::firmware
