// Damage and knockback dealt to the player: the common contact damage scaled by the suit, the
// variants of particular attacks, and the knockback request. Each lowers the energy (never below
// 0) and asks the set-pose routine of the player's control mode for the reaction.
#include "game/sprite_util_contact/contact_common.h"

namespace tovaquarn::game {

using namespace sprite_contact;

namespace {

// Literal words of the routines whose places are given (the chosen ones are in the subsystem
// header).
constexpr uint32_t kZodadaFrameWord = 0x0800FFF4, kZodadaSoundWord = 0x0800FFF8,
                   kZodadaRavikWord = 0x0800FFFC, kZodadaEnergyWord = 0x08010000,
                   kZodadaPoseTableWord = 0x08010024;
constexpr uint32_t kDrainEnergyWord = 0x08010194;

constexpr uint32_t kZavuroId = 81;
constexpr uint32_t kDrainSoundA = 136, kDrainSoundB = 137;

// Damage of a factor-times-base product divided by 10 (the quotient in r0 after the divide).
uint32_t divided_damage() {
    uint32_t damage = reg(0) & 0xFFFF;
    cost(3);
    return damage == 0 ? 1 : damage;
}

} // namespace

void gf_SpriteUtilTakeDamageFromSprite() {
    switch (resume_case(kResumeDamageList, routine_entry(kTakeDamageFromSprite, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_divide;
    case 2:
        goto after_pose;
    default:
        resume_unknown(kTakeDamageFromSprite);
        break;
    }
    {
        const uint32_t force = reg(0) & 0xFF, slot = reg(1) & 0xFF, multiplier = reg(2) & 0xFFFF;
        push(kR4 | kLr);
        reg(4) = force;
        const uint32_t entry = stats_entry(slot, kDamageSecondaryWord, kDamagePrimaryWord);
        const uint32_t contact = load16(entry + 2);
        const uint32_t damage_class = load16(entry + 4) & 3;
        const uint32_t base = (contact * multiplier) & 0xFFFF;
        const uint32_t suit = load8(kEquipment + kSuitBits);
        const uint32_t column = (suit & 0x20) ? 2 : (suit & 0x10) ? 1 : 0;
        const uint32_t factor = load16(pool_word(kDamageFactorWord) + damage_class * 6 + column * 2);
        reg(0) = factor * base;
        reg(1) = 10;
        cost(12);
        if (!call(kScDivideSigned, kResumeDamageList[0].address)) return;
    }
after_divide : {
    const uint32_t damage = divided_damage();
    const uint32_t energy = energy_after(load16(kEquipment + kEnergy), damage);
    store16(kEquipment + kEnergy, energy);
    cost(4);
    if (reg(4) != 0 || energy == 0) {
        if (!request_pose(kDamagePoseTableWord, kRavikData, kRequestHurt, kResumeDamageList[1].address))
            return;
    }
}
after_pose:
    ret(pop(kR4 | kPc), false);
}

void gf_SpriteUtilTakeDamageFromVexaIceBeamWithoutAegis() {
    switch (resume_case(kResumeIceBeamList, routine_entry(kTakeDamageFromIceBeam, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_divide;
    case 2:
        goto after_pose;
    default:
        resume_unknown(kTakeDamageFromIceBeam);
        break;
    }
    {
        push(kR4 | kLr);
        const uint32_t entry = pool_word(kIceEntryWord);
        const uint32_t contact = load16(entry + 2);
        const uint32_t damage_class = load16(entry + 4) & 3;
        const uint32_t factor = load16(pool_word(kIceFactorWord) + damage_class * 6);
        reg(0) = factor * contact;
        reg(1) = 10;
        cost(8);
        if (!call(kScDivideSigned, kResumeIceBeamList[0].address)) return;
    }
after_divide : {
    const uint32_t damage = divided_damage();
    const uint32_t energy = load16(kEquipment + kEnergy);
    // The beam leaves at least 1 energy unless the energy was exactly 1; an energy of 0 becomes 1
    // (the game's quirk, pinned by DamageTest.IceBeamLeavesOneEnergyUnlessTheEnergyWasOne).
    const uint32_t left = energy > damage ? energy - damage : (energy == 1 ? 0 : 1);
    store16(kEquipment + kEnergy, left);
    cost(5);
    if (!request_pose(kIcePoseTableWord, kRavikData, left == 0 ? kRequestHurt : kRequestFrozen,
                      kResumeIceBeamList[1].address))
        return;
}
after_pose:
    ret(pop(kR4 | kPc), false);
}

void gf_SpriteUtilTakeConstantDamageFromZodada() {
    switch (resume_case(kResumeZodadaList, routine_entry(kTakeConstantDamageFromZodada, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_sound;
    case 2:
        goto after_pose;
    default:
        resume_unknown(kTakeConstantDamageFromZodada);
        break;
    }
    {
        const uint32_t frame = load8(pool_word(kZodadaFrameWord));
        cost(2);
        if (frame & 7) return ret(lr(), true);
        push(kR4 | kLr);
        if ((frame & 15) == 0) {
            reg(0) = pool_word(kZodadaSoundWord);
            if (!call(kScSoundPlay, kResumeZodadaList[0].address)) return;
        }
    }
after_sound : {
    const uint32_t ravik = pool_word(kZodadaRavikWord);
    store8(ravik + kRavikHurtTimer, 8);
    const uint32_t energy_address = pool_word(kZodadaEnergyWord);
    const uint32_t energy = load16(energy_address);
    const uint32_t left = energy > 1 ? energy - 1 : 0;
    store16(energy_address, left);
    cost(5);
    if (left == 0 && !request_pose(kZodadaPoseTableWord, ravik, kRequestHurt, kResumeZodadaList[1].address))
        return;
}
after_pose:
    ret(pop(kR4 | kPc), false);
}

void gf_SpriteUtilTakeDamageFromOmegaVorbakSwiping() {
    switch (resume_case(kResumeOmegaList, routine_entry(kTakeDamageFromOmegaSwiping, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_shake;
    case 2:
        goto after_sound;
    case 3:
        goto after_pose;
    default:
        resume_unknown(kTakeDamageFromOmegaSwiping);
        break;
    }
    {
        const uint32_t slot = reg(0) & 0xFF;
        push(kR4 | kLr);
        const uint32_t entry = stats_entry(slot, kOmegaSecondaryWord, kOmegaPrimaryWord);
        const uint32_t damage = (load16(entry + 2) * 2) & 0xFFFF;
        cost(4);
        if (load8(kEquipment + kBeamBits) & 0x10) {
            store16(kEquipment + kEnergy, energy_after(load16(kEquipment + kEnergy), damage));
            goto after_sound;
        }
        store16(kEquipment + kEnergy, 1);
        reg(0) = 40;
        reg(1) = 129;
        if (!call(kScScreenShakeStartVertical, kResumeOmegaList[0].address)) return;
    }
after_shake:
    reg(0) = pool_word(kOmegaSoundWord);
    if (!call(kScSoundPlay, kResumeOmegaList[1].address)) return;
after_sound:
    if (!request_pose(kOmegaPoseTableWord, kRavikData, kRequestHurt, kResumeOmegaList[2].address)) return;
after_pose:
    ret(pop(kR4 | kPc), false);
}

void gf_SpriteUtilTakeDamageFromZavuroSlamming() {
    switch (resume_case(kResumeSlamList, routine_entry(kTakeDamageFromZavuroSlamming, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_pose;
    default:
        resume_unknown(kTakeDamageFromZavuroSlamming);
        break;
    }
    {
        push(kR4 | kLr);
        const uint32_t damage = (load16(pool_word(kSlamPrimaryWord) + 14 * kZavuroId + 2) * 5) & 0xFFFF;
        store16(kEquipment + kEnergy, energy_after(load16(kEquipment + kEnergy), damage));
        cost(8);
        if (!request_pose(kSlamPoseTableWord, kRavikData, kRequestHurt, kResumeSlamList[0].address)) return;
    }
after_pose:
    ret(pop(kR4 | kPc), false);
}

void gf_SpriteUtilTakeConstantDamageFromZavuro() {
    switch (resume_case(kResumeZavuroList, routine_entry(kTakeConstantDamageFromZavuro, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_divide;
    case 2:
        goto after_pose;
    case 3:
        goto after_first_sound;
    case 4:
        goto after_second_sound;
    default:
        resume_unknown(kTakeConstantDamageFromZavuro);
        break;
    }
    {
        const uint32_t frame = load8(kFrameCounter8Bit);
        cost(2);
        if (frame & 15) return ret(lr(), true);
        push(kR4 | kLr);
        reg(0) = load16(pool_word(kDrainPrimaryWord) + 14 * kZavuroId + 2);
        reg(1) = 10;
        cost(4);
        if (!call(kScDivideUnsigned, kResumeZavuroList[0].address)) return;
    }
after_divide : {
    const uint32_t damage = reg(0) & 0xFFFF;
    const uint32_t energy = load16(kEquipment + kEnergy);
    cost(3);
    if (energy > damage) {
        store16(kEquipment + kEnergy, energy - damage);
        store8(kRavikData + kRavikHurtTimer, 8);
    } else {
        store16(kEquipment + kEnergy, 0);
        if (!request_pose(kDrainPoseTableWord, kRavikData, kRequestHurt, kResumeZavuroList[1].address))
            return;
    }
}
after_pose : {
    const uint32_t energy = load16(pool_word(kDrainEnergyWord));
    cost(4);
    if (energy == 0) goto done;
    if ((energy & 15) == 0 || (energy & 15) == 7) {
        reg(0) = kDrainSoundA;
        if (!call(kScSoundPlayOrResume, kResumeZavuroList[2].address)) return;
    }
}
after_first_sound:
    reg(0) = kDrainSoundB;
    if (!call(kScSoundPlayOrResume, kResumeZavuroList[3].address)) return;
after_second_sound:
done:
    ret(pop(kR4 | kPc), false);
}

void gf_SpriteUtilTakeKnockback() {
    switch (resume_case(kResumeKnockbackList, routine_entry(kTakeKnockback, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_pose;
    default:
        resume_unknown(kTakeKnockback);
        break;
    }
    push(kR4 | kLr);
    if (!request_pose(kKnockbackPoseTableWord, kRavikData, kRequestKnockback,
                      kResumeKnockbackList[0].address))
        return;
after_pose:
    ret(pop(kR4 | kPc), false);
}

} // namespace tovaquarn::game
