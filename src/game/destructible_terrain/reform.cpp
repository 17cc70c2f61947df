// Blocks that break and reform: the reform list's store and per-frame stages, the test for the
// player standing in a reforming block, the drawing of a broken block's stage (shared with the
// never-reform list) and the redraw of one list at room load.
#include "game/destructible_terrain/terrain_common.h"

namespace tovaquarn::game {

using namespace terrain;

namespace {

// The stage table of the drawing routine and its value rules.
constexpr uint32_t kStageTable = 0x0806B8E4;
constexpr uint32_t kRuleBreakFrame = 0x0806B91C, kRuleFixed1 = 0x0806B930, kRuleFixed2 = 0x0806B938,
                   kRuleFixed3 = 0x0806B940, kRuleFixed4 = 0x0806B948, kRuleFinal = 0x0806B950;
constexpr uint32_t kStages = 13, kGone = 7, kLastReform = 13, kReformed = 15, kBombChainType = 0x90;

uint32_t duration(uint32_t byte0) {
    return load8(pool_word(kDurationsWord) + (byte0 >> 4) * kStages + stage_of(byte0));
}

} // namespace

void gf_BlockStoreBrokenReformBlock() {
    switch (resume_case(kResumeStoreReformList, routine_entry(kBlockStoreBrokenReformBlock, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto cleared;
    case 2:
        goto stored;
    default:
        resume_unknown(kBlockStoreBrokenReformBlock);
        break;
    }
    // r4 = the record, r5 = its slot.
    push(kR4 | kR5 | kR6 | kLr);
    {
        const uint32_t type = reg(0) & 0xFF, column = reg(1) & 0xFFFF, row = reg(2) & 0xFFFF;
        const uint32_t delay = reg(3) & 0xFF;
        int32_t taken = -1, free_slot = -1;
        for (uint32_t slot = 0; slot < 32; ++slot) {
            const uint32_t record = kBrokenReformBlocks + 4 * slot;
            const uint32_t stage = stage_of(load8(record));
            const bool here = load8(record + 2) == column && load8(record + 3) == row;
            cost(8);
            if (here) {
                if (stage == kReformed) {
                    taken = static_cast<int32_t>(slot);
                    break;
                }
                if (stage == 0) continue;
                reg(0) = 0; // already broken
                goto done;
            }
            if (stage == 0 || stage == kReformed) free_slot = static_cast<int32_t>(slot);
        }
        if (taken < 0) {
            if (free_slot < 0) {
                reg(0) = 0;
                goto done;
            }
            taken = free_slot;
            store8(kBrokenReformBlocks + 4 * static_cast<uint32_t>(taken) + 2, column);
            store8(kBrokenReformBlocks + 4 * static_cast<uint32_t>(taken) + 3, row);
        }
        reg(5) = static_cast<uint32_t>(taken);
        reg(4) = kBrokenReformBlocks + 4 * reg(5);
        store8(reg(4) + 1, 0);
        store8(reg(4), (type * 16 + 1) & 0xFF);
        cost(8);
        if (delay != 0) {
            reg(0) = 1;
            goto done;
        }
        store8(reg(4), with_stage(load8(reg(4)), 2));
        reg(0) = row;
        reg(1) = column;
        if (!call(kTerBgClipClearClipAndBg1BlockValue, kResumeStoreReform[0])) return;
    }
cleared:
    reg(0) = reg(4);
    reg(1) = reg(5);
    if (!call(kBlockUpdateBrokenBlockAnimation, kResumeStoreReform[1])) return;
stored:
    reg(0) = 1;
done:
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

void gf_BlockUpdateBrokenBlocks() {
    uint32_t byte0 = 0, timer = 0, length = 0;
    switch (resume_case(kResumeUpdateBrokenList, routine_entry(kBlockUpdateBrokenBlocks, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_last_test;
    case 2:
        goto next;
    case 3:
        goto after_gone_test;
    case 4:
        goto advance;
    case 5:
        goto next;
    default:
        resume_unknown(kBlockUpdateBrokenBlocks);
        break;
    }
    // r4 = slot, r5 = its record.
    push(kR4 | kR5 | kR6 | kLr);
    reg(4) = 0;
    while (reg(4) < 32) {
        reg(5) = kBrokenReformBlocks + 4 * reg(4);
        byte0 = load8(reg(5));
        cost(6);
        if (stage_of(byte0) == 0 || stage_of(byte0) == kReformed) goto next;
        timer = (load8(reg(5) + 1) + 1) & 0xFF;
        store8(reg(5) + 1, timer);
        length = duration(byte0);
        cost(8);
        if (timer < length) goto next;
        store8(reg(5) + 1, 0);
        if (stage_of(byte0) >= kLastReform) {
            reg(0) = load8(reg(5) + 3);
            reg(1) = load8(reg(5) + 2);
            if (!call(kBlockCheckRavikInReformingBlock, kResumeUpdateBroken[0])) return;
            goto after_last_test;
        }
        if (stage_of(byte0) == kGone) {
            reg(0) = load8(reg(5) + 3);
            reg(1) = load8(reg(5) + 2);
            if (!call(kBlockCheckRavikInReformingBlock, kResumeUpdateBroken[2])) return;
            goto after_gone_test;
        }
        if (stage_of(byte0) == 1) {
            reg(0) = load8(reg(5) + 3);
            reg(1) = load8(reg(5) + 2);
            if (!call(kTerBgClipClearClipAndBg1BlockValue, kResumeUpdateBroken[3])) return;
        }
        goto advance;

    after_last_test:
        byte0 = load8(reg(5));
        cost(3);
        if (reg(0) != 0) {
            // The player stands in the block: it breaks again from stage 2, nothing drawn.
            store8(reg(5), with_stage(byte0, 2));
            goto next;
        }
        store8(reg(5), with_stage(byte0, kReformed));
        reg(0) = load16(pool_word(kReformValuesWord) + 2 * (byte0 >> 4));
        reg(1) = load8(reg(5) + 3);
        reg(2) = load8(reg(5) + 2);
        if (!call(kTerBgClipSetClipdataBlockValue, kResumeUpdateBroken[1])) return;
        goto next;

    after_gone_test:
        cost(2);
        if (reg(0) != 0) {
            store8(reg(5) + 1, duration(load8(reg(5))) >> 1);
            goto next;
        }
    advance:
        byte0 = load8(reg(5));
        store8(reg(5), with_stage(byte0, stage_of(byte0) + 1));
        reg(0) = reg(5);
        reg(1) = reg(4);
        cost(5);
        if (!call(kBlockUpdateBrokenBlockAnimation, kResumeUpdateBroken[4])) return;
    next:
        reg(4) += 1;
        cost(2);
    }
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

void gf_BlockCheckRavikInReformingBlock() {
    if (routine_entry(kBlockCheckRavikInReformingBlock, true) == kModPerformed) return;
    const uint32_t row = reg(0) & 0xFFFF, column = reg(1) & 0xFFFF;
    const uint32_t x = load16(kRavikData + kRavikX);
    const uint32_t y = load16(kRavikData + kRavikY);
    const uint32_t top = ((y + static_cast<uint32_t>(sext16(load16(kRavikData + kRavikTop)))) >> 6) & 0xFFFF;
    const uint32_t bottom =
        ((y + static_cast<uint32_t>(sext16(load16(kRavikData + kRavikBottom)))) >> 6) & 0xFFFF;
    cost(16);
    reg(0) = ((x >> 6) == column && top <= row && row <= bottom) ? 1 : 0;
    ret(lr(), true);
}

void gf_BlockUpdateBrokenBlockAnimation() {
    if (routine_entry(kBlockUpdateBrokenBlockAnimation, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    const uint32_t record = reg(0), slot = reg(1) & 0xFF;
    const uint32_t byte0 = load8(record);
    const uint32_t stage = stage_of(byte0);
    uint32_t value = 0;
    bool draw = true;
    cost(6);
    if (stage > kLastReform) {
        draw = false;
    } else {
        switch (table_word(kStageTable, stage) & ~1u) {
        case kRuleBreakFrame:
            value = load16(pool_word(kBreakFramesWord) + 2 * (byte0 >> 4));
            draw = value != 0;
            break;
        case kRuleFixed1:
            value = pool_word(kFixed1Word) & 0xFFFF;
            break;
        case kRuleFixed2:
            value = pool_word(kFixed2Word) & 0xFFFF;
            break;
        case kRuleFixed3:
            value = pool_word(kFixed3Word) & 0xFFFF;
            break;
        case kRuleFixed4:
            value = pool_word(kFixed4Word) & 0xFFFF;
            break;
        case kRuleFinal:
            if ((byte0 & 0xF0) == kBombChainType) {
                value = (load16(kBrokenBlockBg1Values + 2 * slot) + 1) & 0xFFFF;
                draw = value != 0;
            } else {
                value = 0x8000;
            }
            break;
        default: // any other point of the routine writes nothing
            draw = false;
            break;
        }
    }
    if (draw) {
        const uint32_t column = load8(record + 2), row = load8(record + 3);
        store16(bg1_element(row * load16(kBackgroundsData + kBg1Width) + column), value);
        const int32_t top = static_cast<int32_t>(load16(pool_word(kScrollYWord)) >> 6);
        const int32_t left = static_cast<int32_t>(load16(pool_word(kScrollXWord)) >> 6);
        const int32_t r = static_cast<int32_t>(row), c = static_cast<int32_t>(column);
        cost(14);
        if (r >= top - 4 && r <= top + 13 && c >= left - 4 && c <= left + 18) {
            const uint32_t screen = pool_word((column & 16) ? kScreenBlock2Word : kScreenBlock1Word);
            const uint32_t entry = screen + 2 * ((row & 15) * 64 + (column & 15) * 2);
            uint32_t source;
            if (value & 0x8000) {
                const uint32_t common = pool_word(kBrokenCommonTilemapWord);
                source = common + 8 * (value & pool_word(kBrokenCommonMaskWord));
            } else {
                source = load32(kTilemapAndClipPointers + kBlockTilemapField) + 8 * value;
            }
            const uint32_t top_left = load16(source), top_right = load16(source + 2);
            const uint32_t bottom_left = load16(source + 4), bottom_right = load16(source + 6);
            store16(entry, top_left);
            store16(entry + 2, top_right);
            store16(entry + 64, bottom_left);
            store16(entry + 66, bottom_right);
            cost(16);
        }
    }
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

void gf_BlockRedrawBrokenBlocks() {
    switch (resume_case(kResumeRedrawList, routine_entry(kBlockRedrawBrokenBlocks, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto next;
    default:
        resume_unknown(kBlockRedrawBrokenBlocks);
        break;
    }
    // r4 = slot, r5 = the list.
    push(kR4 | kR5 | kLr);
    reg(5) = pool_word(kRedrawListWord);
    reg(4) = 0;
    while (reg(4) < 32) {
        {
            const uint32_t stage = stage_of(load8(reg(5) + 4 * reg(4)));
            cost(5);
            if (stage == 0 || stage == kReformed) goto next;
        }
        reg(0) = reg(5) + 4 * reg(4);
        reg(1) = reg(4);
        if (!call(kBlockUpdateBrokenBlockAnimation, kResumeRedraw[0])) return;
    next:
        reg(4) += 1;
    }
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
