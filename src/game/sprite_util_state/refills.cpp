// Refills, healing and the two equipment checks on the player's equipment record. Every increase
// is a capped addition: the sum in the field's width is stored, then the maximum when it is above.
#include "game/common/guest_routine.h"
#include "game/sprite_util_state/sprite_util_state.h"

namespace tovaquarn::game {

using namespace sprite_helpers;

namespace {

constexpr uint32_t kSingleStep = 10;
constexpr uint32_t kTankEnergy = 100, kTankAmmo = 16;
constexpr uint32_t kMissileAbilities = 0x0F, kPowerBombAbility = 0x20;

struct Pair {
    uint32_t current;
    uint32_t maximum;
    uint32_t width; // 1 or 2 bytes
};
constexpr Pair kEnergyPair{kEnergy, kMaxEnergy, 2};
constexpr Pair kMissilePair{kMissiles, kMaxMissiles, 2};
constexpr Pair kPowerBombPair{kPowerBombs, kMaxPowerBombs, 1};

uint32_t load_w(uint32_t address, uint32_t width) {
    return width == 2 ? load16(address) : load8(address);
}
void store_w(uint32_t address, uint32_t width, uint32_t value) {
    if (width == 2)
        store16(address, value);
    else
        store8(address, value);
}

void capped_add(uint32_t equipment, const Pair& p, uint32_t amount) {
    const uint32_t mask = p.width == 2 ? 0xFFFF : 0xFF;
    const uint32_t sum = (load_w(equipment + p.current, p.width) + amount) & mask;
    store_w(equipment + p.current, p.width, sum);
    const uint32_t maximum = load_w(equipment + p.maximum, p.width);
    cost(4);
    if (sum > maximum) store_w(equipment + p.current, p.width, maximum);
}

void single_refill(uint32_t entry, uint32_t word, const Pair& p) {
    if (routine_entry(entry, true) == kModPerformed) return;
    const uint32_t equipment = pool_word(word);
    const uint32_t current = load_w(equipment + p.current, p.width);
    const uint32_t maximum = load_w(equipment + p.maximum, p.width);
    cost(3);
    uint32_t result = 0;
    if (current < maximum) {
        capped_add(equipment, p, kSingleStep);
        result = 1;
    }
    reg(0) = result;
    ret(lr(), true);
}

} // namespace

void gf_SpriteUtilSetEnergyAndAmmoToMax_Unused() {
    if (routine_entry(kSetEnergyAndAmmoToMax, true) == kModPerformed) return;
    const uint32_t equipment = pool_word(0x0801233C);
    cost(3);
    store16(equipment + kEnergy, load16(equipment + kMaxEnergy));
    store16(equipment + kMissiles, load16(equipment + kMaxMissiles));
    store8(equipment + kPowerBombs, load8(equipment + kMaxPowerBombs));
    ret(lr(), true);
}

void gf_SpriteUtilRefillEnergy() {
    single_refill(kRefillEnergy, 0x08012360, kEnergyPair);
}
void gf_SpriteUtilRefillMissiles() {
    single_refill(kRefillMissiles, 0x0801238C, kMissilePair);
}
void gf_SpriteUtilRefillPowerBombs() {
    single_refill(kRefillPowerBombs, 0x080123B8, kPowerBombPair);
}

void gf_SpriteUtilRefillRavik() {
    if (routine_entry(kRefillRavik, true) == kModPerformed) return;
    const uint32_t energy = reg(0) & 0xFFFF, missiles = reg(1) & 0xFFFF, bombs = reg(2) & 0xFFFF;
    push(kR4 | kR5 | kLr);
    const uint32_t equipment = pool_word(0x08012428);
    capped_add(equipment, kEnergyPair, energy);
    if (load8(equipment + kAbilities) & kMissileAbilities) capped_add(equipment, kMissilePair, missiles);
    if (load8(equipment + kAbilities) & kPowerBombAbility) capped_add(equipment, kPowerBombPair, bombs);
    ret(pop(kR4 | kR5 | kPc), false);
}

void gf_SpriteUtilHealRavikOfOneTank() {
    if (routine_entry(kHealRavikOfOneTank, true) == kModPerformed) return;
    push(kR4 | kR5 | kLr);
    const uint32_t equipment = pool_word(0x0801249C);
    cost(2);
    if (load16(equipment + kEnergy) != load16(equipment + kMaxEnergy))
        capped_add(equipment, kEnergyPair, kTankEnergy);
    if (load16(equipment + kMissiles) != load16(equipment + kMaxMissiles) &&
        (load8(equipment + kAbilities) & kMissileAbilities))
        capped_add(equipment, kMissilePair, kTankAmmo);
    if (load8(equipment + kPowerBombs) != load8(equipment + kMaxPowerBombs) &&
        (load8(equipment + kAbilities) & kPowerBombAbility))
        capped_add(equipment, kPowerBombPair, kTankAmmo);
    ret(pop(kR4 | kR5 | kPc), false);
}

void gf_SpriteUtilCheckEnergyFullAndMissilesNotFull() {
    if (routine_entry(kCheckEnergyFullAndMissilesNotFull, true) == kModPerformed) return;
    const uint32_t equipment = pool_word(0x080124C4);
    cost(6);
    uint32_t result = 0;
    if (load16(equipment + kEnergy) == load16(equipment + kMaxEnergy) &&
        (load8(equipment + kAbilities) & kMissileAbilities) &&
        load16(equipment + kMissiles) < load16(equipment + kMaxMissiles))
        result = 1;
    reg(0) = result;
    ret(lr(), true);
}

void gf_SpriteUtilCheckMissilesFullAndEnergyNotFull() {
    if (routine_entry(kCheckMissilesFullAndEnergyNotFull, true) == kModPerformed) return;
    const uint32_t equipment = pool_word(0x080124F4);
    cost(6);
    uint32_t result = 1;
    if (load8(equipment + kAbilities) & kMissileAbilities) {
        if (load16(equipment + kMissiles) != load16(equipment + kMaxMissiles))
            result = 0;
        else if (load16(equipment + kEnergy) >= load16(equipment + kMaxEnergy))
            result = 0;
    }
    reg(0) = result;
    ret(lr(), true);
}

} // namespace tovaquarn::game
