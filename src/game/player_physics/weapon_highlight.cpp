// The highlighted secondary weapon with the diffusion-missile charge, and the spinning pose kept
// in step with the equipment and the liquid.
#include "game/player_physics/physics_common.h"

namespace tovaquarn::game {

using namespace player_physics;

namespace {

constexpr uint32_t kFirstTablePose = 13;
constexpr uint32_t kDiffusionCounter = 19; // byte of gRavikEnvironmentalEffects
constexpr uint32_t kMissiles = 0x01, kDiffusion = 0x08, kPowerBombs = 0x20;
constexpr uint32_t kHighlightMissiles = 1, kHighlightPowerBombs = 16;
constexpr uint32_t kHighlightSound = 145;
constexpr uint32_t kFullCharge = 64, kChargedShot = 5;

// The arm-weapon button held: the held buttons and the assignment share a bit.
bool arm_button_held(uint32_t held_word, uint32_t button_word) {
    const uint32_t held = load16(pool_word(held_word));
    const uint32_t button = load16(pool_word(button_word));
    cost(3);
    return (held & button) != 0;
}

uint32_t power_bomb_body() {
    uint32_t w = 0;
    if (arm_button_held(kPowerBombHeldWord, kPowerBombButtonWord) &&
        (load8(kEquipment + 11) & kPowerBombs) != 0 && load8(kEquipment + 8) != 0)
        w = kHighlightPowerBombs;
    store8(pool_word(kPowerBombCounterWord) + kDiffusionCounter, 0);
    cost(6);
    return w;
}

uint32_t reset_body() {
    store8(pool_word(kResetCounterWord) + kDiffusionCounter, 0);
    cost(2);
    return 0;
}

uint32_t missile_body() {
    uint32_t w = 0;
    if (arm_button_held(kMissileHeldWord, kMissileButtonWord) && (load8(kEquipment + 11) & kMissiles) != 0 &&
        load16(kEquipment + 4) != 0) {
        w = kHighlightMissiles;
        // A full beam charge becomes a charged shot the moment missiles are armed.
        if (load8(kRavikData + kRavikCharge) >= kFullCharge) store8(kRavikData + kRavikRequest, kChargedShot);
    }
    const uint32_t counter = pool_word(kMissileCounterWord) + kDiffusionCounter;
    cost(8);
    if (w == kHighlightMissiles && (load8(kEquipment + 11) & kDiffusion) != 0) {
        const uint32_t value = load8(counter);
        // Counts up to 128 (full), read as a signed byte: it stops once negative.
        if ((value & 0x80) == 0) store8(counter, value + 1);
    } else {
        store8(counter, 0);
    }
    return w;
}

} // namespace

void gf_RavikUpdateHighlightedWeaponsAndCharge() {
    switch (resume_case(kResumeHighlightList, routine_entry(kRavikUpdateHighlightedWeaponsAndCharge, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_sound;
    default:
        resume_unknown(kRavikUpdateHighlightedWeaponsAndCharge);
        break;
    }
    // r4 = the weapon highlighted this frame.
    push(kR4 | kLr);
    {
        const uint32_t index = load8(kRavikData + kRavikPose) - kFirstTablePose;
        cost(4);
        uint32_t body = kHighlightMissileBody;
        if (index < kHighlightTableCount) body = table_word(pool_word(kHighlightTableWord), index) & ~1u;
        switch (body) {
        case kHighlightPowerBombBody:
            reg(4) = power_bomb_body();
            break;
        case kHighlightResetBody:
            reg(4) = reset_body();
            break;
        case kHighlightMissileBody:
            reg(4) = missile_body();
            break;
        default:
            // An entry that is no body of this routine: the guest branches there as it stands.
            reg(4) = 0;
            return jump(body | 1);
        }
        cost(3);
        if (load8(kRavikData + kRavikHighlight) < reg(4)) {
            reg(0) = kHighlightSound;
            if (!call(kPhySoundPlay, kResumeHighlight[0])) return;
        }
    }
after_sound:
    store8(kRavikData + kRavikHighlight, reg(4));
    cost(4);
    if (reg(4) != 0 || load8(kRavikData + kRavikRequest) != 0) {
        store8(kRavikData + kRavikCharge, 0);
        store8(kRavikData + kRavikAimHold, 0);
    }
    pop(kR4);
    ret(pop(kPc), false);
}

namespace {

constexpr uint32_t kSpin = 11, kSpinAlternate = 22, kSpaceJump = 29, kVortex = 30;
constexpr uint32_t kSpaceJumpBit = 0x04, kVortexBit = 0x08;
constexpr uint32_t kAnimationFrameIndex = 34;

void move_down(uint32_t pose) {
    store8(kRavikData + kRavikPose, pose);
    store8(kRavikData + kAnimationFrameIndex, 0);
    cost(3);
}

} // namespace

void gf_RavikSetSpinningPose() {
    if (routine_entry(kRavikSetSpinningPose, true) == kModPerformed) return;
    const uint32_t pose = load8(kRavikData + kRavikPose);
    const bool in_liquid = load8(kRavikUnderwaterFlag) != 0;
    const uint32_t bits = load8(kEquipment + 12);
    cost(8);
    if (pose == kSpin || pose == kSpinAlternate) {
        if (in_liquid) {
        } else if (bits & kVortexBit) {
            store8(kRavikData + kRavikPose, kVortex);
        } else if (bits & kSpaceJumpBit) {
            store8(kRavikData + kRavikPose, kSpaceJump);
        }
    } else if (pose == kSpaceJump) {
        // The vortex bit is tested before the liquid: in liquid this goes up first, down next frame.
        if (bits & kVortexBit)
            store8(kRavikData + kRavikPose, kVortex);
        else if ((bits & kSpaceJumpBit) == 0 || in_liquid)
            move_down(kSpin);
    } else if (pose == kVortex) {
        if (in_liquid)
            move_down(kSpin);
        else if (bits & kVortexBit) {
        } else if (bits & kSpaceJumpBit)
            move_down(kSpaceJump);
        else
            move_down(kSpin);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
