// The registration array of the player collision subsystem.
#include <array>

#include "game/player_collision/player_collision.h"

namespace tovaquarn::game {

using namespace player_collision;

namespace {

constexpr std::array kRoutines = {
    GuestRoutine{kRavikCheckVortexSpeedboosterAffectingEnvironment, 1,
                 gf_RavikCheckVortexSpeedboosterAffectingEnvironment,
                 "gf_RavikCheckVortexSpeedboosterAffectingEnvironment", kDamageResume},
    GuestRoutine{kRavikCheckCollisions, 1, gf_RavikCheckCollisions, "gf_RavikCheckCollisions", kDriverResume},
    GuestRoutine{kRavikCheckCollisionAtPosition, 1, gf_RavikCheckCollisionAtPosition,
                 "gf_RavikCheckCollisionAtPosition", kPointResume},
    GuestRoutine{kRavikProbeEdgePoints, 1, gf_RavikProbeEdgePoints, "gf_RavikProbeEdgePoints", kEdgeResume},
    GuestRoutine{kRavikCheckCollisionAbove, 1, gf_RavikCheckCollisionAbove, "gf_RavikCheckCollisionAbove",
                 kAboveResume},
    GuestRoutine{kRavikCheckCollisionAcrossWidth, 1, gf_RavikCheckCollisionAcrossWidth,
                 "gf_RavikCheckCollisionAcrossWidth", kLineResume},
    GuestRoutine{kRavikCheckWalkingSidesCollision, 1, gf_RavikCheckWalkingSidesCollision,
                 "gf_RavikCheckWalkingSidesCollision", kWalkResume},
    GuestRoutine{kRavikCheckStandingOnGroundCollision, 1, gf_RavikCheckStandingOnGroundCollision,
                 "gf_RavikCheckStandingOnGroundCollision", kStandResume},
    GuestRoutine{kRavikCheckLandingCollision, 1, gf_RavikCheckLandingCollision,
                 "gf_RavikCheckLandingCollision", kLcResume},
    GuestRoutine{kRavikCheckJumpingCollision, 1, gf_RavikCheckJumpingCollision,
                 "gf_RavikCheckJumpingCollision", kJumpResume},
    GuestRoutine{kRavikCheckWalkingOffLedge, 1, gf_RavikCheckWalkingOffLedge, "gf_RavikCheckWalkingOffLedge",
                 kLedgeResume},
};

} // namespace

std::span<const GuestRoutine> player_collision_routines() {
    return kRoutines;
}

} // namespace tovaquarn::game
