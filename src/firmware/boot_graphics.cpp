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

namespace {

// Chosen return addresses of the calls (resume points of their routines).
constexpr uint32_t kAfterSourceCopy = 0x0892, kAfterHeaderCopy = 0x0896, kAfterHeaderFill = 0x08AE,
                   kAfterLogoData = 0x08B6, kAfterHuffman = 0x08C0, kAfterLz77 = 0x08CA, kAfterChunk = 0x08DE,
                   kAfterStrip = 0x0902, kAfterDecode = 0x0910, kAfterUnpack = 0x0914, kAfterPlace = 0x0918,
                   kAfterFill = 0x092C, kAfterParams0 = 0x093A, kAfterParams1 = 0x0940,
                   kAfterSprites = 0x0944;
constexpr uint32_t kDecodeAfterHeader = 0x0956, kDecodeAfterCopy = 0x095E, kDecodeAfterHuffman = 0x0966,
                   kDecodeAfterFilter = 0x0972;
constexpr uint32_t kUnpackAfterUnpack = 0x0980;
constexpr uint32_t kPlaceAfterMove = 0x09AC, kPlaceAfterLast = 0x09BC;

// Step 6 for chunk r4 = n (0-7).
bool unpack_chunk() {
    at(0x08CE);
    store32(sp() + 12, 4 * reg(4));
    reg(0) = work_buffer(0x08D0) + 256 * reg(4);
    reg(1) = fw_word(0x08D2, 0x0B08) + 1024 * reg(4);
    reg(2) = sp() + 8;
    cost(8);
    return call(kBitUnpack, kAfterChunk);
}

// Step 7 for strip 2j + i, with r5 = j and r6 = i.
bool copy_strip() {
    const uint32_t table = fw_word(0x08E4, 0x0B0C);
    at(0x08E8);
    const uint32_t h = load16(table + 2 * (reg(5) / 2));
    reg(0) = fw_word(0x08EA, 0x0B08) + 256 * (2 * reg(5) + reg(6));
    reg(1) = fw_word(0x08F0, 0x0B10) + 64 * (16 * reg(6) + h);
    reg(2) = 128;
    cost(14);
    return call(kCopyOrFill, kAfterStrip);
}

// Runs the build from `segment` (the entry or a resume point) to its return.
void build_from(uint32_t segment) {
    switch (segment) {
    default:
        push(kR4 | kR5 | kR6 | kR7 | kLr);
        sp() -= 20;
        reg(0) = fw_word(0x0878, 0x0AF0);
        at(0x087A);
        store32(sp() + 8, load32(reg(0)));
        store32(sp() + 12, load32(reg(0) + 4));
        reg(0) = fw_word(0x0880, 0x0AF8);
        at(0x0882);
        reg(0) = fw_word(0x0886, (load8(reg(0)) & 0x80) != 0 ? 0x0AF4 : 0x0AFC);
        reg(1) = work_buffer(0x088A);
        reg(2) = 10;
        cost(10);
        if (!call(kCopyOrFill, kAfterSourceCopy)) return;
        [[fallthrough]];
    case kAfterSourceCopy:
        if (!call(kCopyHeader, kAfterHeaderCopy)) return;
        [[fallthrough]];
    case kAfterHeaderCopy:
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
            if (!call(kCopyOrFill, kAfterHeaderFill)) return;
        }
        [[fallthrough]];
    case kAfterHeaderFill:
        if (!call(kLoadBootLogoData, kAfterLogoData)) return;
        [[fallthrough]];
    case kAfterLogoData:
        reg(0) = work_buffer(0x08B8);
        reg(1) = second_buffer(0x08BA);
        cost(2);
        if (!call(kHuffman, kAfterHuffman)) return;
        [[fallthrough]];
    case kAfterHuffman:
        reg(0) = second_buffer(0x08C2);
        reg(1) = work_buffer(0x08C4);
        cost(2);
        if (!call(kLz77Wram, kAfterLz77)) return;
        [[fallthrough]];
    case kAfterLz77:
        reg(4) = 0;
        if (!unpack_chunk()) return;
        [[fallthrough]];
    case kAfterChunk:
        while (++reg(4) < 8)
            if (!unpack_chunk()) return;
        reg(5) = 14;
        reg(6) = 3;
        if (!copy_strip()) return;
        [[fallthrough]];
    case kAfterStrip:
        for (;;) {
            cost(2);
            if (reg(6) != 0) {
                reg(6) -= 1;
            } else if (reg(5) != 0) {
                reg(5) -= 2;
                reg(6) = 3;
            } else {
                break;
            }
            if (!copy_strip()) return;
        }
        reg(0) = header_buffer(0x090C);
        cost(1);
        if (!call(kDecodeCartridgeLogo, kAfterDecode)) return;
        [[fallthrough]];
    case kAfterDecode:
        if (!call(kUnpackCartridgeLogo, kAfterUnpack)) return;
        [[fallthrough]];
    case kAfterUnpack:
        if (!call(kPlaceCartridgeLogo, kAfterPlace)) return;
        [[fallthrough]];
    case kAfterPlace:
        reg(0) = fw_word(0x091A, 0x0B14);
        at(0x091C);
        store32(sp(), reg(0));
        store32(sp() + 4, 32);
        reg(0) = fw_word(0x0922, 0x0B1C);
        reg(1) = fw_word(0x0924, 0x0B18);
        reg(2) = 4;
        reg(3) = 4;
        cost(8);
        if (!call(kFillRect16, kAfterFill)) return;
        [[fallthrough]];
    case kAfterFill:
        reg(0) = 5u << 24;
        at(0x0932);
        store16(reg(0), ~reg(0) & 0xFFFF);
        reg(0) = 0;
        cost(4);
        if (!call(kLoadBootParams, kAfterParams0)) return;
        [[fallthrough]];
    case kAfterParams0:
        reg(0) = 1;
        cost(1);
        if (!call(kLoadBootParams, kAfterParams1)) return;
        [[fallthrough]];
    case kAfterParams1:
        if (!call(kLoadBootSprites, kAfterSprites)) return;
        [[fallthrough]];
    case kAfterSprites:
        sp() += 20;
        pop(kR4 | kR5 | kR6 | kR7);
        reg(3) = pop(kPc);
        cost(3);
        ret(reg(3), true);
    }
}

