// Dying (the sound steps, the glide to the view point, the spin and the second animation's steps)
// and the two boss holds that the player struggles out of.
#include "game/player_poses_special/poses_common.h"

namespace tovaquarn::game {

using namespace player_poses_special;

namespace {
constexpr uint32_t kDeathSound = 142;
constexpr uint32_t kTargetX = 480, kTargetY = 400;
constexpr uint32_t kSpinPasses = 29;
constexpr uint32_t kPoseStanding = 0, kPoseMidAir = 4;
constexpr uint32_t kOmegaSuit = 0x80;

// Zeroes the velocity at `field` once the position at `position` has reached `target` in its sense.
void stop_at_target(uint32_t position, uint32_t field, uint32_t target) {
    const int32_t velocity = sext16(load16(kRavikData + field));
    const uint32_t at = load16(kRavikData + position);
    cost(6);
    if ((velocity > 0 && at >= target) || (velocity < 0 && at <= target)) store16(kRavikData + field, 0);
}
} // namespace

// Also described in a second text, which names the byte tested before the glide as the death
// record's stage; the byte is read here through the routine's own word.
void gf_RavikDying() {
    switch (resume_case(kResumeDyingList, routine_entry(kRavikDying, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
    case 2:
        goto after_sound;
    default:
        resume_unknown(kRavikDying);
        break;
    }
    push(kLr);
    {
        const uint32_t stage = load16(kRavikData + kWork16);
        cost(3);
        if (stage == 0) {
            store16(kRavikData + kWork16, 1);
            if (!call(kPsStopAllMusicAndSounds, kResumeDying[0])) return;
        } else if (stage == 1) {
            store16(kRavikData + kWork16, 2);
            reg(0) = kDeathSound;
            if (!call(kPsSoundPlay, kResumeDying[1])) return;
        }
    }
after_sound:
    store8(kRavikData + kHurtTimer, 64);
    cost(2);
    if (load8(pool_word(kDyingHoldWord)) == 0) {
        const uint32_t target_x = load16(pool_word(kDyingCameraXWord)) + kTargetX;
        const uint32_t target_y = load16(pool_word(kDyingCameraYWord)) + kTargetY;
        // x moves by the velocity step after the pose routines; y only here.
        stop_at_target(kX, kVelocityX, target_x);
        stop_at_target(kY, kVelocityY, target_y);
        const uint32_t y = load16(kRavikData + kY);
        store16(kRavikData + kY, (y + load16(kRavikData + kVelocityY)) & 0xFFFF);
        cost(4);
    }
    reg(0) = kNoChange;
    ret(pop(kPc), false);
}

void gf_RavikDyingGfx() {
    if (routine_entry(kRavikDyingGfx, true) == kModPerformed) return;
    cost(2);
    if (load8(kRavikAnimationInfo + kInfoStage) >= 2) {
        // The second animation holds its last frame.
        if (step_effect(kRavikAnimationInfo, pool_word(kDyingEffectTableWord), false))
            store8(kRavikAnimationInfo + kInfoFrame, (load8(kRavikAnimationInfo + kInfoFrame) - 1) & 0xFF);
    }
    const uint32_t table = pool_word(kDyingTableWord);
    const uint32_t frame = load8(kRavikData + kAnimFrame);
    cost(3);
    if (load8(kRavikData + kAnimCounter) < body_duration(table, frame)) return leaf_return(kNoChange);
    store8(kRavikData + kAnimCounter, 0);
    const uint32_t next = (frame + 1) & 0xFF;
    store8(kRavikData + kAnimFrame, next);
    cost(3);
    if (next == 3) {
        // Frames 0 to 2 play 31 times in all before frame 3 is shown.
        const uint32_t passes = load8(kRavikData + kWork8);
        if (passes > kSpinPasses) {
            store8(kRavikAnimationInfo + kInfoStage, 1);
            store8(pool_word(kDyingStateWord), 2);
        } else {
            store8(kRavikData + kAnimFrame, 0);
            store8(kRavikData + kWork8, passes + 1);
        }
    } else if (next == 4) {
        store8(kRavikData + kWork8, 0);
        store8(kRavikAnimationInfo + kInfoStage, 2);
    } else if (body_duration(table, next) == 0) {
        store8(kRavikData + kAnimFrame, frame);
    }
    leaf_return(kNoChange);
}

// The struggles read the newly pressed buttons: the player presses repeatedly to break free.
void gf_RavikHitByOmegaVorbak() {
    if (routine_entry(kRavikHitByOmegaVorbak, true) == kModPerformed) return;
    const uint32_t suit = load8(kEquipment + kAbilities);
    cost(3);
    if ((suit & kOmegaSuit) == 0 && load16(kEquipment + kEnergy) <= 98) return leaf_return(kNoChange);
    const uint32_t rate = load8(kRavikData + kWork8);
    const uint32_t total = (load16(kRavikData + kWork16) + rate) & 0xFFFF;
    store16(kRavikData + kWork16, (total + 1) & 0xFFFF);
    cost(4);
    if (total > 179) {
        store8(kPoseLock, 0);
        return leaf_return(kPoseStanding);
    }
    if (load16(kChangedInput) & kKeyUp)
        store8(kRavikData + kWork8, (rate + 10) & 0xFF);
    else if (rate != 0)
        store8(kRavikData + kWork8, rate - 1);
    leaf_return(kNoChange);
}

void gf_RavikGrabbedByZavuro() {
    if (routine_entry(kRavikGrabbedByZavuro, true) == kModPerformed) return;
    const uint32_t meter = load8(kRavikData + kWork8);
    cost(3);
    if (meter > 128) {
        store8(kRavikData + kHurtTimer, 48);
        return leaf_return(kPoseMidAir);
    }
    const uint32_t sides = load16(kChangedInput) & kKeySides;
    cost(3);
    if (sides != 0) {
        store8(kRavikData + kWork8, (meter + 11) & 0xFF);
        store16(kRavikData + kDirection, sides);
    } else if (meter != 0) {
        store8(kRavikData + kWork8, meter - 1);
    }
    leaf_return(kNoChange);
}

} // namespace tovaquarn::game
