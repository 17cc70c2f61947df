// LZ77 decoding with byte writes (work RAM) and with 16-bit writes (video RAM).
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {
namespace {

constexpr uint32_t kSourceCheck = 0x0BA4;
constexpr ResumeLabel kLz77WramResume[] = {{0x1114, kAtAfterCheck}};
constexpr auto kLz77WramResumeAddresses = resume_addresses(kLz77WramResume);
constexpr ResumeLabel kLz77VramResume[] = {{0x11B0, kAtAfterCheck}};
constexpr auto kLz77VramResumeAddresses = resume_addresses(kLz77VramResume);

bool positive(uint32_t value) {
    return static_cast<int32_t>(value) > 0;
}

// Reads a back-reference's two bytes (the first twice); returns the length, sets `displacement`.
uint32_t back_reference(uint32_t& displacement) {
    at(0x1144);
    const uint32_t length = (load8(reg(0)) >> 4) + 3;
    const uint32_t b0 = load8(reg(0));
    const uint32_t b1 = load8(reg(0) + 1);
    reg(0) += 2;
    displacement = (((b0 & 0x0F) << 8) | b1) + 1;
    cost(6);
    return length;
}

} // namespace

void FirmwareLz77DecodeWramThumbEntry() {
    if (routine_entry(0x10F8, true) == kModPerformed) return;
    reg(3) = 0x10FC;
    cost(1);
    jump(0x10FC);
}

void FirmwareLz77DecodeWram() {
    switch (resume_case(kLz77WramResume, routine_entry(0x10FC, false))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAtAfterCheck:
        goto after_check;
    default:
        resume_unknown(0x10FC);
        break;
    }
    push(kR4 | kR5 | kR6 | kLr);
    at(0x1100);
    reg(2) = ldr32(reg(0)) >> 8;
    reg(0) += 4;
    reg(12) = reg(2);
    cost(3);
    // The caller's lr waits on the stack: lr holds the flag byte from here on.
    if (!call(kSourceCheck, 0x1114)) return;
after_check:
    if (!flag_z()) {
        while (positive(reg(2))) {
            at(0x1118);
            lr() = load8(reg(0));
            reg(0) += 1;
            reg(4) = 8;
            cost(3);
            for (;;) {
                reg(4) -= 1;
                cost(2);
                if (static_cast<int32_t>(reg(4)) < 0) break;
                if ((lr() & 0x80) == 0) {
                    at(0x1134);
                    reg(6) = load8(reg(0));
                    reg(0) += 1;
                    store8(reg(1), reg(6));
                    reg(1) += 1;
                    reg(2) -= 1;
                    cost(3);
                } else {
                    uint32_t displacement = 0;
                    reg(3) = back_reference(displacement);
                    reg(12) = displacement;
                    reg(2) -= reg(3);
                    do {
                        at(0x116C);
                        reg(5) = load8(reg(1) - reg(12));
                        store8(reg(1), reg(5));
                        reg(1) += 1;
                        reg(3) -= 1;
                        cost(3);
                    } while (positive(reg(3)));
                }
                cost(2);
                if (!positive(reg(2))) break;
                lr() = (lr() << 1) & 0xFFFFFFFFu;
            }
        }
    }
    pop(kR4 | kR5 | kR6 | kLr);
    ret(lr(), true);
}

void FirmwareLz77DecodeVram() {
    switch (resume_case(kLz77VramResume, routine_entry(0x1194, false))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAtAfterCheck:
        goto after_check;
    default:
        resume_unknown(0x1194);
        break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kR8 | kR9 | kR10 | kLr);
    reg(3) = 0;
    at(0x119C);
    reg(10) = ldr32(reg(0)) >> 8;
    reg(0) += 4;
    reg(12) = reg(10);
    reg(2) = 0;
    cost(4);
    if (!call(kSourceCheck, 0x11B0)) return;
after_check:
    // One output byte into the pending halfword; a full halfword goes out.
    auto put = [](uint32_t byte) {
        reg(3) |= byte << reg(2);
        reg(2) ^= 8;
        cost(3);
        if (reg(2) == 0) {
            at(0x11E0);
            str16(reg(1), reg(3));
            reg(1) += 2;
            reg(3) = 0;
        }
    };
    if (!flag_z()) {
        while (positive(reg(10))) {
            at(0x11B8);
            reg(6) = load8(reg(0));
            reg(0) += 1;
            reg(7) = 8;
            cost(3);
            for (;;) {
                reg(7) -= 1;
                cost(2);
                if (static_cast<int32_t>(reg(7)) < 0) break;
                if ((reg(6) & 0x80) == 0) {
                    at(0x11D0);
                    const uint32_t byte = load8(reg(0));
                    reg(0) += 1;
                    reg(10) -= 1;
                    put(byte);
                } else {
                    uint32_t displacement = 0;
                    reg(5) = back_reference(displacement);
                    reg(4) = displacement;
                    lr() = (8 - reg(2)) ^ ((displacement & 1) << 3);
                    reg(10) -= reg(5);
                    do {
                        lr() ^= 8;
                        const uint32_t back = ((((8 - reg(2)) >> 3) + reg(4)) >> 1) << 1;
                        at(0x1230);
                        const uint32_t half = ldrh(reg(1) - back);
                        const uint32_t byte = (half & (0xFFu << lr())) >> lr();
                        put(byte);
                        reg(5) -= 1;
                        cost(6);
                    } while (positive(reg(5)));
                }
                cost(2);
                if (!positive(reg(10))) break;
                reg(6) <<= 1;
            }
        }
    }
    pop(kR4 | kR5 | kR6 | kR7 | kR8 | kR9 | kR10 | kLr);
    ret(lr(), true);
}

namespace {
constexpr GuestRoutine kLz77Routines[] = {
    TOVAQUARN_FIRMWARE_ROUTINE(0x10F8, 1, FirmwareLz77DecodeWramThumbEntry),
    GuestRoutine{0x10FC, 0, FirmwareLz77DecodeWram, "FirmwareLz77DecodeWram", kLz77WramResumeAddresses},
    GuestRoutine{0x1194, 0, FirmwareLz77DecodeVram, "FirmwareLz77DecodeVram", kLz77VramResumeAddresses},
};
} // namespace

std::span<const GuestRoutine> lz77_routines() {
    return kLz77Routines;
}

} // namespace tovaquarn::firmware
