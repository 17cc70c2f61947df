// The registration array of the player pose subsystem.
#include <array>

#include "game/player_pose/player_pose.h"

namespace tovaquarn::game {

using namespace player_pose;

namespace {

constexpr std::array kRoutines = {
    GuestRoutine{kRavikSetPose, 1, gf_RavikSetPose, "gf_RavikSetPose", kSetPoseResume},
    GuestRoutine{kRavikSetMidAirPose, 1, gf_RavikSetMidAirPose, "gf_RavikSetMidAirPose", kMidAirResume},
    GuestRoutine{kRavikSetLandingPose, 1, gf_RavikSetLandingPose, "gf_RavikSetLandingPose", kLandResume},
    GuestRoutine{kRavikSetFrozenPose, 1, gf_RavikSetFrozenPose, "gf_RavikSetFrozenPose", kFrozenResume},
    GuestRoutine{kRavikSetHurtPose, 1, gf_RavikSetHurtPose, "gf_RavikSetHurtPose", kHurtResume},
    GuestRoutine{kRavikSetKnockbackPose, 1, gf_RavikSetKnockbackPose, "gf_RavikSetKnockbackPose",
                 kKnockResume},
    GuestRoutine{kRavikSetFallingPose, 1, gf_RavikSetFallingPose, "gf_RavikSetFallingPose", {}},
    GuestRoutine{kRavikSetGroundPoseWithTimer,
                 1,
                 gf_RavikSetGroundPoseWithTimer,
                 "gf_RavikSetGroundPoseWithTimer",
                 {}},
    GuestRoutine{kRavikCheckCarryFromCopy, 1, gf_RavikCheckCarryFromCopy, "gf_RavikCheckCarryFromCopy",
                 kCarryResume},
    GuestRoutine{kRavikUpdateVelocityPosition, 1, gf_RavikUpdateVelocityPosition,
                 "gf_RavikUpdateVelocityPosition", kMoveResume},
};

} // namespace

std::span<const GuestRoutine> player_pose_routines() {
    return kRoutines;
}

} // namespace tovaquarn::game
