// Hazard damage: the energy that harmful blocks and liquids take from the player at the rate the
// suit allows, with the hazard sounds and the three counters that pace them.
#include "game/player_physics/physics_common.h"

namespace tovaquarn::game {

using namespace player_physics;

namespace {

constexpr uint32_t kNoHazardPose = 62;
// Bytes of gRavikEnvironmentalEffects.
constexpr uint32_t kExposure = 5, kDamageTimer = 20, kSoundTimer = 21;
constexpr uint32_t kStrongSuits = 0xA0, kFirstSuit = 0x10;
constexpr uint32_t kExposureLimit = 87;
constexpr uint32_t kDamageSound = 143, kLiquidSound = 139, kCycleSound = 136, kCycleEnd = 50;
// r5 flags.
constexpr uint32_t kApplies = 1, kDue = 2, kExposed = 4, kExposureKind = 8, kDamageSoundFlag = 16;
constexpr uint32_t kEveryFrame = 0xFFFFFFFF;

// The threshold after which a frame is due for (suit bits, kind), or nothing when no hazard
// applies; kEveryFrame makes every frame due.
struct Rule {
    bool applies;
    uint32_t after;
    bool damage_sound;
    bool exposure;
};

Rule rule(uint32_t suit, uint32_t kind) {
    if (suit & kStrongSuits) return kind == 3 ? Rule{true, 3, false, false} : Rule{};
    if (suit & kFirstSuit) {
        if (kind == 3) return {true, 1, false, false};
        if (kind == 2) return {true, 4, false, false};
        return {};
    }
    switch (kind) {
    case 3:
        return {true, kEveryFrame, false, false};
    case 5:
        return {true, 3, true, true};
    case 2:
        return {true, 2, false, false};
    case 4:
    case 6:
        return {true, 9, true, false};
    default:
        return {};
    }
}

} // namespace

void gf_RavikHazardDamage() {
    switch (resume_case(kResumeHazardList, routine_entry(kRavikHazardDamage, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_query;
    case 2:
        goto after_damage_sound;
    case 3:
        goto after_liquid_sound;
    case 4:
        goto after_cycle_sound;
    default:
        resume_unknown(kRavikHazardDamage);
        break;
    }
    // r4 = hazard kind, r5 = flags, r6 = the sound timer's value before this frame.
    push(kR4 | kR5 | kR6 | kLr);
    cost(3);
    if (load8(kRavikData + kRavikPose) == kNoHazardPose) {
        reg(0) = 0;
        pop(kR4 | kR5 | kR6);
        return ret(pop(kPc), false);
    }
    {
        const uint32_t timer = pool_word(kHazardTimerWord) + kDamageTimer;
        store8(timer, (load8(timer) + 1) & 0xFF);
        reg(5) = 0;
        reg(0) = load16(kRavikData + kRavikY);
        reg(1) = load16(kRavikData + kRavikX);
        cost(8);
    }
    if (!call(kPhyClipdataCheckCurrentAffectingAtPosition, kResumeHazard[0])) return;
after_query:
    reg(4) = reg(0) & 0xFF;
    {
        const uint32_t suit = load8(pool_word(kHazardSuitWord) + 12);
        const Rule r = rule(suit, reg(4));
        cost(10);
        if (r.applies) {
            reg(5) |= kApplies;
            const uint32_t timer = load8(pool_word(kHazardTimerWord) + kDamageTimer);
            if (r.after == kEveryFrame || timer > r.after) reg(5) |= kDue;
            if (r.exposure) reg(5) |= kExposureKind;
            if (r.damage_sound && (reg(5) & kDue)) reg(5) |= kDamageSoundFlag;
        }
    }
    if (reg(5) & kDamageSoundFlag) {
        reg(0) = kDamageSound;
        if (!call(kPhySoundPlay, kResumeHazard[1])) return;
    }
after_damage_sound:
    if (reg(5) & kExposureKind) {
        const uint32_t counter = pool_word(kHazardExposureWord) + kExposure;
        const uint32_t v = load8(counter);
        store8(counter, (v + 1) & 0xFF);
        if (v > kExposureLimit) {
            store8(counter, 0);
            reg(5) |= kExposed;
        }
        cost(6);
    }
    if ((reg(5) & kApplies) == 0) {
        const uint32_t record = pool_word(kHazardClearWord);
        store8(record + kExposure, 0);
        store8(record + kDamageTimer, 0);
        store8(record + kSoundTimer, 0);
        cost(5);
        goto result;
    }
    {
        const uint32_t timer = pool_word(kHazardSoundTimerWord) + kSoundTimer;
        reg(6) = load8(timer);
        store8(timer, (reg(6) + 1) & 0xFF);
        cost(5);
        if ((reg(6) == 1 || reg(6) == 26) && (reg(4) == 2 || reg(4) == 3)) {
            reg(0) = kLiquidSound;
            if (!call(kPhySoundPlay, kResumeHazard[2])) return;
        }
    }
after_liquid_sound:
    if (reg(6) == kCycleEnd) {
        reg(0) = kCycleSound;
        if (!call(kPhySoundPlayOnSparePlayer, kResumeHazard[3])) return;
    after_cycle_sound:
        store8(pool_word(kHazardSoundTimerWord) + kSoundTimer, 0);
        cost(3);
    }
    if (reg(5) & kDue) {
        store8(pool_word(kHazardSoundTimerWord) + kDamageTimer, 0);
        const uint32_t energy = pool_word(kHazardEnergyDamageWord);
        store16(energy, (load16(energy) - 1) & 0xFFFF);
        cost(6);
    }
result:
    reg(0) = load16(pool_word(kHazardEnergyResultWord)) == 0 ? 1 : ((reg(5) & kExposed) ? 1 : 0);
    cost(4);
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
