// The boot screen graphics: the guarded word copy out of the firmware's data area with its four
// loaders, the build of the boot screen (firmware graphics decompressed and unpacked into tiles, the
// cartridge header copied and its logo decoded, a tile-map block, the backdrop, display parameters
// and sprite attributes) and the three routines for the cartridge logo.
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {
namespace {

constexpr uint32_t kCopyFirmwareData = 0x0858;
constexpr uint32_t kLoadBootLogoData = 0x082E;
constexpr uint32_t kLoadLogoStreamHeader = 0x0838;
constexpr uint32_t kLoadBootSprites = 0x0840;
constexpr uint32_t kLoadBootParams = 0x084A;
constexpr uint32_t kBuildBootGraphics = 0x0874;
constexpr uint32_t kDecodeCartridgeLogo = 0x094A;
constexpr uint32_t kUnpackCartridgeLogo = 0x0974;
constexpr uint32_t kPlaceCartridgeLogo = 0x0982;
constexpr uint32_t kCopyHeader = 0x05A4;
constexpr uint32_t kFillRect16 = 0x079E;
constexpr uint32_t kCopyOrFill = 0x0B4C;
constexpr uint32_t kFastCopyOrFill = 0x0BC0;
constexpr uint32_t kBitUnpack = 0x0F5C;
constexpr uint32_t kHuffman = 0x1010;
constexpr uint32_t kLz77Wram = 0x10F8;
constexpr uint32_t kDiff16Unfilter = 0x1398;

// Pool words, read by an instruction of the routine that uses them.
uint32_t work_buffer(uint32_t pc) {
    return fw_word(pc, 0x0AD8);
}
uint32_t second_buffer(uint32_t pc) {
    return fw_word(pc, 0x0B04);
}
uint32_t header_buffer(uint32_t pc) {
    return fw_word(pc, 0x0AC0);
}

// POP {r0, r4-r7}; POP {r3}; BX r3.
void pop_saved_and_return() {
    pop(kR0 | kR4 | kR5 | kR6 | kR7);
    reg(3) = pop(kPc);
    cost(2);
    ret(reg(3), true);
}

} // namespace

void FirmwareLoadBootLogoData() {
    if (routine_entry(kLoadBootLogoData, true) == kModPerformed) return;
    reg(0) = fw_word(0x082E, 0x0ADC);
    reg(1) = work_buffer(0x0830);
    reg(2) = 55u << 4;
    cost(4);
    branch(kCopyFirmwareData | 1u);
}

void FirmwareLoadLogoStreamHeader() {
    if (routine_entry(kLoadLogoStreamHeader, true) == kModPerformed) return;
    reg(0) = fw_word(0x0838, 0x0AE0);
    reg(1) = work_buffer(0x083A);
    reg(2) = 36;
    cost(4);
    branch(kCopyFirmwareData | 1u);
}

void FirmwareLoadBootSprites() {
    if (routine_entry(kLoadBootSprites, true) == kModPerformed) return;
    reg(0) = fw_word(0x0840, 0x0AE4);
    reg(1) = 7u << 24;
    reg(2) = 80;
    cost(4);
    branch(kCopyFirmwareData | 1u);
}

// r0 = n: 8 bytes to the parameter block + 512n.
void FirmwareLoadBootParams() {
    if (routine_entry(kLoadBootParams, true) == kModPerformed) return;
    reg(1) = fw_word(0x084A, 0x0AE8) + (reg(0) << 9);
    reg(0) = fw_word(0x084E, 0x0AEC);
    reg(2) = 8;
    cost(5);
    branch(kCopyFirmwareData | 1u);
}

// r0 = source, r1 = destination, r2 = bytes: words while the source lies in the firmware's data area
// (from the address in word 0x0ACC up to 0x4000), tested before every word.
void FirmwareCopyFirmwareData() {
    if (routine_entry(kCopyFirmwareData, true) == kModPerformed) return;
    push(kR4 | kR5);
    reg(2) += reg(1);
    cost(2);
    for (;;) {
        reg(4) = fw_word(0x085C, 0x0ACC);
        cost(3);
        if (reg(0) < reg(4) || reg(0) >= 0x4000) break;
        at(0x0866);
        reg(5) = load32(reg(0));
        store32(reg(1), reg(5));
        reg(0) += 4;
        reg(1) += 4;
        cost(4);
        if (reg(1) >= reg(2)) break;
    }
    pop(kR4 | kR5);
    ret(lr(), true);
}

void FirmwareBuildBootGraphics() {
    if (routine_entry(kBuildBootGraphics, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    sp() -= 20;
    reg(0) = fw_word(0x0878, 0x0AF0);
    at(0x087A);
    store32(sp() + 8, load32(reg(0)));
    store32(sp() + 12, load32(reg(0) + 4));
    reg(0) = fw_word(0x0880, 0x0AF8);
    at(0x0882);
    const bool high = (load8(reg(0)) & 0x80) != 0;
    reg(0) = fw_word(0x0886, high ? 0x0AF4 : 0x0AFC);
    reg(1) = work_buffer(0x088A);
    reg(2) = 10;
    cost(10);
    if (!call(kCopyOrFill, 0x0892)) return;
    if (!call(kCopyHeader, 0x0896)) return;
    reg(0) = header_buffer(0x0898);
    at(0x089A);
    reg(1) = load8(reg(0) + 174);
    cost(3);
    if (reg(1) != 0x96) {
        reg(2) = fw_word(0x08A0, 0x0B00);
        at(0x08A2);
        store32(sp() + 16, static_cast<uint32_t>(static_cast<int32_t>(reg(2)) >> 31));
        reg(1) = reg(0);
        reg(0) = sp() + 16;
        cost(4);
        if (!call(kCopyOrFill, 0x08AE)) return;
    }
    if (!call(kLoadBootLogoData, 0x08B6)) return;
    reg(0) = work_buffer(0x08B8);
    reg(1) = second_buffer(0x08BA);
    cost(2);
    if (!call(kHuffman, 0x08C0)) return;
    reg(0) = second_buffer(0x08C2);
    reg(1) = work_buffer(0x08C4);
    cost(2);
    if (!call(kLz77Wram, 0x08CA)) return;
    for (uint32_t n = 0; n < 8; ++n) {
        reg(4) = n;
        at(0x08CE);
        store32(sp() + 12, 4 * n);
        reg(0) = work_buffer(0x08D0) + 256 * n;
        reg(1) = fw_word(0x08D2, 0x0B08) + 1024 * n;
        reg(2) = sp() + 8;
        cost(8);
        if (!call(kBitUnpack, 0x08DE)) return;
    }
    for (int32_t j = 14; j >= 0; j -= 2) {
        for (int32_t i = 3; i >= 0; --i) {
            const uint32_t table = fw_word(0x08E4, 0x0B0C);
            at(0x08E8);
            const uint32_t h = load16(table + 2 * static_cast<uint32_t>(j / 2));
            reg(0) = fw_word(0x08EA, 0x0B08) + 256 * static_cast<uint32_t>(2 * j + i);
            reg(1) = fw_word(0x08F0, 0x0B10) + 64 * (16 * static_cast<uint32_t>(i) + h);
            reg(2) = 128;
            cost(14);
            if (!call(kCopyOrFill, 0x0902)) return;
        }
    }
    reg(0) = header_buffer(0x090C);
    cost(1);
    if (!call(kDecodeCartridgeLogo, 0x0910)) return;
    if (!call(kUnpackCartridgeLogo, 0x0914)) return;
    if (!call(kPlaceCartridgeLogo, 0x0918)) return;
    reg(0) = fw_word(0x091A, 0x0B14);
    at(0x091C);
    store32(sp(), reg(0));
    store32(sp() + 4, 32);
    reg(0) = fw_word(0x0922, 0x0B1C);
    reg(1) = fw_word(0x0924, 0x0B18);
    reg(2) = 4;
    reg(3) = 4;
    cost(8);
    if (!call(kFillRect16, 0x092C)) return;
    reg(0) = 5u << 24;
    at(0x0932);
    store16(reg(0), ~reg(0) & 0xFFFF);
    reg(0) = 0;
    cost(4);
    if (!call(kLoadBootParams, 0x093A)) return;
    reg(0) = 1;
    cost(1);
    if (!call(kLoadBootParams, 0x0940)) return;
    if (!call(kLoadBootSprites, 0x0944)) return;
    sp() += 20;
    pop(kR4 | kR5 | kR6 | kR7);
    reg(3) = pop(kPc);
    cost(3);
    ret(reg(3), true);
}

// r0 = the 156 logo bytes: they become the coded bits of the firmware's logo stream, which is
// Huffman-decoded, given its filter header and difference-unfiltered into the work buffer.
void FirmwareDecodeCartridgeLogo() {
    if (routine_entry(kDecodeCartridgeLogo, true) == kModPerformed) return;
    push(kR0 | kR4 | kR5 | kR6 | kR7 | kLr);
    reg(4) = reg(0);
    reg(1) = fw_word(0x094E, 0x0B20);
    at(0x0950);
    store8(reg(1), reg(0) & 0xFF);
    cost(3);
    if (!call(kLoadLogoStreamHeader, 0x0956)) return;
    reg(0) = reg(4);
    reg(1) = fw_word(0x0958, 0x0B24);
    reg(2) = 78;
    cost(3);
    if (!call(kCopyOrFill, 0x095E)) return;
    reg(0) = work_buffer(0x0960);
    reg(1) = second_buffer(0x0962);
    cost(2);
    if (!call(kHuffman, 0x0966)) return;
    reg(1) = second_buffer(0x0966);
    reg(0) = fw_word(0x0968, 0x0B28);
    at(0x096A);
    store32(reg(1), reg(0));
    reg(0) = reg(1);
    reg(1) = work_buffer(0x096C);
    cost(4);
    if (!call(kDiff16Unfilter, 0x0972)) return;
    pop_saved_and_return();
}

void FirmwareUnpackCartridgeLogo() {
    if (routine_entry(kUnpackCartridgeLogo, true) == kModPerformed) return;
    push(kR0 | kR4 | kR5 | kR6 | kR7 | kLr);
    reg(0) = work_buffer(0x0976);
    reg(1) = second_buffer(0x0978);
    reg(2) = fw_word(0x097A, 0x0B2C);
    cost(3);
    if (!call(kBitUnpack, 0x0980)) return;
    pop_saved_and_return();
}

// Two bands of 52 blocks of 16 bytes, 1024 bytes apart; the block moves 3, 2 and 1; then 8 KiB from a
// zero word on the stack upward into the work buffer (a copy, not a fill).
void FirmwarePlaceCartridgeLogo() {
    if (routine_entry(kPlaceCartridgeLogo, true) == kModPerformed) return;
    push(kR0 | kR4 | kR5 | kR6 | kR7 | kLr);
    reg(0) = second_buffer(0x0984);
    reg(1) = fw_word(0x0986, 0x0B30);
    reg(7) = 2;
    cost(3);
    do {
        reg(6) = 52;
        do {
            at(0x098E);
            reg(2) = load32(reg(0));
            reg(3) = load32(reg(0) + 4);
            reg(4) = load32(reg(0) + 8);
            reg(5) = load32(reg(0) + 12);
            reg(0) += 16;
            store32(reg(1), reg(2));
            store32(reg(1) + 4, reg(3));
            store32(reg(1) + 8, reg(4));
            store32(reg(1) + 12, reg(5));
            reg(1) += 16;
            reg(6) -= 1;
            cost(3);
        } while (reg(6) != 0);
        reg(1) += 192;
        reg(7) -= 1;
        cost(3);
    } while (reg(7) != 0);
    for (reg(7) = 3; reg(7) >= 1; --reg(7)) {
        reg(0) = fw_word(0x099E, 0x0B34) + (reg(7) << 10);
        reg(1) = fw_word(0x09A2, 0x0B38) + (reg(7) << 10);
        reg(2) = 256;
        cost(7);
        if (!call(kFastCopyOrFill, 0x09AC)) return;
    }
    reg(0) = 0;
    at(0x09B2);
    store32(sp(), reg(0));
    reg(0) = sp();
    reg(1) = work_buffer(0x09B6);
    reg(2) = 0x800;
    cost(4);
    if (!call(kFastCopyOrFill, 0x09BC)) return;
    pop_saved_and_return();
}

namespace {
constexpr GuestRoutine kBootGraphicsRoutines[] = {
    TOVAQUARN_FIRMWARE_ROUTINE(kLoadBootLogoData, 1, FirmwareLoadBootLogoData),
    TOVAQUARN_FIRMWARE_ROUTINE(kLoadLogoStreamHeader, 1, FirmwareLoadLogoStreamHeader),
    TOVAQUARN_FIRMWARE_ROUTINE(kLoadBootSprites, 1, FirmwareLoadBootSprites),
    TOVAQUARN_FIRMWARE_ROUTINE(kLoadBootParams, 1, FirmwareLoadBootParams),
    TOVAQUARN_FIRMWARE_ROUTINE(kCopyFirmwareData, 1, FirmwareCopyFirmwareData),
    TOVAQUARN_FIRMWARE_ROUTINE(kBuildBootGraphics, 1, FirmwareBuildBootGraphics),
    TOVAQUARN_FIRMWARE_ROUTINE(kDecodeCartridgeLogo, 1, FirmwareDecodeCartridgeLogo),
    TOVAQUARN_FIRMWARE_ROUTINE(kUnpackCartridgeLogo, 1, FirmwareUnpackCartridgeLogo),
    TOVAQUARN_FIRMWARE_ROUTINE(kPlaceCartridgeLogo, 1, FirmwarePlaceCartridgeLogo),
};
} // namespace

std::span<const GuestRoutine> boot_graphics_routines() {
    return kBootGraphicsRoutines;
}

} // namespace tovaquarn::firmware
