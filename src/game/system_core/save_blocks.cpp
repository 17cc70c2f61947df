// Save-memory blocks, files and erase: fixed pieces of save memory moved through the byte layer.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/system_core/resume_points.h"
#include "game/system_core/system_core.h"

namespace tovaquarn::game {

namespace {

constexpr uint32_t kSaveStart = 224u << 20;  // 0x0E000000, formed from an immediate
constexpr uint32_t kFileSize = 144u << 5;    // 4,608

void return_through_r0() {
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

// Entry of a routine with resume points: the label (0 normal, 1 and up a resume label), or
// kResumeMod when a mod performed the routine.
uint32_t enter(uint32_t entry, std::span<const ResumeLabel> resume) {
    const uint32_t label = resume_case(resume, routine_entry(entry, true));
    if (label == kResumeUnknown) {
        resume_unknown(entry);
        return 0;
    }
    return label;
}

// r0 = source word, r1 = save-address word, r2 = size; verified write. Each resume list holds the
// return address of the routine's one call (label 1: pop and return).
struct FixedBlock {
    uint32_t entry, source_word, save_word, size;
    std::span<const ResumeLabel> resume;
};
constexpr FixedBlock kBlock128A{kWriteSramBlock128A, 0x08000CE8, 0x08000CEC, 128, kBlock128AResume};
constexpr FixedBlock kBlock128B{kWriteSramBlock128B, 0x08000D00, 0x08000D04, 128, kBlock128BResume};
constexpr FixedBlock kBlock64{kWriteSramBlock64, 0x08000DE4, 0x08000DE8, 64, kBlock64Resume};
constexpr FixedBlock kBlock16{kWriteSramBlock16, 0x08000E24, 0x08000E28, 16, kBlock16Resume};
constexpr FixedBlock kDemoInputs{kWriteDemoInputsToSram, 0x08000E40, 0x08000E44, 128u << 3, kDemoInputsResume};

void fixed_block(const FixedBlock& b) {
    const uint32_t label = enter(b.entry, b.resume);
    if (label == kResumeMod) return;
    if (label == 1) return return_through_r0();
    push(kLr);
    reg(0) = pool_word(b.source_word);
    reg(1) = pool_word(b.save_word);
    reg(2) = b.size;
    cost(1);
    if (!call(kWriteSramWithVerify, b.resume[0].address)) return;
    return_through_r0();
}

// The file routines: entry n (gMostRecentSaveFile) of two pointer tables, 4,608 bytes.
struct FileRoutine {
    uint32_t entry, first_table_word, file_number_word, second_table_word, callee;
    std::span<const ResumeLabel> resume;
};
constexpr FileRoutine kWriteFile{kWriteMostRecentFileToSram, 0x08000D28, 0x08000D2C, 0x08000D30, kWriteSram,
                                 kWriteFileResume};
constexpr FileRoutine kWriteBackup{kWriteMostRecentFileBackupToSram, 0x08000D54, 0x08000D58, 0x08000D5C, kWriteSram,
                                   kWriteBackupResume};
constexpr FileRoutine kReadFile{kReadMostRecentFileToEwram, 0x08000D9C, 0x08000DA0, 0x08000DA4, kReadSram,
                                kReadFileResume};

void file_routine(const FileRoutine& f) {
    const uint32_t label = enter(f.entry, f.resume);
    if (label == kResumeMod) return;
    if (label == 1) return return_through_r0();
    push(kLr);
    const uint32_t n = load8(pool_word(f.file_number_word));
    reg(0) = table_word(pool_word(f.first_table_word), n);
    reg(1) = table_word(pool_word(f.second_table_word), n);
    reg(2) = kFileSize;
    cost(4);
    if (!call(f.callee, f.resume[0].address)) return;
    return_through_r0();
}

// Erase: fill the work buffer with the erase value by DMA (16-bit units), then write it unverified.
// Resume labels: 1 after the fill (r4 holds the buffer), 2 after the write.
struct EraseRoutine {
    uint32_t entry, value_word, buffer_word, save_word, size;
    std::span<const ResumeLabel> resume;
};
constexpr EraseRoutine kErase{kEraseSram, 0x08000C90, 0x08000C94, 0, 128u << 8, kEraseResume};
constexpr EraseRoutine kEraseUnused{kEraseSramUnused, 0x08000C54, 0x08000C58, 0x08000C5C, 254u << 7,
                                    kEraseUnusedResume};

void erase_write(const EraseRoutine& e) {
    reg(0) = reg(4);
    reg(1) = e.save_word != 0 ? pool_word(e.save_word) : kSaveStart;
    reg(2) = e.size;
    cost(3);
    if (!call(kWriteSram, e.resume[1].address)) return;
    sp() += 4;
    pop(kR4);
    return_through_r0();
}

void erase_routine(const EraseRoutine& e) {
    const uint32_t label = enter(e.entry, e.resume);
    if (label == kResumeMod) return;
    if (label == 1) return erase_write(e);
    if (label == 2) {
        sp() += 4;
        pop(kR4);
        return return_through_r0();
    }
    push(kR4 | kLr);
    sp() -= 4;
    store32(sp(), 16);  // fifth argument: 16-bit units
    reg(4) = pool_word(e.buffer_word);
    reg(0) = 3;
    reg(1) = pool_word(e.value_word);
    reg(2) = reg(4);
    reg(3) = e.size;
    cost(5);
    if (!call(kDmaFill, e.resume[0].address)) return;
    erase_write(e);
}

void header_second_write() {
    // Copy the header block into the second buffer by DMA: the three stores and the read-back of
    // one chunk, without a wait for the channel (the transfer runs inside the control write).
    const uint32_t block = pool_word(0x08000CC8);
    store32(block, reg(4));
    store32(block + 4, pool_word(0x08000CCC));
    store32(block + 8, pool_word(0x08000CD0));
    load32(block + 8);
    reg(0) = pool_word(0x08000CCC);
    reg(1) = pool_word(0x08000CD4);
    reg(2) = 128;
    cost(5);
    if (!call(kWriteSramWithVerify, kHeaderSecondReturn)) return;
    pop(kR4);
    return_through_r0();
}

void header_second_read() {
    reg(0) = pool_word(0x08000DCC);
    reg(1) = pool_word(0x08000DD0);
    reg(2) = 128;
    cost(1);
    if (!call(kReadSram, kReadHeaderSecondReturn)) return;
    return_through_r0();
}

}  // namespace

void gf_WriteSramBlock128A() { fixed_block(kBlock128A); }
void gf_WriteSramBlock128B() { fixed_block(kBlock128B); }
void gf_WriteSramBlock64() { fixed_block(kBlock64); }
void gf_WriteSramBlock16() { fixed_block(kBlock16); }
void gf_WriteDemoInputsToSram() { fixed_block(kDemoInputs); }
void gf_WriteMostRecentFileToSram() { file_routine(kWriteFile); }
void gf_WriteMostRecentFileBackupToSram() { file_routine(kWriteBackup); }
void gf_ReadMostRecentFileToEwram() { file_routine(kReadFile); }
void gf_EraseSram() { erase_routine(kErase); }
void gf_EraseSram_Unused() { erase_routine(kEraseUnused); }

void gf_WriteSramBlock64ByIndex() {
    const uint32_t label = enter(kWriteSramBlock64ByIndex, kBlock64ByIndexResume);
    if (label == kResumeMod) return;
    if (label == 1) return return_through_r0();
    push(kLr);
    const uint32_t index = (reg(0) << 24) >> 22;  // low 8 bits, times 4
    reg(0) = load32(pool_word(0x08000E0C) + index);
    reg(1) = load32(pool_word(0x08000E10) + index);
    reg(2) = 64;
    cost(4);
    if (!call(kWriteSramWithVerify, kBlock64ByIndexResume[0].address)) return;
    return_through_r0();
}

void gf_ReadAllFilesToEwram() {
    const uint32_t label = enter(kReadAllFilesToEwram, kReadAllFilesResume);
    if (label == kResumeMod) return;
    if (label == 1) return return_through_r0();
    push(kLr);
    reg(0) = pool_word(0x08000D74);
    reg(1) = pool_word(0x08000D78);
    reg(2) = 252u << 7;  // 0x7E00: seven files
    cost(2);
    if (!call(kReadSram, kReadAllFilesResume[0].address)) return;
    return_through_r0();
}

void gf_ReadSramHeaderToEwram() {
    const uint32_t label = enter(kReadSramHeaderToEwram, kReadHeaderResume);
    if (label == kResumeMod) return;
    if (label == 1) return header_second_read();
    if (label == 2) return return_through_r0();
    push(kLr);
    reg(0) = kSaveStart;
    reg(1) = pool_word(0x08000DC8);
    reg(2) = 128u * 2;
    cost(3);
    if (!call(kReadSram, kReadHeaderFirstReturn)) return;
    header_second_read();
}

void gf_WriteSramHeaderBlocks() {
    const uint32_t label = enter(kWriteSramHeaderBlocks, kHeaderBlocksResume);
    if (label == kResumeMod) return;
    if (label == 1) return header_second_write();
    if (label == 2) {
        pop(kR4);
        return return_through_r0();
    }
    push(kR4 | kLr);
    reg(4) = pool_word(0x08000CC4);
    reg(0) = reg(4);
    reg(1) = kSaveStart;
    reg(2) = 128;
    cost(3);
    if (!call(kWriteSramWithVerify, kHeaderFirstReturn)) return;
    header_second_write();
}

}  // namespace tovaquarn::game
