// The registration array of the projectile core.
#include <array>

#include "game/projectiles/projectiles.h"

namespace tovaquarn::game {

using namespace projectiles;

namespace {

constexpr std::array kRoutines = {
    GuestRoutine{kProjectileCount, 1, gf_ProjectileCount, "gf_ProjectileCount", {}},
    GuestRoutine{kProjectileInit, 1, gf_ProjectileInit, "gf_ProjectileInit", {}},
    GuestRoutine{kProjectileInitSecondary, 1, gf_ProjectileInitSecondary, "gf_ProjectileInitSecondary", {}},
    GuestRoutine{kProjectileUpdateAll, 1, gf_ProjectileUpdateAll, "gf_ProjectileUpdateAll", kResumeUpdate},
    GuestRoutine{
        kProjectileUpdateAnimation, 1, gf_ProjectileUpdateAnimation, "gf_ProjectileUpdateAnimation", {}},
    GuestRoutine{kProjectileDrawAllFalse, 1, gf_ProjectileDrawAll_False, "gf_ProjectileDrawAll_False",
                 kResumeDrawFalse},
    GuestRoutine{kProjectileDrawAllTrue, 1, gf_ProjectileDrawAll_True, "gf_ProjectileDrawAll_True",
                 kResumeDrawTrue},
    GuestRoutine{kProjectileDraw, 1, gf_ProjectileDraw, "gf_ProjectileDraw", {}},
    GuestRoutine{kProjectileCheckOnScreen, 1, gf_ProjectileCheckOnScreen, "gf_ProjectileCheckOnScreen", {}},
    GuestRoutine{
        kProjectileLoadBeamGraphics, 1, gf_ProjectileLoadBeamGraphics, "gf_ProjectileLoadBeamGraphics", {}},
    GuestRoutine{kProjectileLoadMissileGraphics,
                 1,
                 gf_ProjectileLoadMissileGraphics,
                 "gf_ProjectileLoadMissileGraphics",
                 {}},
    GuestRoutine{kProjectileCallLoadGraphicsAndClearProjectiles, 1,
                 gf_ProjectileCallLoadGraphicsAndClearProjectiles,
                 "gf_ProjectileCallLoadGraphicsAndClearProjectiles", kResumeLoad},
    GuestRoutine{kProjectileMove, 1, gf_ProjectileMove, "gf_ProjectileMove", {}},
    GuestRoutine{kProjectileCheckHittingSolid, 1, gf_ProjectileCheckHittingSolid,
                 "gf_ProjectileCheckHittingSolid", kResumeSolid},
};

} // namespace

std::span<const GuestRoutine> projectiles_routines() {
    return kRoutines;
}

} // namespace tovaquarn::game
