// The cartridge header copy (bytes 0x04-0xDF into the firmware's header buffer, in eleven chunks of
// ten halfwords through the copy service) and the header checksum test.
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {
namespace {

constexpr uint32_t kCopyHeaderChunk = 0x06CE;
constexpr uint32_t kCopyOrFill = 0x0B4C;
// Chosen return addresses: resume points.
constexpr uint32_t kAfterChunk = 0x05AE;
constexpr uint32_t kAfterCopy = 0x06E2;

// The chunk loop with r4 = the next chunk number.
void copy_chunks() {
    while (reg(4) < 11) {
        reg(0) = reg(4);
        cost(1);
        if (!call(kCopyHeaderChunk, kAfterChunk)) return;
        reg(4) += 1;
        cost(3);
    }
    pop(kR3 | kR4 | kR5 | kR6);
    reg(3) = pop(kPc);
    ret(reg(3), true);
}

void chunk_tail() {
    pop(kR4);
    reg(3) = pop(kPc);
    cost(1);
    ret(reg(3), true);
}

} // namespace

void FirmwareCopyCartridgeHeader() {
    switch (routine_entry(0x05A4, true)) {
    case 0:
        break;
    case kModPerformed:
        return;
    case kAfterChunk:
        reg(4) += 1;
        cost(3);
        return copy_chunks();
    default:
        break;
    }
    push(kR3 | kR4 | kR5 | kR6 | kLr);
    reg(4) = 0;
    cost(1);
    copy_chunks();
}

// r0 = chunk n: cartridge 0x08000004 + 20n onward to buffer + 20n, ten halfwords.
void FirmwareCopyHeaderChunk() {
    switch (routine_entry(kCopyHeaderChunk, true)) {
    case 0:
        break;
    case kModPerformed:
        return;
    case kAfterCopy:
        return chunk_tail();
    default:
        break;
    }
    push(kR4 | kLr);
    reg(4) = reg(0) * 20;
    reg(0) = (8u << 24) + 4 + reg(4);
    reg(1) = fw_word(0x06D8, 0x0AC0) + reg(4);
    reg(2) = 10;
    cost(7);
    if (!call(kCopyOrFill, kAfterCopy)) return;
    chunk_tail();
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
constexpr uint32_t kCopyHeaderResumes[] = {kAfterChunk};
constexpr uint32_t kChunkResumes[] = {kAfterCopy};
constexpr GuestRoutine kCartridgeHeaderRoutines[] = {
    GuestRoutine{0x05A4, 1, FirmwareCopyCartridgeHeader, "FirmwareCopyCartridgeHeader", kCopyHeaderResumes},
    GuestRoutine{kCopyHeaderChunk, 1, FirmwareCopyHeaderChunk, "FirmwareCopyHeaderChunk", kChunkResumes},
    TOVAQUARN_FIRMWARE_ROUTINE(0x06E8, 1, FirmwareCheckCartridgeHeader),
};
} // namespace

std::span<const GuestRoutine> cartridge_header_routines() {
    return kCartridgeHeaderRoutines;
}

} // namespace tovaquarn::firmware
