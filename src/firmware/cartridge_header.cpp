// The cartridge header copy (bytes 0x04-0xDF into the firmware's header buffer, in eleven chunks of
// ten halfwords through the copy service) and the header checksum test.
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {
namespace {

constexpr uint32_t kCopyHeaderChunk = 0x06CE;
constexpr uint32_t kCopyOrFill = 0x0B4C;

} // namespace

void FirmwareCopyCartridgeHeader() {
    if (routine_entry(0x05A4, true) == kModPerformed) return;
    push(kR3 | kR4 | kR5 | kR6 | kLr);
    reg(4) = 0;
    cost(1);
    while (reg(4) < 11) {
        reg(0) = reg(4);
        cost(1);
        if (!call(kCopyHeaderChunk, 0x05AE)) return;
        reg(4) += 1;
        cost(3);
    }
    pop(kR3 | kR4 | kR5 | kR6);
    reg(3) = pop(kPc);
    ret(reg(3), true);
}

// r0 = chunk n: cartridge 0x08000004 + 20n onward to buffer + 20n, ten halfwords.
void FirmwareCopyHeaderChunk() {
    if (routine_entry(kCopyHeaderChunk, true) == kModPerformed) return;
    push(kR4 | kLr);
    reg(4) = reg(0) * 20;
    reg(0) = (8u << 24) + 4 + reg(4);
    reg(1) = fw_word(0x06D8, 0x0AC0) + reg(4);
    reg(2) = 10;
    cost(7);
    if (!call(kCopyOrFill, 0x06E2)) return;
    pop(kR4);
    reg(3) = pop(kPc);
    cost(1);
    ret(reg(3), true);
}

// r0 = a header copy laid out as the buffer: r0 = 0 when 0x19 plus bytes 156-185 is 0 in 8 bits.
void FirmwareCheckCartridgeHeader() {
    if (routine_entry(0x06E8, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6);
    reg(2) = 0x19;
    reg(3) = 156;
    cost(2);
    at(0x06F0);
    for (; reg(3) <= 185; ++reg(3)) {
        reg(2) += load8(reg(0) + reg(3));
        cost(3);
    }
    reg(0) = (reg(2) << 24) == 0 ? 0 : 1;
    cost(3);
    pop(kR4 | kR5 | kR6);
    ret(lr(), true);
}

namespace {
constexpr GuestRoutine kCartridgeHeaderRoutines[] = {
    TOVAQUARN_FIRMWARE_ROUTINE(0x05A4, 1, FirmwareCopyCartridgeHeader),
    TOVAQUARN_FIRMWARE_ROUTINE(kCopyHeaderChunk, 1, FirmwareCopyHeaderChunk),
    TOVAQUARN_FIRMWARE_ROUTINE(0x06E8, 1, FirmwareCheckCartridgeHeader),
};
} // namespace

std::span<const GuestRoutine> cartridge_header_routines() {
    return kCartridgeHeaderRoutines;
}

} // namespace tovaquarn::firmware
