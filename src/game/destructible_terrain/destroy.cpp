// Destroying blocks for good (single, square and bomb-chain blocks, by the block type's destroy
// kind) and revealing hidden blocks under the reveal shot or a power bomb of owner 0.
#include "game/destructible_terrain/terrain_common.h"

namespace tovaquarn::game {

using namespace terrain;

namespace {

// The destroy branch table inside gf_BlockDestroyNonReformBlock and its continuation points.
constexpr uint32_t kDestroyBranchTable = 0x0806AF08;
constexpr uint32_t kStoreStep = 0x0806AF1C, kCallStep = 0x0806AF2A;
constexpr uint32_t kMaxDestroyKind = 4;
constexpr uint32_t kActionRevealShot = 7, kOwnerByte = 0x11, kRevealedStage = 15;

// Broken-block type (byte 2 of the block-type entry) of the record's block type.
uint32_t broken_type(uint32_t types_word, uint32_t record) {
    return load8(pool_word(types_word) + 4 * load8(record + kRecBlockType) + 2);
}

// Empties the clipdata of the record's block and hands it to the never-reform list with `type`.
bool destroy_one(uint32_t record, uint32_t type, uint32_t return_address) {
    const uint32_t column = load16(record + kRecColumn), row = load16(record + kRecRow);
    store16(clip_element(clip_index(column, row)), 0);
    reg(0) = column;
    reg(1) = row;
    reg(2) = type;
    cost(10);
    return call(kBlockStoreBrokenNonReformBlock, return_address);
}

} // namespace

void gf_BlockDestroyNonReformBlock() {
    uint32_t target = 0;
    switch (resume_case(kResumeDestroyNonReformList, routine_entry(kBlockDestroyNonReformBlock, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_store;
    case 2:
        goto destroyed;
    default:
        resume_unknown(kBlockDestroyNonReformBlock);
        break;
    }
    // r4 = the record, r5 = destroy kind.
    push(kR4 | kR5 | kLr);
    reg(4) = reg(0);
    reg(5) = load8(pool_word(kNonReformTypesWord) + 4 * load8(reg(4) + kRecBlockType) + 1);
    cost(8);
    if (reg(5) > kMaxDestroyKind) goto refused;
    target = table_word(kDestroyBranchTable, reg(5)) & ~1u;
    if (target == kCallStep) goto call_step;
    if (target != kStoreStep) goto refused; // the refusal, or a word naming no step
    reg(0) = load16(reg(4) + kRecColumn);
    reg(1) = load16(reg(4) + kRecRow);
    if (!call(kBlockStoreSingleNeverReformBlock, kResumeDestroyNonReform[0])) return;
after_store:
    cost(2);
    if (reg(0) != 0) goto refused;
call_step:
    reg(0) = reg(4);
    reg(1) = table_word(pool_word(kDestroyRoutinesWord), reg(5));
    cost(5);
    if (!call(kTerCallViaR1, kResumeDestroyNonReform[1])) return;
destroyed:
    reg(0) = 1;
    goto done;
refused:
    reg(0) = 0;
done:
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

void gf_BlockDestroySingleBreakableBlock() {
    switch (resume_case(kResumeDestroySingleList, routine_entry(kBlockDestroySingleBreakableBlock, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto done;
    default:
        resume_unknown(kBlockDestroySingleBreakableBlock);
        break;
    }
    push(kR4 | kLr);
    reg(4) = reg(0);
    if (!destroy_one(reg(4), broken_type(kSingleTypesWord, reg(4)), kResumeDestroySingle[0])) return;
done:
    pop(kR4);
    ret(pop(kPc), false);
}

void gf_BlockDestroySquareBlock() {
    switch (resume_case(kResumeDestroySquareList, routine_entry(kBlockDestroySquareBlock, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto second;
    case 2:
        goto third;
    case 3:
        goto fourth;
    case 4:
        goto done;
    default:
        resume_unknown(kBlockDestroySquareBlock);
        break;
    }
    // r4 = the record, r5 = broken-block type (read once). Order: (c, r), (c+1, r+1), (c+1, r), (c, r+1).
    push(kR4 | kR5 | kLr);
    reg(4) = reg(0);
    reg(5) = broken_type(kSquareTypesWord, reg(4));
    if (!destroy_one(reg(4), reg(5), kResumeDestroySquare[0])) return;
second:
    store16(reg(4) + kRecColumn, load16(reg(4) + kRecColumn) + 1);
    store16(reg(4) + kRecRow, load16(reg(4) + kRecRow) + 1);
    if (!destroy_one(reg(4), reg(5), kResumeDestroySquare[1])) return;
third:
    store16(reg(4) + kRecRow, load16(reg(4) + kRecRow) - 1);
    if (!destroy_one(reg(4), reg(5), kResumeDestroySquare[2])) return;
fourth:
    store16(reg(4) + kRecColumn, load16(reg(4) + kRecColumn) - 1);
    store16(reg(4) + kRecRow, load16(reg(4) + kRecRow) + 1);
    if (!destroy_one(reg(4), reg(5), kResumeDestroySquare[3])) return;
done:
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

void gf_BlockDestroyBombChainBlock() {
    switch (resume_case(kResumeDestroyBombChainList, routine_entry(kBlockDestroyBombChainBlock, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto stored;
    default:
        resume_unknown(kBlockDestroyBombChainBlock);
        break;
    }
    // r4 = the record, r5 = the block's background 1 value before the first breaking frame.
    push(kR4 | kR5 | kLr);
    reg(4) = reg(0);
    {
        const uint32_t column = load16(reg(4) + kRecColumn), row = load16(reg(4) + kRecRow);
        reg(5) = load16(bg1_element(row * load16(kBackgroundsData + kBg1Width) + column));
        cost(6);
    }
    if (!destroy_one(reg(4), broken_type(kBombChainTypesWord, reg(4)), kResumeDestroyBombChain[0])) return;
stored: {
    const uint32_t slot = reg(0);
    store16(kBrokenBlockBg1Values + 2 * slot, reg(5));
    const uint32_t byte0 = load8(kBrokenNonReformBlocks + 4 * slot);
    store8(kBrokenNonReformBlocks + 4 * slot, 0x90 | (byte0 & 0x0F));
    cost(8);
}
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

void gf_BlockCheckRevealOrDestroyNonBombBlock() {
    switch (resume_case(kResumeRevealList, routine_entry(kBlockCheckRevealOrDestroyNonBombBlock, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_store;
    case 2:
        goto after_bg1;
    case 3:
        goto no;
    default:
        resume_unknown(kBlockCheckRevealOrDestroyNonBombBlock);
        break;
    }
    // r4 = the record, r5 = revealed value.
    push(kR4 | kR5 | kR6 | kLr);
    reg(4) = reg(0);
    {
        const uint32_t type = broken_type(kRevealTypesWord, reg(4));
        const uint32_t breaking = load16(pool_word(kBreakingActionWord) + 2 * type);
        cost(8);
        if (breaking == 0) goto no;
        const uint32_t action = load8(kCurrentClipdataAffectingAction);
        if (action == breaking) {
            reg(0) = 1;
            goto done;
        }
        const bool reveal = action == kActionRevealShot ||
                            (action == kActionPowerBomb && load8(kCurrentPowerBomb + kOwnerByte) == 0);
        cost(6);
        if (!reveal) goto no;
        reg(5) = load16(pool_word(kRevealedValueWord) + 2 * type);
        if (load16(reg(4) + kRecCommonValue) == reg(5)) goto no;
        reg(0) = type;
        reg(1) = load16(reg(4) + kRecColumn);
        reg(2) = load16(reg(4) + kRecRow);
        cost(6);
        if (!call(kBlockStoreRevealedBlock, kResumeReveal[0])) return;
    }
after_store:
    cost(2);
    if (reg(0) == 0) goto no;
    reg(0) = reg(5);
    reg(1) = load16(reg(4) + kRecRow);
    reg(2) = load16(reg(4) + kRecColumn);
    if (!call(kTerBgClipSetBg1BlockValueCommon, kResumeReveal[1])) return;
after_bg1:
    reg(0) = reg(5);
    reg(1) = load16(reg(4) + kRecRow);
    reg(2) = load16(reg(4) + kRecColumn);
    if (!call(kTerBgClipSetClipdataBlockValue, kResumeReveal[2])) return;
no:
    reg(0) = 0;
done:
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

void gf_BlockStoreRevealedBlock() {
    if (routine_entry(kBlockStoreRevealedBlock, true) == kModPerformed) return;
    const uint32_t type = reg(0) & 0xFF, column = reg(1) & 0xFFFF, row = reg(2) & 0xFFFF;
    int32_t chosen = -1, candidate = -1;
    for (uint32_t slot = 0; slot < 32; ++slot) {
        const uint32_t record = kBrokenReformBlocks + 4 * slot;
        const uint32_t stage = stage_of(load8(record));
        const bool here = load8(record + 2) == column && load8(record + 3) == row;
        cost(8);
        if (here) {
            if (stage == kRevealedStage) {
                chosen = static_cast<int32_t>(slot);
                break;
            }
            if (stage == 0) continue;
            reg(0) = 0;
            ret(lr(), true);
            return;
        }
        if (stage == 0 || stage == kRevealedStage) candidate = static_cast<int32_t>(slot);
    }
    if (chosen < 0) {
        if (candidate < 0) {
            reg(0) = 0;
            ret(lr(), true);
            return;
        }
        chosen = candidate;
        const uint32_t record = kBrokenReformBlocks + 4 * static_cast<uint32_t>(chosen);
        store8(record + 2, column);
        store8(record + 3, row);
    }
    const uint32_t record = kBrokenReformBlocks + 4 * static_cast<uint32_t>(chosen);
    store8(record + 1, 0);
    store8(record, ((type << 4) | kRevealedStage) & 0xFF);
    cost(6);
    reg(0) = 1;
    ret(lr(), true);
}

} // namespace tovaquarn::game
