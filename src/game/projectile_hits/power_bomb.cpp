// The power-bomb hits: an ordinary sprite that the blast reaches takes 50 damage when power bombs
// hurt it, otherwise a short flash, and is marked (bit 7 of its stun byte) so the blast passes it by
// afterwards; a marked parasite outside the blast is pulled toward its centre while it contracts.
#include "game/projectile_hits/hit_common.h"

namespace tovaquarn::game {

using namespace projectile_hits;

namespace {

constexpr uint32_t kPullDownStepWord = 0x08083350;
constexpr uint32_t kContracting = 4;
constexpr uint32_t kPowerBombDamage = 50;

} // namespace

void gf_ProjectilePowerBombHitSprite() {
    const uint32_t label = entry_label(kResumePowerBombHitList, kPowerBombHitSprite);
    switch (label) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto done;
    case 2:
        goto after_weakness;
    default:
        break;
    }
    {
        push(kR4 | kLr);
        reg(4) = reg(0) & 0xFF;
        const uint32_t properties = load8(sprite_record(reg(4)) + kProperties);
        cost(4);
        if (properties & kPropImmune) goto done;
        reg(0) = reg(4);
        if (properties & kPropSolid) {
            // Flashed but not marked: a solid sprite flashes on every frame it stays in the blast.
            if (!call(kSetIsftForSolid, kResumePowerBombHitList[0].address)) return;
            goto done;
        }
        if (!call(kGetSpriteWeakness, kResumePowerBombHitList[1].address)) return;
    }
after_weakness : {
    const uint32_t record = sprite_record(reg(4));
    uint32_t time = 2;
    cost(3);
    if (reg(0) & 0x10) {
        const uint32_t health = load16(record + kHealth);
        if (health > kPowerBombDamage)
            store16(record + kHealth, health - kPowerBombDamage);
        else
            kill_sprite(record, kRavikData);
        time = 17;
    }
    const uint32_t stun = load8(record + kStunTimer);
    cost(3);
    store8(record + kStunTimer, (stun & 0x7F) < time ? time | 0x80 : stun | 0x80);
}
done:
    ret(pop(kR4 | kPc), false);
}

void gf_ProjectilePowerBombPullQParasite() {
    if (routine_entry(kPowerBombPullQParasite, true) == kModPerformed) return;
    const uint32_t record = sprite_record(reg(0) & 0xFF);
    cost(4);
    if (load8(kCurrentPowerBomb + kBombState) != kContracting) return ret(lr(), true);
    if (load8(record + kIgnoreContact) != 0) return ret(lr(), true);
    if (!(load8(record + kStunTimer) & 0x80)) return ret(lr(), true);
    uint32_t y = load16(record + kY);
    const uint32_t centre_y = load16(kCurrentPowerBomb + kBombY);
    cost(4);
    if (y > centre_y)
        y -= 20;
    else if (y < centre_y)
        y += pool_word(kPullDownStepWord);
    uint32_t x = load16(record + kX);
    const uint32_t centre_x = load16(kCurrentPowerBomb + kBombX);
    cost(4);
    if (x > centre_x)
        x -= 24;
    else if (x < centre_x)
        x += 24;
    store16(record + kY, y & 0xFFFF);
    store16(record + kX, x & 0xFFFF);
    ret(lr(), true);
}

} // namespace tovaquarn::game