void decode_from(uint32_t segment) {
    switch (segment) {
    default:
        push(kR0 | kR4 | kR5 | kR6 | kR7 | kLr);
        reg(4) = reg(0);
        reg(1) = fw_word(0x094E, 0x0B20);
        at(0x0950);
        store8(reg(1), reg(0) & 0xFF);
        cost(3);
        if (!call(kLoadLogoStreamHeader, kDecodeAfterHeader)) return;
        [[fallthrough]];
    case kDecodeAfterHeader:
        reg(0) = reg(4);
        reg(1) = fw_word(0x0958, 0x0B24);
        reg(2) = 78;
        cost(3);
        if (!call(kCopyOrFill, kDecodeAfterCopy)) return;
        [[fallthrough]];
    case kDecodeAfterCopy:
        reg(0) = work_buffer(0x0960);
        reg(1) = second_buffer(0x0962);
        cost(2);
        if (!call(kHuffman, kDecodeAfterHuffman)) return;
        [[fallthrough]];
    case kDecodeAfterHuffman:
        reg(1) = second_buffer(0x0966);
        reg(0) = fw_word(0x0968, 0x0B28);
        at(0x096A);
        store32(reg(1), reg(0));
        reg(0) = reg(1);
        reg(1) = work_buffer(0x096C);
        cost(4);
        if (!call(kDiff16Unfilter, kDecodeAfterFilter)) return;
        [[fallthrough]];
    case kDecodeAfterFilter:
        pop_saved_and_return();
    }
}

// The three block moves for r7 = 3, 2, 1, then the last move.
void place_moves(bool after_move) {
    for (;;) {
        if (after_move) reg(7) -= 1;
        after_move = true;
        if (reg(7) == 0) break;
        reg(0) = fw_word(0x099E, 0x0B34) + (reg(7) << 10);
        reg(1) = fw_word(0x09A2, 0x0B38) + (reg(7) << 10);
        reg(2) = 256;
        cost(7);
        if (!call(kFastCopyOrFill, kPlaceAfterMove)) return;
    }
    reg(0) = 0;
    at(0x09B2);
    store32(sp(), reg(0));
    reg(0) = sp();
    reg(1) = work_buffer(0x09B6);
    reg(2) = 0x800;
    cost(4);
    if (!call(kFastCopyOrFill, kPlaceAfterLast)) return;
    pop_saved_and_return();
}

} // namespace

