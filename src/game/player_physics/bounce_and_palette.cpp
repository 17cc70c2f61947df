// The bomb bounce (the swallowing boss throws the player up when the pose allows it) and the
// writer of the player's and the double's palette buffers.
#include "game/player_physics/physics_common.h"

namespace tovaquarn::game {

using namespace player_physics;

namespace {
constexpr uint32_t kMidAirRequest = 254;
constexpr uint32_t kPoseSpinning = 16, kPoseBounceLast = 14, kPoseBounceFirst = 12, kPoseBounceOther = 60;
constexpr uint32_t kNoBounceInPose16 = 0x80;
} // namespace

void gf_RavikBombBounce() {
    switch (resume_case(kResumeBounceList, routine_entry(kRavikBombBounce, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto done;
    default:
        resume_unknown(kRavikBombBounce);
        break;
    }
    push(kLr);
    {
        const uint32_t argument = reg(0) & 0xFF;
        cost(3);
        if (load8(pool_word(kBounceFlagWord)) != 0) goto done;
        const uint32_t value = argument & 0x7F;
        if (value <= 9) goto done;
        const uint32_t pose = load8(kRavikData + kRavikPose);
        cost(6);
        if (pose == kPoseSpinning) {
            // Only while not rising, and not when the caller forbids it.
            if (sext16(load16(kRavikData + kRavikVelocityY)) > 0) goto done;
            if (argument & kNoBounceInPose16) goto done;
        } else if (pose > kPoseSpinning) {
            if (pose != kPoseBounceOther) goto done;
        } else if (pose > kPoseBounceLast || pose < kPoseBounceFirst) {
            goto done;
        }
        store8(kRavikData + kRavikForcedMovement, value);
        reg(0) = kMidAirRequest;
        reg(1) = table_word(pool_word(kBounceSetPoseTableWord), load8(kRavikData + kRavikControlMode));
        cost(5);
    }
    if (!call(kPhyCallViaR1, kResumeBounce[0])) return;
done:
    ret(pop(kPc), false);
}

// No bound is checked: the callers keep first + count inside the chosen buffer.
void gf_RavikSetPalette() {
    if (routine_entry(kRavikSetPalette, true) == kModPerformed) return;
    const uint32_t source = reg(0);
    const int32_t first = static_cast<int32_t>(reg(1));
    const int32_t count = static_cast<int32_t>(reg(2));
    const uint32_t buffer = pool_word(reg(3) == 0 ? kPlayerPaletteWord : kDoublePaletteWord);
    cost(6);
    // The guest compares first with first + count (32-bit wrap), so a count of 0 or less copies nothing.
    const int32_t end = static_cast<int32_t>(static_cast<uint32_t>(first) + static_cast<uint32_t>(count));
    if (first < end) {
        const uint32_t n = static_cast<uint32_t>(end) - static_cast<uint32_t>(first);
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t colour = load16(source + 2 * k);
            store16(buffer + 2 * (static_cast<uint32_t>(first) + k), colour);
            cost(4);
        }
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
