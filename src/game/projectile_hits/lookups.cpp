// The sprite lookups and marks of the hit layer: the weakness mask, whether hits throw debris, the
// short flash of an unhurt sprite and the power-bomb mark of a parasite. None of them calls out.
#include "game/projectile_hits/hit_common.h"

namespace tovaquarn::game {

using namespace projectile_hits;

namespace {

constexpr uint32_t kDebrisSpriteDataWord = 0x08083018, kDebrisSecondaryWord = 0x0808301C,
                   kDebrisPrimaryWord = 0x08083040;
constexpr uint32_t kWeaknessSpriteDataWord = 0x08083070, kWeaknessSecondaryWord = 0x08083074,
                   kWeaknessPrimaryWord = 0x0808308C;

} // namespace

void gf_ProjectileGetSpriteWeakness() {
    if (routine_entry(kGetSpriteWeakness, true) == kModPerformed) return;
    const uint32_t entry =
        stats_entry(reg(0) & 0xFF, kWeaknessSpriteDataWord, kWeaknessSecondaryWord, kWeaknessPrimaryWord);
    reg(0) = load16(entry + 6);
    cost(1);
    ret(lr(), true);
}

void gf_ProjectileCheckSpriteCreateDebris() {
    if (routine_entry(kCheckSpriteCreateDebris, true) == kModPerformed) return;
    const uint32_t entry =
        stats_entry(reg(0) & 0xFF, kDebrisSpriteDataWord, kDebrisSecondaryWord, kDebrisPrimaryWord);
    reg(0) = load16(entry + 4) & 0x10;
    cost(2);
    ret(lr(), true);
}

void gf_ProjectileSetIsftForSolid() {
    if (routine_entry(kSetIsftForSolid, true) == kModPerformed) return;
    raise_flash(sprite_record(reg(0) & 0xFF), 2);
    ret(lr(), true);
}

void gf_ProjectileSetIsftForPowerBomb() {
    if (routine_entry(kSetIsftForPowerBomb, true) == kModPerformed) return;
    const uint32_t record = sprite_record(reg(0) & 0xFF);
    cost(3);
    if (load8(record + kIgnoreContact) == 0) store8(record + kStunTimer, load8(record + kStunTimer) | 0x80);
    ret(lr(), true);
}

} // namespace tovaquarn::game
