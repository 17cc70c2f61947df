// The B button's weapons: the shooting check with the beam charge, and the per-pose choice between
// shooting, charging only, bombs and no weapon. Both leave a request for the projectile core.
#include "game/player_physics/physics_common.h"

namespace tovaquarn::game {

using namespace player_physics;

namespace {

constexpr uint32_t kButtonB = 0x002;
constexpr uint32_t kMissilesHighlighted = 0x01, kPowerBombsHighlighted = 0x10;
constexpr uint32_t kChargeBeam = 0x01, kBombs = 0x10;
constexpr uint32_t kBeamShot = 1, kMissile = 2, kBomb = 4, kChargedShot = 5, kPowerBomb = 6;
constexpr uint32_t kFullCharge = 64, kChargeTop = 78, kPartialCharge = 25;
constexpr uint32_t kMaxWeaponPose = 60;

// One frame of B held with the charge beam: counts on, cycling through 64 to 79 at full charge.
void count_charge() {
    const uint32_t charge = load8(kRavikData + kRavikCharge);
    cost(4);
    if ((load8(kEquipment + 10) & kChargeBeam) == 0)
        store8(kRavikData + kRavikCharge, 0);
    else if (charge > kChargeTop)
        store8(kRavikData + kRavikCharge, kFullCharge);
    else
        store8(kRavikData + kRavikCharge, charge + 1);
}

void charge_only_action() {
    cost(3);
    if (load16(kButtonInput) & kButtonB) return count_charge();
    if (load8(kRavikData + kRavikCharge) >= kFullCharge) store8(kRavikData + kRavikRequest, kChargedShot);
    store8(kRavikData + kRavikCharge, 0);
}

void bomb_action() {
    const uint32_t buttons = pool_word(kBombButtonWord);
    cost(4);
    if ((load16(buttons) & kButtonB) != 0 && load8(kRavikData + kRavikCooldown) == 0 &&
        (load8(kEquipment + 11) & kBombs) != 0) {
        const bool power = (load8(kRavikData + kRavikHighlight) & kPowerBombsHighlighted) != 0;
        store8(kRavikData + kRavikRequest, power ? kPowerBomb : kBomb);
        cost(4);
    }
    store8(kRavikData + kRavikCharge, 0);
}

} // namespace

void gf_RavikCheckShooting() {
    if (routine_entry(kRavikCheckShooting, true) == kModPerformed) return;
    uint32_t result = 0;
    const uint32_t blocked = load32(kRavikData + kRavikHighlight) & pool_word(kShotMaskWord);
    const uint32_t highlight = load8(kRavikData + kRavikHighlight);
    cost(6);
    if (blocked == 0 && (load16(kChangedInput) & kButtonB) != 0) {
        if (highlight & kMissilesHighlighted) {
            store8(kRavikData + kRavikRequest, kMissile);
        } else {
            store8(kRavikData + kRavikRequest, kBeamShot);
            store8(kRavikData + kRavikCharge, 1);
        }
        result = 1;
    } else if (highlight & kMissilesHighlighted) {
        store8(kRavikData + kRavikCharge, 0);
    } else if (load16(kButtonInput) & kButtonB) {
        count_charge();
    } else {
        // Released: a full charge fires a charged shot, a partial one from 26 a plain shot.
        const uint32_t charge = load8(kRavikData + kRavikCharge);
        if (charge >= kFullCharge) {
            store8(kRavikData + kRavikRequest, kChargedShot);
            result = 1;
        } else if (charge > kPartialCharge) {
            store8(kRavikData + kRavikRequest, kBeamShot);
            result = 1;
        }
        store8(kRavikData + kRavikCharge, 0);
    }
    cost(6);
    if (result == 1 && load8(kRavikData + kRavikAim) == 0) {
        store8(kRavikData + kRavikAim, 1);
        store8(kRavikData + kRavikAimHold, 0);
        cost(3);
    }
    reg(0) = result;
    ret(lr(), true);
}

void gf_RavikCheckNewProjectile() {
    switch (resume_case(kResumeNewProjectileList, routine_entry(kRavikCheckNewProjectile, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_shooting;
    default:
        resume_unknown(kRavikCheckNewProjectile);
        break;
    }
    push(kLr);
    {
        store8(kRavikData + kRavikShotThisFrame, 0);
        const uint32_t pose = load8(kRavikData + kRavikPose);
        cost(4);
        const uint32_t body =
            pose > kMaxWeaponPose ? kActionNoWeapon : table_word(kWeaponActionTable, pose) & ~1u;
        switch (body) {
        case kActionShooting:
            if (!call(kRavikCheckShooting, kResumeNewProjectile[0])) return;
            goto after_shooting;
        case kActionChargeOnly:
            charge_only_action();
            break;
        case kActionBombs:
            bomb_action();
            break;
        case kActionNoWeapon:
            store8(kRavikData + kRavikCharge, 0);
            break;
        case kActionExit:
            break;
        default:
            // An entry that is no body of this routine: the guest branches there as it stands.
            return jump(body | 1);
        }
    }
    return ret(pop(kPc), false);
after_shooting:
    store8(kRavikData + kRavikShotThisFrame, reg(0));
    cost(2);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