void FirmwareBuildBootGraphics() {
    const uint32_t segment = routine_entry(kBuildBootGraphics, true);
    if (segment == kModPerformed) return;
    build_from(segment);
}

// r0 = the 156 logo bytes: they become the coded bits of the firmware's logo stream, which is
// Huffman-decoded, given its filter header and difference-unfiltered into the work buffer.
void FirmwareDecodeCartridgeLogo() {
    const uint32_t segment = routine_entry(kDecodeCartridgeLogo, true);
    if (segment == kModPerformed) return;
    decode_from(segment);
}

void FirmwareUnpackCartridgeLogo() {
    switch (routine_entry(kUnpackCartridgeLogo, true)) {
    case 0:
        break;
    case kModPerformed:
        return;
    case kUnpackAfterUnpack:
        return pop_saved_and_return();
    default:
        break;
    }
    push(kR0 | kR4 | kR5 | kR6 | kR7 | kLr);
    reg(0) = work_buffer(0x0976);
    reg(1) = second_buffer(0x0978);
    reg(2) = fw_word(0x097A, 0x0B2C);
    cost(3);
    if (!call(kBitUnpack, kUnpackAfterUnpack)) return;
    pop_saved_and_return();
}

// Two bands of 52 blocks of 16 bytes, 1024 bytes apart; the block moves 3, 2 and 1; then 8 KiB from a
// zero word on the stack upward into the work buffer (a copy, not a fill).
void FirmwarePlaceCartridgeLogo() {
    switch (routine_entry(kPlaceCartridgeLogo, true)) {
    case 0:
        break;
    case kModPerformed:
        return;
    case kPlaceAfterMove:
        return place_moves(true);
    case kPlaceAfterLast:
        return pop_saved_and_return();
    default:
        break;
    }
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
    reg(7) = 3;
    place_moves(false);
}

namespace {
constexpr uint32_t kBuildResumes[] = {kAfterSourceCopy, kAfterHeaderCopy, kAfterHeaderFill, kAfterLogoData,
                                      kAfterHuffman,    kAfterLz77,       kAfterChunk,      kAfterStrip,
                                      kAfterDecode,     kAfterUnpack,     kAfterPlace,      kAfterFill,
                                      kAfterParams0,    kAfterParams1,    kAfterSprites};
constexpr uint32_t kDecodeResumes[] = {kDecodeAfterHeader, kDecodeAfterCopy, kDecodeAfterHuffman,
                                       kDecodeAfterFilter};
constexpr uint32_t kUnpackResumes[] = {kUnpackAfterUnpack};
constexpr uint32_t kPlaceResumes[] = {kPlaceAfterMove, kPlaceAfterLast};
constexpr GuestRoutine kBootGraphicsRoutines[] = {
    TOVAQUARN_FIRMWARE_ROUTINE(kLoadBootLogoData, 1, FirmwareLoadBootLogoData),
    TOVAQUARN_FIRMWARE_ROUTINE(kLoadLogoStreamHeader, 1, FirmwareLoadLogoStreamHeader),
    TOVAQUARN_FIRMWARE_ROUTINE(kLoadBootSprites, 1, FirmwareLoadBootSprites),
    TOVAQUARN_FIRMWARE_ROUTINE(kLoadBootParams, 1, FirmwareLoadBootParams),
    TOVAQUARN_FIRMWARE_ROUTINE(kCopyFirmwareData, 1, FirmwareCopyFirmwareData),
    GuestRoutine{kBuildBootGraphics, 1, FirmwareBuildBootGraphics, "FirmwareBuildBootGraphics",
                 kBuildResumes},
    GuestRoutine{kDecodeCartridgeLogo, 1, FirmwareDecodeCartridgeLogo, "FirmwareDecodeCartridgeLogo",
                 kDecodeResumes},
    GuestRoutine{kUnpackCartridgeLogo, 1, FirmwareUnpackCartridgeLogo, "FirmwareUnpackCartridgeLogo",
                 kUnpackResumes},
    GuestRoutine{kPlaceCartridgeLogo, 1, FirmwarePlaceCartridgeLogo, "FirmwarePlaceCartridgeLogo",
                 kPlaceResumes},
};
} // namespace

std::span<const GuestRoutine> boot_graphics_routines() {
    return kBootGraphicsRoutines;
}

} // namespace tovaquarn::firmware
