// Block damage by speed boost and vortex attack: the hitbox's top corners, its leading side at two
// heights and its bottom corners (one unit under the feet, with the ground kind, for a grounded pose).
#include "game/player_collision/terrain_common.h"

namespace tovaquarn::game {

using namespace player_collision;

namespace {

constexpr uint32_t kVortexPose = 30;
constexpr uint32_t kGroundKind = 4;
constexpr uint32_t kRight = 0x10;

uint32_t feet() {
    return load16(pool_word(kDamageRavikWord) + kY);
}

// The six points in order, from the kind r4, xl r5, xr r6, yt r7 and the records.
void point(uint32_t index, uint32_t& x, uint32_t& y, uint32_t& kind) {
    kind = reg(4);
    cost(4);
    switch (index) {
    case 0:
        x = reg(5);
        y = reg(7);
        return;
    case 1:
        x = reg(6);
        y = reg(7);
        return;
    case 2:
    case 3: {
        const bool right = (load16(pool_word(kDamageCollisionWord) + kColHorizontal) & kRight) != 0;
        x = right ? reg(6) : reg(5);
        y = index == 2 ? reg(7) + 64 : feet();
        return;
    }
    default: {
        const bool grounded = load8(pool_word(kDamageCollisionWord2) + kColMode) == 0;
        x = index == 4 ? reg(5) : reg(6);
        y = grounded ? feet() + 1 : feet();
        if (grounded) kind = kGroundKind;
        return;
    }
    }
}

} // namespace

void gf_RavikCheckVortexSpeedboosterAffectingEnvironment() {
    const uint32_t label = entry_label(kRavikCheckVortexSpeedboosterAffectingEnvironment, kDamageResumeList);
    if (label == kResumeMod) return;
    uint32_t index = label == 0 ? 0 : label;
    if (label == 0) {
        push(kR4 | kR5 | kR6 | kR7 | kLr);
        const uint32_t ravik = pool_word(kDamageRavikWord);
        reg(4) = load8(ravik + kPose) == kVortexPose ? 2 : 0;
        if (load8(ravik + kSpeedBoost) != 0) reg(4) += 1;
        cost(6);
        if (reg(4) == 0) {
            pop(kR4 | kR5 | kR6 | kR7);
            return ret(pop(kPc), false);
        }
        const uint32_t table = pool_word(kDamageTableWord);
        const uint32_t row = load8(pool_word(kDamageCollisionWord) + kColHitboxRow);
        reg(5) = (load16(ravik + kX) + edge(table, row, 0)) & 0xFFFF;
        reg(6) = (load16(ravik + kX) + edge(table, row, 1)) & 0xFFFF;
        reg(7) = (load16(ravik + kY) + edge(table, row, 2)) & 0xFFFF;
        cost(10);
    }
    for (; index < 6; ++index) {
        uint32_t x = 0, y = 0, kind = 0;
        point(index, x, y, kind);
        reg(0) = x & 0xFFFF;
        reg(1) = y & 0xFFFF;
        reg(2) = kind;
        if (!call(kTerBlockApplySpeedBoosterVortexAttackDamage, kDamageResume[index])) return;
    }
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
