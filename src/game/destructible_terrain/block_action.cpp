// Block actions: the entry that builds the record of the block under a pending action and picks
// the action's case, and the block rules that turn the block's behaviour into a block type and
// apply the cartridge's block-type table to it.
#include "game/destructible_terrain/terrain_common.h"

namespace tovaquarn::game {

using namespace terrain;

namespace {

// Cartridge words of the action routine.
constexpr uint32_t kCommonBehaviourWord = 0x0806B458, kCommonMaskWord = 0x0806B45C, kActionJumpWord = 0x0806B494,
                   kSpeedBoosterSoundWord = 0x0806B4F8, kMakeSolidValueWord = 0x0806B55C,
                   kGrowthSolidValueWord = 0x0806B584;
// Case bodies of the action routine that its jump table may name.
constexpr uint32_t kBodyHatch = 0x0806B4CC, kBodyRules = 0x0806B4DC, kBodySpeedBooster = 0x0806B4E8,
                   kBodyVortex = 0x0806B4FC, kBodyChain = 0x0806B50C, kBodyRemoveSolid = 0x0806B522,
                   kBodyMakeSolid = 0x0806B53E, kBodyGrowthSolid = 0x0806B560;
constexpr uint32_t kSoundVortex = 0x12A, kSoundChain = 0x128;

// Cartridge words of the block rules.
constexpr uint32_t kRulesJumpWord = 0x0806AD34, kTypesLimitedWord = 0x0806AD00, kTypesChainWord = 0x0806AD30,
                   kTypesOutcomeWord = 0x0806AE40, kFlagsBreakWord = 0x0806ADEC, kFlagsChainWord = 0x0806AEA0,
                   kFlagsTankWord = 0x0806AED8, kChainTypesWord = 0x0806AEAC;
// Pre-step bodies of the block rules that its jump table may name.
constexpr uint32_t kPreTopRight = 0x0806ADC4, kPreBottomRight = 0x0806ADCC, kPreBottomLeft = 0x0806ADD2,
                   kPreFlagged = 0x0806ADDA, kPreHidden = 0x0806ADF0, kPreRevealOnly = 0x0806ADFA,
                   kPreChainFirst = 0x0806AE02, kPreChainLast = 0x0806AE1E, kPreNone = 0x0806AE20;
constexpr uint32_t kTypeCount = 37;

} // namespace

void gf_BlockApplyClipdataAction() {
    uint32_t action = 0, body = 0;
    switch (resume_case(kResumeApplyList, routine_entry(kBlockApplyClipdataAction, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_hatch;
    case 2:
        goto after_rules;
    case 3:
        goto after_speed_rules;
    case 4:
        goto exit;
    case 5:
        goto after_vortex_rules;
    case 6:
        goto exit;
    case 7:
        goto after_chain_rules;
    case 8:
        goto exit;
    case 9:
        goto after_remove_list;
    case 10:
        goto after_remove_bg1;
    case 11:
        goto exit;
    case 12:
        goto after_make_list;
    case 13:
        goto exit;
    case 14:
        goto after_growth_list;
    case 15:
        goto exit;
    default:
        resume_unknown(kBlockApplyClipdataAction);
        break;
    }
    // r4 = result; the block record lives in this frame.
    push(kR4 | kR5 | kLr);
    sp() -= kRecordFrame;
    {
        const uint32_t row = reg(0) & 0xFFFF, column = reg(1) & 0xFFFF, value = reg(2) & 0xFFFF;
        store16(sp() + kRecColumn, column);
        store16(sp() + kRecRow, row);
        uint32_t behaviour;
        if (value & 0x8000) {
            store16(sp() + kRecCommonValue, value);
            const uint32_t table = pool_word(kCommonBehaviourWord);
            behaviour = load16(table + 2 * (value & pool_word(kCommonMaskWord)));
        } else {
            store16(sp() + kRecCommonValue, 0);
            behaviour = room_behaviour(value);
        }
        store16(sp() + kRecBehaviour, behaviour);
        cost(14);
    }
    reg(4) = 0;
    action = load8(kCurrentClipdataAffectingAction);
    cost(4);
    if (action == 0 || action > 13) goto exit;
    body = table_word(pool_word(kActionJumpWord), action - 1) & ~1u;
    cost(4);
    switch (body) {
    case kBodyHatch:
        reg(0) = load16(sp() + kRecColumn);
        reg(1) = load16(sp() + kRecRow);
        if (!call(kTerBgClipCheckProjectileHitHatch, kResumeApply[0])) return;
        goto after_hatch;
    case kBodyRules:
        goto rules;
    case kBodySpeedBooster:
        reg(0) = sp();
        if (!call(kBlockCheckClipdataAction, kResumeApply[2])) return;
        goto after_speed_rules;
    case kBodyVortex:
        reg(0) = sp();
        if (!call(kBlockCheckClipdataAction, kResumeApply[4])) return;
        goto after_vortex_rules;
    case kBodyChain:
        reg(0) = sp();
        if (!call(kBlockCheckClipdataAction, kResumeApply[6])) return;
        goto after_chain_rules;
    case kBodyRemoveSolid:
        reg(0) = 0;
        reg(1) = load16(sp() + kRecColumn);
        reg(2) = load16(sp() + kRecRow);
        if (!call(kBlockUpdateMakeSolidBlock, kResumeApply[8])) return;
        goto after_remove_list;
    case kBodyMakeSolid:
        reg(0) = 1;
        reg(1) = load16(sp() + kRecColumn);
        reg(2) = load16(sp() + kRecRow);
        if (!call(kBlockUpdateMakeSolidBlock, kResumeApply[11])) return;
        goto after_make_list;
    case kBodyGrowthSolid:
        reg(0) = 1;
        reg(1) = load16(sp() + kRecColumn);
        reg(2) = load16(sp() + kRecRow);
        if (!call(kBlockUpdateMakeSolidBlock, kResumeApply[13])) return;
        goto after_growth_list;
    default:
        // The exit, or a table word that names no case body: result 0.
        goto exit;
    }

after_hatch:
    cost(2);
    if (reg(0) != 0) {
        reg(4) = 1;
        goto exit;
    }
rules:
    reg(0) = sp();
    if (!call(kBlockCheckClipdataAction, kResumeApply[1])) return;
after_rules:
    reg(4) = reg(0) != 0 ? 1 : 0;
    cost(2);
    goto exit;

after_speed_rules:
    cost(2);
    if (reg(0) == 0) goto exit;
    reg(4) = 1;
    reg(0) = pool_word(kSpeedBoosterSoundWord);
    if (!call(kTerSoundPlayNotAlreadyPlaying, kResumeApply[3])) return;
    goto exit;
after_vortex_rules:
    cost(2);
    if (reg(0) == 0) goto exit;
    reg(4) = 1;
    reg(0) = kSoundVortex;
    if (!call(kTerSoundPlayNotAlreadyPlaying, kResumeApply[5])) return;
    goto exit;
after_chain_rules:
    cost(2);
    if (reg(0) == 0) goto exit;
    reg(4) = 1;
    reg(0) = kSoundChain;
    if (!call(kTerSoundPlayNotAlreadyPlaying, kResumeApply[7])) return;
    goto exit;

after_remove_list:
    // A block the make-solid list did not hold loses its background 1 value too.
    cost(2);
    if (reg(0) == 0) {
        reg(0) = 0;
        reg(1) = load16(sp() + kRecRow);
        reg(2) = load16(sp() + kRecColumn);
        if (!call(kTerBgClipSetBg1BlockValue, kResumeApply[9])) return;
    }
after_remove_bg1:
    reg(0) = 0;
    reg(1) = load16(sp() + kRecRow);
    reg(2) = load16(sp() + kRecColumn);
    if (!call(kTerBgClipSetClipdataBlockValue, kResumeApply[10])) return;
    goto exit;

after_make_list:
    reg(4) = reg(0);
    cost(2);
    if (reg(0) == 0) goto exit;
    reg(0) = pool_word(kMakeSolidValueWord);
    reg(1) = load16(sp() + kRecRow);
    reg(2) = load16(sp() + kRecColumn);
    if (!call(kTerBgClipSetClipdataBlockValue, kResumeApply[12])) return;
    goto exit;
after_growth_list:
    reg(4) = reg(0);
    cost(2);
    if (reg(0) == 0) goto exit;
    reg(0) = pool_word(kGrowthSolidValueWord);
    reg(1) = load16(sp() + kRecRow);
    reg(2) = load16(sp() + kRecColumn);
    if (!call(kTerBgClipSetClipdataBlockValue, kResumeApply[14])) return;
    goto exit;

exit:
    reg(0) = reg(4);
    sp() += kRecordFrame;
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

void gf_BlockCheckClipdataAction() {
    uint32_t type = 0, action = 0, body = 0, entry = 0, outcome = 0;
    switch (resume_case(kResumeCheckList, routine_entry(kBlockCheckClipdataAction, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_hidden;
    case 2:
        goto fail;
    case 3:
    case 4:
    case 5:
    case 7:
        goto result;
    case 6:
        goto after_chain_start;
    default:
        resume_unknown(kBlockCheckClipdataAction);
        break;
    }
    // r4 = the record, r5 = chain type.
    push(kR4 | kR5 | kR6 | kLr);
    reg(4) = reg(0);
    reg(5) = 0;
    cost(4);
    {
        const uint32_t behaviour = load16(reg(4) + kRecBehaviour);
        if (((behaviour - 16) & 0xFFFF) > kTypeCount - 1) goto fail;
        type = (behaviour - 16) & 0xFF;
        store8(reg(4) + kRecBlockType, type);
    }
    action = load8(kCurrentClipdataAffectingAction);
    cost(6);
    if (action == kActionSpeedBoosterLimited) {
        if ((load8(pool_word(kTypesLimitedWord) + 4 * type + 3) & 0x0F) == 0) goto fail;
        store8(kCurrentClipdataAffectingAction, kActionSpeedBooster);
        action = kActionSpeedBooster;
    } else if (action == kActionBombChain) {
        if ((load8(pool_word(kTypesChainWord) + 4 * type + 3) & 0xF0) == 0) goto fail;
    }
    if (type - 2 > 34) goto outcome;
    body = table_word(pool_word(kRulesJumpWord), type - 2) & ~1u;
    cost(5);
    if (body >= kPreChainFirst && body <= kPreChainLast && (body - kPreChainFirst) % 4 == 0) {
        reg(5) = (body - kPreChainFirst) / 4;
        goto outcome;
    }
    switch (body) {
    case kPreTopRight:
        store16(reg(4) + kRecColumn, load16(reg(4) + kRecColumn) - 1);
        goto outcome;
    case kPreBottomRight:
        store16(reg(4) + kRecColumn, load16(reg(4) + kRecColumn) - 1);
        store16(reg(4) + kRecRow, load16(reg(4) + kRecRow) - 1);
        goto outcome;
    case kPreBottomLeft:
        store16(reg(4) + kRecRow, load16(reg(4) + kRecRow) - 1);
        goto outcome;
    case kPreFlagged:
        if ((load8(pool_word(kFlagsBreakWord) + action) & 0x5A) == 0) goto fail;
        goto outcome;
    case kPreHidden:
        reg(0) = reg(4);
        if (!call(kBlockCheckRevealOrDestroyNonBombBlock, kResumeCheck[0])) return;
        goto after_hidden;
    case kPreRevealOnly:
        reg(0) = reg(4);
        if (!call(kBlockCheckRevealOrDestroyNonBombBlock, kResumeCheck[1])) return;
        goto fail;
    case kPreNone:
        goto outcome;
    default:
        // The exit, or a table word that names no pre-step: result 0.
        goto fail;
    }

after_hidden:
    cost(2);
    if (reg(0) == 0) goto fail;
outcome:
    type = load8(reg(4) + kRecBlockType);
    entry = pool_word(kTypesOutcomeWord) + 4 * type;
    outcome = load8(entry);
    action = load8(kCurrentClipdataAffectingAction);
    cost(6);
    switch (outcome) {
    case 1:
        reg(0) = reg(4);
        if (!call(kBlockDestroyNonReformBlock, kResumeCheck[2])) return;
        goto result;
    case 2:
        reg(0) = load8(entry + 2);
        reg(1) = load16(reg(4) + kRecColumn);
        reg(2) = load16(reg(4) + kRecRow);
        reg(3) = 0;
        if (!call(kBlockStoreBrokenReformBlock, kResumeCheck[3])) return;
        goto result;
    case 3: {
        if ((load8(pool_word(kFlagsChainWord) + action) & 0x8A) == 0) goto fail;
        const uint32_t mask = load8(pool_word(kChainTypesWord) + 4 * reg(5));
        if (load8(kActiveBombChainTypes) & mask) goto fail;
        reg(0) = reg(5);
        reg(1) = load16(reg(4) + kRecColumn);
        reg(2) = load16(reg(4) + kRecRow);
        cost(8);
        if (!call(kBlockStartBombChain, kResumeCheck[5])) return;
        goto after_chain_start;
    }
    case 4:
        if ((load8(pool_word(kFlagsTankWord) + action) & 0x0F) == 0) goto fail;
        reg(0) = reg(4);
        if (!call(kTerBgClipRevealHiddenTank, kResumeCheck[4])) return;
        goto result;
    default:
        goto fail;
    }

after_chain_start:
    cost(2);
    if (reg(0) == 0) goto fail;
    reg(0) = reg(4);
    if (!call(kBlockDestroyNonReformBlock, kResumeCheck[6])) return;
result:
    reg(0) = reg(0) != 0 ? 1 : 0;
    goto done;
fail:
    reg(0) = 0;
done:
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
