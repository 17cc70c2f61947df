// The player's speed-booster and vortex-attack contact with a block, and the make-solid list of
// the air blocks that sprites turned solid.
#include "game/destructible_terrain/terrain_common.h"

namespace tovaquarn::game {

using namespace terrain;

namespace {

constexpr uint32_t kKindSpeedBoosterVortex = 3;
constexpr uint32_t kSlots = 64;

// The block action of a contact kind, 0 for none.
uint32_t action_of(uint32_t kind) {
    switch (kind) {
    case 1:
        return kActionSpeedBooster;
    case 2:
    case 3:
        return kActionVortexAttack;
    case 4:
        return kActionSpeedBoosterLimited;
    default:
        return 0;
    }
}

} // namespace

void gf_BlockApplySpeedBoosterVortexAttackDamage() {
    uint32_t action = 0;
    switch (resume_case(kResumeContactList, routine_entry(kBlockApplySpeedBoosterVortexAttackDamage, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_first;
    case 2:
        reg(0) = 0;
        goto finish;
    default:
        resume_unknown(kBlockApplySpeedBoosterVortexAttackDamage);
        break;
    }
    // r4 = row, r5 = column, r6 = value, r7 = kind.
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    reg(5) = (reg(0) & 0xFFFF) >> 6;
    reg(4) = (reg(1) & 0xFFFF) >> 6;
    reg(7) = reg(2) & 0xFFFF;
    cost(8);
    if (reg(5) >= clip_width() || reg(4) >= clip_height()) goto outside;
    action = action_of(reg(7));
    if (action == 0) goto outside;
    store8(kCurrentClipdataAffectingAction, action);
    reg(6) = load16(clip_element((reg(4) * clip_width() + reg(5)) & 0xFFFF));
    cost(8);
    if (reg(6) == 0) {
        reg(0) = 0;
        goto finish;
    }
    reg(0) = reg(4);
    reg(1) = reg(5);
    reg(2) = reg(6);
    if (!call(kBlockApplyClipdataAction, kResumeContact[0])) return;
after_first:
    reg(0) &= 0xFFFF;
    cost(2);
    if (reg(0) == 0 && reg(7) == kKindSpeedBoosterVortex) {
        // The vortex attack changed nothing: the speed booster tries the block; its result is dropped.
        store8(kCurrentClipdataAffectingAction, kActionSpeedBooster);
        reg(0) = reg(4);
        reg(1) = reg(5);
        reg(2) = reg(6);
        if (!call(kBlockApplyClipdataAction, kResumeContact[1])) return;
        reg(0) = 0;
    }
finish:
    store8(kCurrentClipdataAffectingAction, 0);
    goto done;
outside:
    reg(0) = 0;
done:
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

void gf_BlockUpdateMakeSolidBlock() {
    if (routine_entry(kBlockUpdateMakeSolidBlock, true) == kModPerformed) return;
    const uint32_t flag = reg(0) & 0xFF, column = reg(1) & 0xFFFF, row = reg(2) & 0xFFFF;
    const uint32_t value = (column << 8) | row;
    reg(0) = 0;
    cost(6);
    if (flag == 0) {
        for (uint32_t slot = kSlots - 1; slot < kSlots; slot -= 2) { // 63, 61, ..., 1
            cost(4);
            if (load16(kMakeSolidBlocks + 2 * slot) == value) {
                store16(kMakeSolidBlocks + 2 * slot, 0);
                reg(0) = 1;
                break;
            }
        }
    } else {
        uint32_t chosen = 0;
        bool listed = false;
        for (uint32_t slot = kSlots - 1; slot < kSlots; slot -= 2) { // 63, 61, ..., 1
            const uint32_t held = load16(kMakeSolidBlocks + 2 * slot);
            cost(5);
            if (held == value) {
                listed = true;
                break;
            }
            if (held == 0) {
                chosen = slot;
                break;
            }
        }
        // Only air blocks are listed; a full list hands slot 0 over, whatever it holds.
        if (!listed && load16(clip_element(clip_index(column, row))) == 0) {
            store16(kMakeSolidBlocks + 2 * chosen, value);
            reg(0) = 1;
            cost(6);
        }
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
