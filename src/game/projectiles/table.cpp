// The projectile table: counting the live projectiles of a type and spawning into the lowest free
// slot, by the player's facing or with the caller's status bits, direction and owner.
#include "game/common/guest_routine.h"
#include "game/projectiles/projectiles.h"

namespace tovaquarn::game {

using namespace projectiles;

namespace {

// The lowest slot whose status lacks the exists bit, or kSlotCount when all are live.
uint32_t free_slot() {
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
        cost(3);
        if ((load8(kProjectileData + kRecordSize * slot + kPrjStatus) & kStatusExists) == 0) return slot;
    }
    return kSlotCount;
}

// The fields every spawn writes after the status: type, position, stage, palette offset, part, timer.
void spawn_common(uint32_t record, uint32_t type, uint32_t y, uint32_t x, uint32_t part) {
    store8(record + kPrjType, type);
    store16(record + kPrjY, y);
    store16(record + kPrjX, x);
    store8(record + kPrjStage, 0);
    store8(record + kPrjPaletteOffset, 0);
    store8(record + kPrjPart, part);
    store8(record + kPrjTimer, 0);
}

} // namespace

void gf_ProjectileCount() {
    if (routine_entry(kProjectileCount, true) == kModPerformed) return;
    const uint32_t type = reg(0) & 0xFF;
    const uint32_t limit = reg(1) & 0xFF;
    cost(4);
    uint32_t count = 0;
    reg(0) = 1;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
        const uint32_t record = kProjectileData + kRecordSize * slot;
        cost(4);
        if ((load8(record + kPrjStatus) & kStatusExists) == 0 || load8(record + kPrjType) != type) continue;
        count = (count + 1) & 0xFF;
        if (count >= limit) {
            reg(0) = 0;
            break;
        }
    }
    ret(lr(), true);
}

void gf_ProjectileInit() {
    if (routine_entry(kProjectileInit, true) == kModPerformed) return;
    const uint32_t type = reg(0) & 0xFF, y = reg(1) & 0xFFFF, x = reg(2) & 0xFFFF, part = reg(3) & 0xFF;
    cost(6);
    const uint32_t slot = free_slot();
    if (slot == kSlotCount) {
        reg(0) = 0xFF;
        return ret(lr(), true);
    }
    const uint32_t record = kProjectileData + kRecordSize * slot;
    const bool facing_right = (load16(kRavikData + kRavikDirection) & 0x10) != 0;
    cost(3);
    store8(record + kPrjStatus, facing_right ? 0x47 : 0x07);
    spawn_common(record, type, y, x, part);
    store8(record + kPrjDirection, load8(kRavikData + kRavikAim));
    store8(record + kPrjOwnerSlot, slot);
    cost(10);
    reg(0) = slot;
    ret(lr(), true);
}

void gf_ProjectileInitSecondary() {
    if (routine_entry(kProjectileInitSecondary, true) == kModPerformed) return;
    const uint32_t type = reg(0) & 0xFF, y = reg(1) & 0xFFFF, x = reg(2) & 0xFFFF, part = reg(3) & 0xFF;
    cost(6);
    const uint32_t slot = free_slot();
    if (slot != kSlotCount) {
        const uint32_t status = load32(sp()) & 0xFF;
        const uint32_t direction = load32(sp() + 4) & 0xFF;
        const uint32_t owner = load32(sp() + 8) & 0xFF;
        const uint32_t record = kProjectileData + kRecordSize * slot;
        store8(record + kPrjStatus, status | 0x07);
        spawn_common(record, type, y, x, part);
        store8(record + kPrjDirection, direction);
        store8(record + kPrjOwnerSlot, owner);
        cost(12);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
