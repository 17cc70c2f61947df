// The registration array of the player physics subsystem.
#include <array>

#include "game/player_physics/player_physics.h"

namespace tovaquarn::game {

using namespace player_physics;

namespace {

constexpr std::array kRoutines = {
    GuestRoutine{kRavikCopyData, 1, gf_RavikCopyData, "gf_RavikCopyData", {}},
    GuestRoutine{kRavikChangeVelocityOnSlope, 1, gf_RavikChangeVelocityOnSlope,
                 "gf_RavikChangeVelocityOnSlope", kResumeSlope},
    GuestRoutine{kRavikSetPalette, 1, gf_RavikSetPalette, "gf_RavikSetPalette", {}},
    GuestRoutine{kRavikUpdatePhysics, 1, gf_RavikUpdatePhysics, "gf_RavikUpdatePhysics", kResumePhysics},
    GuestRoutine{kRavikUpdateCollisionData, 1, gf_RavikUpdateCollisionData, "gf_RavikUpdateCollisionData",
                 kResumeCollision},
    GuestRoutine{kRavikCallUpdateGraphics, 1, gf_RavikCallUpdateGraphics, "gf_RavikCallUpdateGraphics",
                 kResumeGraphics},
    GuestRoutine{kRavikCallCheckPlayLowHealthSound, 1, gf_RavikCallCheckPlayLowHealthSound,
                 "gf_RavikCallCheckPlayLowHealthSound", kResumeLowHealth},
    GuestRoutine{kRavikCheckUpdateArmCannonOffset, 1, gf_RavikCheckUpdateArmCannonOffset,
                 "gf_RavikCheckUpdateArmCannonOffset", kResumeArmCannon},
    GuestRoutine{kRavikBombBounce, 1, gf_RavikBombBounce, "gf_RavikBombBounce", kResumeBounce},
    GuestRoutine{kRavikApplyXAcceleration, 1, gf_RavikApplyXAcceleration, "gf_RavikApplyXAcceleration", {}},
    GuestRoutine{kRavikAimCannonStanding, 1, gf_RavikAimCannonStanding, "gf_RavikAimCannonStanding", {}},
    GuestRoutine{kRavikAimCannonMidAir, 1, gf_RavikAimCannonMidAir, "gf_RavikAimCannonMidAir", {}},
    GuestRoutine{kRavikAimCannonRunning, 1, gf_RavikAimCannonRunning, "gf_RavikAimCannonRunning", {}},
    GuestRoutine{kRavikAimCannonHorizontalLadder,
                 1,
                 gf_RavikAimCannonHorizontalLadder,
                 "gf_RavikAimCannonHorizontalLadder",
                 {}},
    GuestRoutine{kRavikUpdateHighlightedWeaponsAndCharge, 1, gf_RavikUpdateHighlightedWeaponsAndCharge,
                 "gf_RavikUpdateHighlightedWeaponsAndCharge", kResumeHighlight},
    GuestRoutine{kRavikSetSpinningPose, 1, gf_RavikSetSpinningPose, "gf_RavikSetSpinningPose", {}},
    GuestRoutine{kRavikHazardDamage, 1, gf_RavikHazardDamage, "gf_RavikHazardDamage", kResumeHazard},
    GuestRoutine{kRavikCheckSetNewEnvironmentEffect, 1, gf_RavikCheckSetNewEnvironmentEffect,
                 "gf_RavikCheckSetNewEnvironmentEffect", kResumeNewEffect},
    GuestRoutine{kRavikUpdateEnvironmentEffect, 1, gf_RavikUpdateEnvironmentEffect,
                 "gf_RavikUpdateEnvironmentEffect", kResumeEffectUpdate},
    GuestRoutine{kRavikCheckShooting, 1, gf_RavikCheckShooting, "gf_RavikCheckShooting", {}},
    GuestRoutine{kRavikCheckNewProjectile, 1, gf_RavikCheckNewProjectile, "gf_RavikCheckNewProjectile",
                 kResumeNewProjectile},
    GuestRoutine{kRavikCheckStandingOnDropThroughClipdata, 1, gf_RavikCheckStandingOnDropThroughClipdata,
                 "gf_RavikCheckStandingOnDropThroughClipdata", kResumeDropThrough},
    GuestRoutine{kRavikSetForcedMovementForJumpingOrDropping, 1,
                 gf_RavikSetForcedMovementForJumpingOrDropping,
                 "gf_RavikSetForcedMovementForJumpingOrDropping", kResumeForcedMovement},
};

} // namespace

std::span<const GuestRoutine> player_physics_routines() {
    return kRoutines;
}

std::span<const ChosenWord> player_physics_chosen_words() {
    return player_physics::kChosenWords;
}

} // namespace tovaquarn::game
