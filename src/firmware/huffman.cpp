// Huffman decoding of 4-bit or 8-bit symbols into 32-bit words.
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {
namespace {
constexpr uint32_t kLongestWalk = 256;
constexpr ResumeLabel kHuffmanResume[] = {{0x1024, kAtAfterCheck}};
constexpr auto kHuffmanResumeAddresses = resume_addresses(kHuffmanResume);
} // namespace

void FirmwareHuffmanDecodeThumbEntry() {
    if (routine_entry(0x1010, true) == kModPerformed) return;
    reg(3) = 0x1014;
    cost(1);
    jump(0x1014);
}

void FirmwareHuffmanDecode() {
    switch (resume_case(kHuffmanResume, routine_entry(0x1014, false))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAtAfterCheck:
        goto after_check;
    default:
        resume_unknown(0x1014);
        break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kR8 | kR9 | kR10 | kR11 | kLr);
    sp() -= 8;
    reg(12) = 0x02000000;
    cost(2);
    if (!call(0x0BA4, 0x1024)) return;
after_check:
    if (!flag_z()) {
        reg(2) = reg(0) + 4;
        reg(7) = reg(2) + 1;
        at(0x102C);
        reg(4) = load8(reg(0)) & 0x0F;
        reg(3) = 0;
        lr() = 0;
        str32(sp() + 4, (reg(4) & 7) + 4);
        reg(12) = ldr32(reg(0)) >> 8;
        const uint32_t tree = load8(reg(2));
        reg(0) = reg(2) + 2 * (tree + 1);
        reg(2) = reg(7);
        cost(10);
        const uint32_t width = reg(4) & 0xFF;
        const uint32_t top = (32 - reg(4)) & 0xFF;
        // Word, bit, node and leaf steps; the walk ends when the size counter runs out. A tree of
        // at most 256 leaves reaches one within 256 nodes: a longer walk comes from a corrupt tree
        // wandering through memory (through zeroed memory it would never end), and decoding stops.
        uint32_t walk = 0;
        while (static_cast<int32_t>(reg(12)) > 0 && walk <= kLongestWalk) {
            reg(8) = 32;
            at(0x1068);
            reg(5) = ldm32(reg(0));
            reg(0) += 4;
            cost(3);
            for (;;) {
                reg(8) -= 1;
                cost(2);
                if (static_cast<int32_t>(reg(8)) < 0) break;
                reg(9) = reg(5) >> 31;
                at(0x1080);
                const uint32_t node = load8(reg(2));
                reg(6) = node << reg(9);
                load8(reg(2)); // the node byte is read a second time for its offset
                reg(10) = node & 0x3F;
                reg(2) = (reg(2) & ~1u) + 2 * (reg(10) + 1) + reg(9);
                cost(7);
                if ((reg(6) & 0x80) == 0 && ++walk > kLongestWalk) break;
                if (reg(6) & 0x80) {
                    walk = 0;
                    reg(3) = width >= 32 ? 0u : reg(3) >> width;
                    at(0x10AC);
                    const uint32_t symbol = load8(reg(2));
                    reg(3) |= top >= 32 ? 0u : symbol << top;
                    reg(2) = reg(7);
                    lr() += 1;
                    cost(5);
                    if (lr() == ldr32(sp() + 4)) {
                        at(0x10D0);
                        str32(reg(1), reg(3));
                        reg(1) += 4;
                        reg(12) -= 4;
                        lr() = 0;
                        cost(3);
                    }
                }
                if (static_cast<int32_t>(reg(12)) <= 0) break;
                reg(5) <<= 1;
                cost(2);
            }
        }
    }
    sp() += 8;
    pop(kR4 | kR5 | kR6 | kR7 | kR8 | kR9 | kR10 | kR11 | kLr);
    ret(lr(), true);
}

namespace {
constexpr GuestRoutine kHuffmanRoutines[] = {
    TOVAQUARN_FIRMWARE_ROUTINE(0x1010, 1, FirmwareHuffmanDecodeThumbEntry),
    GuestRoutine{0x1014, 0, FirmwareHuffmanDecode, "FirmwareHuffmanDecode", kHuffmanResumeAddresses},
};
} // namespace

std::span<const GuestRoutine> huffman_routines() {
    return kHuffmanRoutines;
}

} // namespace tovaquarn::firmware
