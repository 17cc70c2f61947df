// Bomb chains: claiming a chain record, advancing one chain per frame outward from its origin, and
// the chain action applied where a direction of a chain ended.
#include "game/destructible_terrain/terrain_common.h"

namespace tovaquarn::game {

using namespace terrain;

namespace {

constexpr uint32_t kStartTypesWord = 0x0806BC5C, kUpdateTypesWord = 0x0806BCF0, kFreeTypesWord = 0x0806BF10;
constexpr uint32_t kNeighboursWord = 0x0806BFC0;
constexpr uint32_t kMinus = 0x40, kPlus = 0x80;
constexpr uint32_t kChainSound = 0x128;
constexpr uint32_t kMargin = 2;
// Offsets of the update's block record in its frame.
constexpr uint32_t kDistance = 0, kOriginColumn = 1, kOriginRow = 2, kFlags = 3;

// Behaviour of the block at (column, row) of the clipdata map.
uint32_t behaviour_at(uint32_t column, uint32_t row) {
    return room_behaviour(load16(clip_element(clip_index(column, row))));
}

void clear_flag(uint32_t chain, uint32_t bit) {
    store8(chain + kFlags, load8(chain + kFlags) & ~bit);
}

// The chain action at (column, row) when the block lies in the map and is not empty. False when the
// call unwound.
bool apply_chain_action(uint32_t column, uint32_t row, uint32_t return_address) {
    cost(6);
    if (column >= clip_width() || row >= clip_height()) return true; // outside the map: skipped
    const uint32_t value = load16(clip_element(clip_index(column, row)));
    if (value == 0) return true;
    reg(0) = row;
    reg(1) = column;
    reg(2) = value;
    return call(kBlockApplyClipdataAction, return_address);
}

// The chain action at neighbour `pair` (0 or 1) of the sub-chain neighbour table's entry for the
// direction in r4, around (r5, r6).
bool apply_neighbour(uint32_t pair, uint32_t return_address) {
    const uint32_t offsets = pool_word(kNeighboursWord) + 4 * reg(4) + 2 * pair;
    const int32_t dx = static_cast<int8_t>(load8(offsets));
    const int32_t dy = static_cast<int8_t>(load8(offsets + 1));
    const uint32_t column = (reg(5) + static_cast<uint32_t>(dx)) & 0xFFFF;
    const uint32_t row = (reg(6) + static_cast<uint32_t>(dy)) & 0xFFFF;
    return apply_chain_action(column, row, return_address);
}

} // namespace

void gf_BlockStartBombChain() {
    if (routine_entry(kBlockStartBombChain, true) == kModPerformed) return;
    const uint32_t type = reg(0) & 0xFF, column = reg(1) & 0xFFFF, row = reg(2) & 0xFFFF;
    reg(0) = 0;
    for (int32_t slot = 3; slot >= 0; --slot) {
        const uint32_t chain = kBombChains + 4 * static_cast<uint32_t>(slot);
        cost(4);
        if (load8(chain + kDistance) != 0) continue;
        store8(chain + kDistance, 1);
        store8(chain + kOriginColumn, column);
        store8(chain + kOriginRow, row);
        store8(chain + kFlags, (load8(chain + kFlags) & 0x38) | kMinus | kPlus | (type & 7));
        const uint32_t mask = load8(pool_word(kStartTypesWord) + 4 * type);
        store8(kActiveBombChainTypes, load8(kActiveBombChainTypes) | mask);
        cost(12);
        reg(0) = 1;
        break;
    }
    ret(lr(), true);
}

void gf_BlockUpdateBombChains() {
    uint32_t type = 0, behaviour = 0, distance = 0, moving = 0;
    switch (resume_case(kResumeChainsList, routine_entry(kBlockUpdateBombChains, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        reg(5) = 1;
        goto plus;
    case 2:
        goto plus;
    case 3:
        reg(5) = 1;
        goto tail;
    case 4:
        goto tail;
    case 5:
        goto done;
    default:
        resume_unknown(kBlockUpdateBombChains);
        break;
    }
    // r4 = the chain record, r5 = destroyed flag; the block record lives in this frame.
    push(kR4 | kR5 | kR6 | kLr);
    sp() -= kRecordFrame;
    reg(4) = kBombChains + 4 * (load8(kFrameCounter8Bit) & 3);
    cost(5);
    if (load8(reg(4) + kDistance) == 0) goto done;
    type = load8(reg(4) + kFlags) & 7;
    behaviour = load16(pool_word(kUpdateTypesWord) + 4 * type + 2);
    store16(sp() + kRecBehaviour, behaviour);
    store16(sp() + kRecCommonValue, 0);
    store8(sp() + kRecBlockType, (behaviour & 0xFF) - 16);
    reg(5) = 0;
    distance = load8(reg(4) + kDistance);
    cost(12);
    if (type <= 3)
        store16(sp() + kRecColumn, load8(reg(4) + kOriginColumn));
    else
        store16(sp() + kRecRow, load8(reg(4) + kOriginRow));
    if (load8(reg(4) + kFlags) & kMinus) {
        const uint32_t origin = load8(reg(4) + (type <= 3 ? kOriginRow : kOriginColumn));
        moving = (origin - distance) & 0xFFFF;
        const uint32_t column = type <= 3 ? load16(sp() + kRecColumn) : moving;
        const uint32_t row = type <= 3 ? moving : load16(sp() + kRecRow);
        cost(8);
        if (sext16(moving) < static_cast<int32_t>(kMargin)) {
            clear_flag(reg(4), kMinus);
        } else if (behaviour_at(column, row) == behaviour) {
            store16(sp() + (type <= 3 ? kRecRow : kRecColumn), moving);
            reg(0) = sp();
            if (!call(kBlockDestroyNonReformBlock, kResumeChains[0])) return;
            reg(5) = 1;
        } else {
            clear_flag(reg(4), kMinus);
            reg(0) = type <= 3 ? 0 : 2;
            reg(1) = column & 0xFF;
            reg(2) = row & 0xFF;
            if (!call(kBlockCheckStartNewSubBombChain, kResumeChains[1])) return;
        }
    }
plus:
    type = load8(reg(4) + kFlags) & 7;
    behaviour = load16(sp() + kRecBehaviour);
    distance = load8(reg(4) + kDistance);
    cost(6);
    if (load8(reg(4) + kFlags) & kPlus) {
        const uint32_t origin = load8(reg(4) + (type <= 3 ? kOriginRow : kOriginColumn));
        const uint32_t limit = type <= 3 ? clip_height() : clip_width();
        moving = (origin + distance) & 0xFFFF;
        const uint32_t column = type <= 3 ? load16(sp() + kRecColumn) : moving;
        const uint32_t row = type <= 3 ? moving : load16(sp() + kRecRow);
        cost(8);
        if (static_cast<int32_t>(moving) >= static_cast<int32_t>(limit) - static_cast<int32_t>(kMargin)) {
            clear_flag(reg(4), kPlus);
        } else if (behaviour_at(column, row) == behaviour) {
            store16(sp() + (type <= 3 ? kRecRow : kRecColumn), moving);
            reg(0) = sp();
            if (!call(kBlockDestroyNonReformBlock, kResumeChains[2])) return;
            reg(5) = 1;
        } else {
            clear_flag(reg(4), kPlus);
            reg(0) = type <= 3 ? 1 : 3;
            reg(1) = column & 0xFF;
            reg(2) = row & 0xFF;
            if (!call(kBlockCheckStartNewSubBombChain, kResumeChains[3])) return;
        }
    }
tail:
    type = load8(reg(4) + kFlags) & 7;
    cost(5);
    if (load8(reg(4) + kFlags) & (kMinus | kPlus)) {
        store8(reg(4) + kDistance, load8(reg(4) + kDistance) + 1);
    } else {
        store8(reg(4) + kDistance, 0);
        const uint32_t mask = load8(pool_word(kFreeTypesWord) + 4 * type);
        store8(kActiveBombChainTypes, load8(kActiveBombChainTypes) & ~mask);
        cost(6);
    }
    if (reg(5) != 0) {
        reg(0) = kChainSound;
        if (!call(kTerSoundPlayNotAlreadyPlaying, kResumeChains[4])) return;
    }
done:
    sp() += kRecordFrame;
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

void gf_BlockCheckStartNewSubBombChain() {
    switch (resume_case(kResumeSubChainList, routine_entry(kBlockCheckStartNewSubBombChain, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto first_neighbour;
    case 2:
        goto second_neighbour;
    case 3:
        goto done;
    default:
        resume_unknown(kBlockCheckStartNewSubBombChain);
        break;
    }
    // r4 = direction, r5 = column, r6 = row.
    push(kR4 | kR5 | kR6 | kLr);
    reg(4) = reg(0) & 0xFF;
    reg(5) = reg(1) & 0xFF;
    reg(6) = reg(2) & 0xFF;
    store8(kCurrentClipdataAffectingAction, kActionBombChain);
    if (!apply_chain_action(reg(5), reg(6), kResumeSubChain[0])) return;
first_neighbour:
    if (!apply_neighbour(0, kResumeSubChain[1])) return;
second_neighbour:
    if (!apply_neighbour(1, kResumeSubChain[2])) return;
done:
    store8(kCurrentClipdataAffectingAction, 0);
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
