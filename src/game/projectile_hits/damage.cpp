// Damage dealt to sprites by the player's attacks: the common damage routine (flash time by the
// damage, kill steps when the health runs out) and the three freezing routines of the ice missile,
// the diffusion flakes and the ice-beam wave shots, which are one procedure with four parameters.
#include <span>

#include "game/projectile_hits/hit_common.h"

namespace tovaquarn::game {

using namespace projectile_hits;

namespace {

// The ice-missile routine's literal words: the sprite array for the damage steps and for the freeze
// steps (the pool is split), and the player's record for the kill steps.
constexpr uint32_t kIceSpriteDataWord = 0x080837E0, kIceFreezeSpriteDataWord = 0x080838EC,
                   kIceRavikWord = 0x0808386C;

struct FreezingKind {
    uint32_t entry;
    std::span<const ResumeLabel> resume;
    bool damage_from_r2;  // else a fixed damage of 1
    uint32_t damage_bits; // weakness bits that let the weapon hurt
    uint32_t live_flash;  // flash time of a hit that does not kill
    bool one_health;      // a killing blow on a freezable, unfrozen sprite leaves 1 health, frozen
    // Literal words of the sprite array (damage steps, freeze steps) and of the player's record;
    // 0: the routine reaches the variable at its fixed address.
    uint32_t sprite_word, freeze_sprite_word, ravik_word;
};

constexpr FreezingKind kIceMissile{kIceMissileDealDamage, kResumeIceMissileList, true, 0x0C, 17, true,
                                   kIceSpriteDataWord, kIceFreezeSpriteDataWord, kIceRavikWord};
constexpr FreezingKind kFlake{kDiffusionFlakeDealDamage, kResumeFlakeList, false, 0x0C, 5, true, 0, 0, 0};
constexpr FreezingKind kIceBeam{kIceBeamDealDamage, kResumeIceBeamList, true, 0x03, 17, false, 0, 0, 0};

uint32_t variable(uint32_t word, uint32_t fixed) {
    return word != 0 ? pool_word(word) : fixed;
}

// Steps 3-6 of the procedure on the weakness mask in r0; returns whether the sprite freezes and
// leaves the result in r6.
bool freezing_hit(const FreezingKind& kind) {
    const uint32_t weakness = reg(0) & 0xFFFF;
    const uint32_t slot = reg(4), damage = reg(5);
    uint32_t result = 0;
    bool freeze = false;
    cost(4);
    if ((weakness & kind.damage_bits) == 0) {
        freeze = true;
    } else {
        const uint32_t record = sprite_record(variable(kind.sprite_word, kSpriteData), slot);
        const uint32_t health = load16(record + kHealth);
        cost(3);
        if (health > damage) {
            store16(record + kHealth, health - damage);
            result = kind.live_flash;
            freeze = (weakness & 0x40) != 0;
        } else {
            result = 17;
            if (kind.one_health && (weakness & 0x40) && load8(record + kFreezeTimer) == 0) {
                store16(record + kHealth, 1);
                freeze = true;
            } else {
                kill_sprite(record, variable(kind.ravik_word, kRavikData));
            }
        }
        raise_flash(record, result);
    }
    reg(6) = result;
    return freeze;
}

void freezing_damage(const FreezingKind& kind) {
    const uint32_t label = resume_case(kind.resume, routine_entry(kind.entry, true));
    switch (label) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_weakness;
    case 2:
        goto after_sound;
    default:
        resume_unknown(kind.entry);
        break;
    }
    push(kR4 | kR5 | kR6 | kLr);
    reg(4) = reg(0) & 0xFF;
    reg(5) = kind.damage_from_r2 ? reg(2) & 0xFFFF : 1;
    reg(0) = reg(4);
    cost(4);
    if (!call(kGetSpriteWeakness, kind.resume[0].address)) return;
after_weakness:
    if (freezing_hit(kind)) {
        freeze_sprite(sprite_record(variable(kind.freeze_sprite_word, kSpriteData), reg(4)));
        reg(0) = kFreezeSound;
        if (!call(kScSoundPlayNotAlreadyPlaying, kind.resume[1].address)) return;
    }
after_sound:
    reg(0) = reg(6);
    cost(1);
    ret(pop(kR4 | kR5 | kR6 | kPc), false);
}

} // namespace

void gf_ProjecileDealDamage() {
    if (routine_entry(kDealDamage, true) == kModPerformed) return;
    const uint32_t record = sprite_record(reg(0) & 0xFF);
    const uint32_t damage = reg(1) & 0xFFFF;
    const uint32_t health = load16(record + kHealth);
    uint32_t time = 17;
    cost(5);
    if (health > damage) {
        store16(record + kHealth, health - damage);
        time = damage <= 2 ? 5 : damage == 3 ? 9 : 17;
    } else {
        kill_sprite(record, kRavikData);
    }
    raise_flash(record, time);
    reg(0) = time;
    ret(lr(), true);
}

void gf_ProjectileIceMissileDealDamage() {
    freezing_damage(kIceMissile);
}

void gf_ProjectileDiffusionFlakeDealDamage() {
    freezing_damage(kFlake);
}

void gf_ProjectileIceBeamDealDamage() {
    freezing_damage(kIceBeam);
}

} // namespace tovaquarn::game
