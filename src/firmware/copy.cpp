// Copy or fill, fast copy or fill (eight words per pass), and the entry check of the source area
// that the copy, bit-unpacking and decompression services share.
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {
namespace {

constexpr uint32_t kSourceCheck = 0x0BA4;
constexpr uint32_t kAreaMask = 0x0E000000;

constexpr ResumeLabel kCopyOrFillResume[] = {{0x0B56, kAtAfterCheck}};
constexpr ResumeLabel kFastCopyOrFillResume[] = {{0x0BD4, kAtAfterCheck}};
constexpr auto kCopyOrFillResumeAddresses = resume_addresses(kCopyOrFillResume);
constexpr auto kFastCopyOrFillResumeAddresses = resume_addresses(kFastCopyOrFillResume);

bool before(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a) < static_cast<int32_t>(b);
}

void copy_exit() {
    pop(kR4 | kR5);
    reg(3) = pop(kPc);
    cost(1);
    ret(reg(3), true);
}

} // namespace

void FirmwareCopyOrFill() {
    switch (resume_case(kCopyOrFillResume, routine_entry(0x0B4C, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAtAfterCheck:
        goto after_check;
    default:
        resume_unknown(0x0B4C);
        break;
    }
    push(kR4 | kR5 | kLr);
    reg(4) = (reg(2) << 11) >> 9;
    cost(2);
    if (!call(0x0B9C, 0x0B56)) return;
after_check:
    if (flag_z()) return copy_exit();
    reg(5) = 0;
    cost(3);
    const bool fill = (reg(2) & (1u << 24)) != 0;
    if (reg(2) & (1u << 26)) {
        reg(5) = reg(1) + reg(4);
        if (fill) {
            at(0x0B64);
            reg(3) = ldm32(reg(0));
            reg(0) += 4;
            while (before(reg(1), reg(5))) {
                at(0x0B66);
                str32(reg(1), reg(3));
                reg(1) += 4;
                cost(3);
            }
        } else {
            while (before(reg(1), reg(5))) {
                at(0x0B6E);
                reg(3) = ldm32(reg(0));
                reg(0) += 4;
                str32(reg(1), reg(3));
                reg(1) += 4;
                cost(3);
            }
        }
        return copy_exit();
    }
    reg(4) >>= 1;
    if (fill) {
        at(0x0B78);
        reg(3) = ldrh(reg(0));
        while (before(reg(5), reg(4))) {
            at(0x0B80);
            str16(reg(1) + reg(5), reg(3));
            reg(5) += 2;
            cost(3);
        }
    } else {
        while (before(reg(5), reg(4))) {
            at(0x0B8A);
            reg(3) = ldrh(reg(0) + reg(5));
            str16(reg(1) + reg(5), reg(3));
            reg(5) += 2;
            cost(3);
        }
    }
    copy_exit();
}

void FirmwareSourceAreaCheckThumbEntry() {
    if (routine_entry(0x0B9C, true) == kModPerformed) return;
    reg(3) = kSourceCheck;
    reg(12) = reg(4);
    cost(2);
    jump(kSourceCheck);
}

void FirmwareSourceAreaCheck() {
    if (routine_entry(kSourceCheck, false) == kModPerformed) return;
    // A zero length is refused; a length whose low 25 bits are 0 (the Huffman service's marker)
    // checks the start alone.
    bool refused = reg(12) == 0;
    if (!refused) {
        reg(12) = reg(0) + (reg(12) & 0x1FFFFFF);
        refused = (reg(0) & kAreaMask) == 0 || (reg(12) & kAreaMask) == 0;
    }
    set_z(refused);
    cost(4);
    ret(lr(), true);
}

void FirmwareFastCopyOrFillThumbEntry() {
    if (routine_entry(0x0BC0, true) == kModPerformed) return;
    reg(3) = 0x0BC4;
    cost(1);
    jump(0x0BC4);
}

void FirmwareFastCopyOrFill() {
    switch (resume_case(kFastCopyOrFillResume, routine_entry(0x0BC4, false))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAtAfterCheck:
        goto after_check;
    default:
        resume_unknown(0x0BC4);
        break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kR8 | kR9 | kR10 | kLr);
    reg(10) = reg(2) << 11;
    reg(12) = reg(10) >> 9;
    cost(2);
    if (!call(kSourceCheck, 0x0BD4)) return;
after_check:
    if (!flag_z()) {
        reg(10) = reg(1) + (reg(10) >> 9);
        const bool fill = (reg(2) >> 24) & 1u;
        reg(2) >>= 25;
        cost(2);
        if (fill) {
            at(0x0BE4);
            reg(2) = ldr32(reg(0));
            for (int r = 3; r <= 9; ++r)
                reg(r) = reg(2);
            cost(7);
            while (before(reg(1), reg(10))) {
                at(0x0C08);
                for (int r = 2; r <= 9; ++r)
                    store32((reg(1) & ~3u) + 4u * static_cast<uint32_t>(r - 2), reg(r));
                reg(1) += 32;
                cost(3);
            }
        } else {
            while (before(reg(1), reg(10))) {
                at(0x0C18);
                for (int r = 2; r <= 9; ++r)
                    reg(r) = load32((reg(0) & ~3u) + 4u * static_cast<uint32_t>(r - 2));
                reg(0) += 32;
                for (int r = 2; r <= 9; ++r)
                    store32((reg(1) & ~3u) + 4u * static_cast<uint32_t>(r - 2), reg(r));
                reg(1) += 32;
                cost(4);
            }
        }
    }
    pop(kR4 | kR5 | kR6 | kR7 | kR8 | kR9 | kR10 | kLr);
    ret(lr(), true);
}

namespace {
constexpr GuestRoutine kCopyRoutines[] = {
    GuestRoutine{0x0B4C, 1, FirmwareCopyOrFill, "FirmwareCopyOrFill", kCopyOrFillResumeAddresses},
    TOVAQUARN_FIRMWARE_ROUTINE(0x0B9C, 1, FirmwareSourceAreaCheckThumbEntry),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0BA4, 0, FirmwareSourceAreaCheck),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0BC0, 1, FirmwareFastCopyOrFillThumbEntry),
    GuestRoutine{0x0BC4, 0, FirmwareFastCopyOrFill, "FirmwareFastCopyOrFill", kFastCopyOrFillResumeAddresses},
};
} // namespace

std::span<const GuestRoutine> copy_routines() {
    return kCopyRoutines;
}

} // namespace tovaquarn::firmware
