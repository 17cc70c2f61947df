// The stepped rebuild of the background-1 tilemap: saves the tilemap, redraws the destructible
// blocks of a 12 × 17 block window around the view one row per call, and restores the saved copy.
#include "game/collision/collision_common.h"

namespace tovaquarn::game {

using namespace collision;

namespace {

constexpr uint32_t kStateWord = 0x0806898C, kTilemapWord = 0x080689E4, kSavedWord = 0x080689E8;
constexpr uint32_t kViewYWord = 0x08068A48, kViewXWord = 0x08068A4C;
constexpr uint32_t kValue22Word = 0x08068A58, kValue26Word = 0x08068A64, kValue25Word = 0x08068A70,
                   kValue33Word = 0x08068A7C, kValue34Word = 0x08068A88, kValue16Word = 0x08068AB0,
                   kValue23Word = 0x08068AE8;
constexpr uint32_t kSize = 0x1000, kChannel = 3, kUnitBits = 16;
constexpr uint32_t kRows = 12, kColumns = 17;
constexpr uint32_t kIdle = 0, kStart = 1, kRewriting = 2, kRestore = 128;
constexpr uint32_t kNoValue = 0xFFFFFFFF;

// The value drawn for behaviour `b`, or kNoValue.
uint32_t drawn_value(uint32_t b) {
    if (b >= 16 && b <= 21) return pool_word(kValue16Word) & 0xFFFF;
    switch (b) {
    case 22:
        return pool_word(kValue22Word) & 0xFFFF;
    case 23:
    case 24:
        return pool_word(kValue23Word) & 0xFFFF;
    case 25:
        return pool_word(kValue25Word) & 0xFFFF;
    case 26:
        return pool_word(kValue26Word) & 0xFFFF;
    case 33:
        return pool_word(kValue33Word) & 0xFFFF;
    case 34:
        return pool_word(kValue34Word) & 0xFFFF;
    case 35:
        return 0x8000;
    default:
        return kNoValue;
    }
}

// gf_DmaTransfer(3, source, destination, 0x1000, 16): the unit width is the stacked argument.
bool copy_tilemap(uint32_t source, uint32_t destination, uint32_t return_address) {
    store32(sp(), kUnitBits);
    reg(0) = kChannel;
    reg(1) = source;
    reg(2) = destination;
    reg(3) = kSize;
    return call(kColDmaTransfer, return_address);
}

} // namespace

void gf_TilemapRebuildStep() {
    switch (resume_case(kResumeRebuildStepList, routine_entry(kTilemapRebuildStep, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_save;
    case 2:
        goto after_row;
    case 3:
        goto after_restore;
    default:
        resume_unknown(kTilemapRebuildStep);
        break;
    }
    // r4 = the state record; one stacked word for the DMA's unit width.
    push(kR4 | kLr);
    sp() -= 4;
    reg(4) = pool_word(kStateWord);
    cost(3);
    if (load8(reg(4)) == kIdle) goto done;
    if (load8(reg(4)) == kStart) {
        if (!copy_tilemap(pool_word(kTilemapWord), pool_word(kSavedWord), kResumeRebuildStep[0])) return;
    after_save:
        store8(reg(4) + 1, 0);
        store8(reg(4), kRewriting);
    }
    if (load8(reg(4)) == kRewriting) {
        if (!call(kTilemapRebuildRow, kResumeRebuildStep[1])) return;
    after_row:
        if (reg(0) != 0) store8(reg(4), load8(reg(4)) + 1);
    }
    if (load8(reg(4)) == kRestore) {
        if (!copy_tilemap(pool_word(kSavedWord), pool_word(kTilemapWord), kResumeRebuildStep[2])) return;
    after_restore:
        store8(reg(4), 0);
        store8(reg(4) + 1, 0);
    }
done:
    sp() += 4;
    pop(kR4);
    ret(pop(kPc), false);
}

void gf_TilemapRebuildRow() {
    switch (resume_case(kResumeRebuildRowList, routine_entry(kTilemapRebuildRow, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto next_column;
    default:
        resume_unknown(kTilemapRebuildRow);
        break;
    }
    // r4 = row, r5 = column, r6 = columns left, r7 = the state record.
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    reg(7) = pool_word(kStateWord);
    cost(3);
    if (load8(reg(7) + 1) == kRows) {
        reg(0) = 1;
        pop(kR4 | kR5 | kR6 | kR7);
        return ret(pop(kPc), false);
    }
    reg(4) = (load16(pool_word(kViewYWord)) >> 6) - 1 + load8(reg(7) + 1);
    reg(5) = (load16(pool_word(kViewXWord)) >> 6) - 1;
    for (reg(6) = kColumns; reg(6) != 0; reg(6) -= 1) {
        // A window block outside the map (row or column -1, or past the last) has no value: skipped.
        if (reg(4) < clip_height() && reg(5) < clip_width()) {
            const uint32_t value = clip_value(reg(4), reg(5));
            cost(6);
            if (!(value & 0x8000)) {
                const uint32_t b = load16(load32(kTilemapAndClipPointers + kClipBehaviorsField) + 2 * value);
                const uint32_t drawn = drawn_value(b);
                if (drawn != kNoValue) {
                    reg(0) = drawn;
                    reg(1) = reg(4) & 0xFFFF;
                    reg(2) = reg(5) & 0xFFFF;
                    if (!call(kBgClipSetBg1TilemapValue, kResumeRebuildRow[0])) return;
                }
            }
        }
    next_column:
        reg(5) += 1;
    }
    store8(reg(7) + 1, load8(reg(7) + 1) + 1);
    reg(0) = 0;
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
