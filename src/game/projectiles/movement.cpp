// The per-type routines' services: moving the working copy along its aim direction with part of
// the player's horizontal speed, and the solid-block test at its position.
#include "game/common/guest_routine.h"
#include "game/projectiles/projectiles.h"

namespace tovaquarn::game {

using namespace projectiles;

void gf_ProjectileMove() {
    if (routine_entry(kProjectileMove, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6);
    const uint32_t p = kCurrentProjectile;
    const uint32_t distance = reg(0) & 0xFF;
    const uint32_t direction = load8(p + kPrjDirection);
    const bool right = (load8(p + kPrjStatus) & kStatusXFlip) != 0;
    cost(6);
    if (direction == 4 || direction == 5) {
        const uint32_t y = load16(p + kPrjY);
        store16(p + kPrjY, direction == 4 ? y - distance : y + distance);
        cost(3);
    } else {
        uint32_t step = distance;
        if (direction == 2 || direction == 3) {
            step = (distance * 3) >> 2;
            const uint32_t y = load16(p + kPrjY);
            store16(p + kPrjY, direction == 2 ? y - step : y + step);
            cost(5);
        }
        const uint32_t x = load16(p + kPrjX);
        store16(p + kPrjX, right ? x + step : x - step);
        // Part of the player's speed when it runs the projectile's way.
        const int32_t velocity = static_cast<int16_t>(load16(kRavikData + kRavikVelocityX));
        cost(6);
        if ((right && velocity > 0) || (!right && velocity < 0))
            store16(p + kPrjX, load16(p + kPrjX) + static_cast<uint32_t>(velocity >> 3));
    }
    pop(kR4 | kR5 | kR6);
    ret(lr(), true);
}

void gf_ProjectileCheckHittingSolid() {
    switch (resume_case(kResumeSolidList, routine_entry(kProjectileCheckHittingSolid, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_query;
    default:
        resume_unknown(kProjectileCheckHittingSolid);
        break;
    }
    push(kLr);
    cost(3);
    if ((load8(kCurrentProjectile + kPrjStatus) & kStatusCollides) == 0) {
        store8(kCurrentClipdataAffectingAction, 0);
        reg(0) = 0;
        return ret(pop(kPc), false);
    }
    reg(0) = load16(kCurrentProjectile + kPrjY);
    reg(1) = load16(kCurrentProjectile + kPrjX);
    if (!call(kPrjClipdataProcess, kResumeSolid[0])) return;
after_query:
    reg(0) = (reg(0) & 0x01000000) ? 1 : 0;
    cost(3);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
