// The player's horizontal movement helpers: the x velocity used on slopes and the x acceleration
// in the facing direction up to a cap.
#include "game/player_physics/physics_common.h"

namespace tovaquarn::game {

using namespace player_physics;

namespace {
constexpr int32_t kFlatLimit = 160;
} // namespace

void gf_RavikChangeVelocityOnSlope() {
    switch (resume_case(kResumeSlopeList, routine_entry(kRavikChangeVelocityOnSlope, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_divide;
    default:
        resume_unknown(kRavikChangeVelocityOnSlope);
        break;
    }
    push(kLr);
    {
        const int32_t v = sext16(load16(kRavikData + kRavikVelocityX));
        const uint32_t direction = load16(kRavikData + kRavikDirection);
        const uint32_t slope = load16(kRavikData + kRavikSlope);
        cost(6);
        if ((direction & slope) == 0) {
            // Not facing uphill: the speed is limited on both sides.
            int32_t result = v;
            if (v > kFlatLimit)
                result = kFlatLimit;
            else if (v < -kFlatLimit)
                result = sext16(pool_word(kSlopeLowerBoundWord));
            reg(0) = static_cast<uint32_t>(result);
            cost(4);
            return ret(pop(kPc), false);
        }
        // Facing uphill: slowed by 3/5 on a steep slope and 4/5 on a gentle one, with no limit.
        reg(0) = static_cast<uint32_t>(v * ((slope & 1) ? 3 : 4));
        reg(1) = 5;
        cost(4);
    }
    if (!call(kPhyDivideSigned, kResumeSlope[0])) return;
after_divide:
    reg(0) = static_cast<uint32_t>(sext16(reg(0)));
    cost(2);
    ret(pop(kPc), false);
}

void gf_RavikApplyXAcceleration() {
    if (routine_entry(kRavikApplyXAcceleration, true) == kModPerformed) return;
    const int32_t a = sext16(reg(0));
    const int32_t cap = sext16(reg(1));
    int32_t v = sext16(load16(kRavikData + kRavikVelocityX));
    cost(6);
    // Only the bound on the facing side holds: a velocity the other way only moves toward it.
    if (load16(kRavikData + kRavikDirection) & 0x10) {
        v = sext16(static_cast<uint32_t>(v + a));
        if (v > cap) v = cap;
    } else {
        v = sext16(static_cast<uint32_t>(v - a));
        if (v < -cap) v = -cap;
    }
    store16(kRavikData + kRavikVelocityX, static_cast<uint32_t>(v) & 0xFFFF);
    cost(6);
    ret(lr(), true);
}

} // namespace tovaquarn::game
