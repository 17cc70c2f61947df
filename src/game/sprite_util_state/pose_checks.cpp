// Player-pose checks: range tests on the pose byte, four checks through the cartridge's pose jump
// tables, and the charge-and-weakness test of the pseudo-vortex and pass-through checks.
#include "game/common/guest_routine.h"
#include "game/sprite_util_state/resume_points.h"
#include "game/sprite_util_state/sprite_util_state.h"

namespace tovaquarn::game {

using namespace sprite_helpers;

namespace {

constexpr uint32_t kFullCharge = 63;
constexpr uint32_t kNoSprite = 128;
constexpr uint32_t kBeamWeakness = 0x0003;

// The pose of the player record named by `word`.
uint32_t pose_of(uint32_t word) {
    cost(2);
    return load8(pool_word(word) + kRavikPose);
}

void answer(uint32_t entry, bool (*rule)(uint32_t pose), uint32_t word) {
    if (routine_entry(entry, true) == kModPerformed) return;
    reg(0) = rule(pose_of(word)) ? 1 : 0;
    ret(lr(), true);
}

// The table's block for `pose` (bit 0 cleared), or 0 when the pose is outside the table.
uint32_t table_target(uint32_t pose, uint32_t base, uint32_t entries, uint32_t table_address_word) {
    const uint32_t index = pose - base; // unsigned: poses below the base give a large index
    cost(3);
    if (index > entries - 1) return 0;
    return table_word(pool_word(table_address_word), index) & ~1u;
}

// A two-outcome table check (1 or 0) with its out-of-range answer 0.
void two_outcome(uint32_t entry, const ResumeLabel (&resume)[2], uint32_t pose, uint32_t base,
                 uint32_t entries, uint32_t table_address_word) {
    const uint32_t target = table_target(pose, base, entries, table_address_word);
    if (target == 0) {
        reg(0) = 0;
        ret(lr(), true);
        return;
    }
    const uint32_t label = resume_case(resume, target);
    if (label != kTableOne && label != kTableZero) {
        (void)entry;
        jump(target | 1);
        return;
    }
    reg(0) = label == kTableOne ? 1 : 0;
    ret(lr(), true);
}

} // namespace

void gf_SpriteUtilCheckRavikMorphed() {
    answer(
        kCheckMorphed, [](uint32_t p) { return (p >= 12 && p <= 16) || p == 18; }, 0x08012638);
}
void gf_SpriteUtilCheckRavikHangingOnLedge() {
    answer(
        kCheckHangingOnLedge, [](uint32_t p) { return p == 24; }, 0x080127CC);
}
void gf_SpriteUtilCheckRavikPullingSelfUp() {
    answer(
        kCheckPullingSelfUp, [](uint32_t p) { return p >= 25 && p <= 27; }, 0x0801280C);
}
void gf_SpriteUtilCheckRavikOnCeilingLadder() {
    answer(
        kCheckOnCeilingLadder, [](uint32_t p) { return p >= 43 && p <= 47; }, 0x080127EC);
}

void gf_SpriteUtilCheckRavikDamagingPose() {
    if (routine_entry(kCheckDamagingPose, true) == kModPerformed) return;
    const uint32_t ravik = pool_word(0x08012718);
    const uint32_t pose = load8(ravik + kRavikPose);
    cost(4);
    uint32_t result = 1;
    if (pose != 30 && pose != 36 && load8(ravik + kRavikSpeedBoost) == 0) result = 0;
    reg(0) = result;
    ret(lr(), true);
}

void gf_SpriteUtilCheckRavikCrouchingOrMorphed() {
    switch (resume_case(kCrouchResume, routine_entry(kCheckCrouchingOrMorphed, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kTableOne:
        reg(0) = 1;
        ret(lr(), true);
        return;
    case kTableZero:
        reg(0) = 0;
        ret(lr(), true);
        return;
    default:
        resume_unknown(kCheckCrouchingOrMorphed);
        break;
    }
    two_outcome(kCheckCrouchingOrMorphed, kCrouchResume, pose_of(0x080125DC), 7, 12, 0x080125E0);
}

void gf_SpriteUtilCheckRavikStopSpritesPose() {
    switch (resume_case(kStopResume, routine_entry(kCheckStopSpritesPose, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kTableOne:
        reg(0) = 1;
        ret(lr(), true);
        return;
    case kTableZero:
        reg(0) = 0;
        ret(lr(), true);
        return;
    default:
        resume_unknown(kCheckStopSpritesPose);
        break;
    }
    const uint32_t stop = load16(pool_word(0x08012654));
    cost(3);
    if (stop != 0) {
        reg(0) = 1;
        ret(lr(), true);
        return;
    }
    two_outcome(kCheckStopSpritesPose, kStopResume, pose_of(0x0801266C), 32, 31, 0x08012670);
}

// The pseudo-vortex check: r4 holds the slot (pushed on entry); the charge test reads the charge
// from the word of `gRavikData`.
void gf_SpriteUtilCheckRavikPseudoVortex() {
    uint32_t label = resume_case(kVortexResume, routine_entry(kCheckPseudoVortex, true));
    switch (label) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kVortexChargeTest:
        goto charge_test;
    case kVortexOne:
        goto one;
    case kVortexZero:
        goto zero;
    case kVortexAfterWeakness:
        goto after_weakness;
    default:
        resume_unknown(kCheckPseudoVortex);
        break;
    }
    {
        const uint32_t slot = reg(0) & 0xFF;
        push(kR4 | kLr);
        reg(4) = slot;
        const uint32_t target = table_target(pose_of(0x0801273C), 10, 20, 0x08012740);
        if (target == 0) goto zero;
        label = resume_case(kVortexResume, target);
        if (label == kVortexChargeTest) goto charge_test;
        if (label == kVortexOne) goto one;
        if (label == kVortexZero) goto zero;
        jump(target | 1);
        return;
    }
charge_test:
    cost(3);
    if (load8(pool_word(0x0801273C) + kRavikCharge) <= kFullCharge) goto zero;
    if (reg(4) == kNoSprite) goto one;
    reg(0) = reg(4);
    if (!call(kProjectileGetSpriteWeakness, kVortexResume[3].address)) return;
after_weakness:
    cost(2);
    if (reg(0) & kBeamWeakness) goto one;
zero:
    reg(0) = 0;
    ret(pop(kR4 | kPc), false);
    return;
one:
    reg(0) = 1;
    ret(pop(kR4 | kPc), false);
}

// The pass-through check: as the pseudo-vortex check, with a speed-boost test for poses outside
// its table and as a table outcome.
void gf_SpriteUtilCheckRavikPassThroughSprite() {
    uint32_t label = resume_case(kPassResume, routine_entry(kCheckPassThroughSprite, true));
    switch (label) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kPassChargeTest:
        goto charge_test;
    case kPassSpeedBoost:
        goto speed_boost;
    case kPassOne:
        goto one;
    case kPassZero:
        goto zero;
    case kPassAfterWeakness:
        goto after_weakness;
    default:
        resume_unknown(kCheckPassThroughSprite);
        break;
    }
    {
        const uint32_t slot = reg(0) & 0xFF;
        push(kR4 | kLr);
        reg(4) = slot;
        const uint32_t target = table_target(pose_of(0x08012520), 10, 27, 0x08012524);
        if (target == 0) goto speed_boost;
        label = resume_case(kPassResume, target);
        if (label == kPassChargeTest) goto charge_test;
        if (label == kPassSpeedBoost) goto speed_boost;
        if (label == kPassOne) goto one;
        if (label == kPassZero) goto zero;
        jump(target | 1);
        return;
    }
charge_test:
    cost(3);
    if (load8(pool_word(0x08012520) + kRavikCharge) <= kFullCharge) goto zero;
    if (reg(4) == kNoSprite) goto one;
    reg(0) = reg(4);
    if (!call(kProjectileGetSpriteWeakness, kPassResume[4].address)) return;
after_weakness:
    cost(2);
    if (reg(0) & kBeamWeakness) goto one;
    goto zero;
speed_boost:
    cost(3);
    if (load8(pool_word(0x08012520) + kRavikSpeedBoost) != 0) goto one;
zero:
    reg(0) = 0;
    ret(pop(kR4 | kPc), false);
    return;
one:
    reg(0) = 1;
    ret(pop(kR4 | kPc), false);
}

} // namespace tovaquarn::game
