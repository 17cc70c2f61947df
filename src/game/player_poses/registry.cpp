// The registration array of the player pose subsystem (first half).
#include <array>

#include "game/player_poses/player_poses.h"

namespace tovaquarn::game {

using namespace player_poses;

namespace {

constexpr std::array kRoutines = {
    GuestRoutine{kRavikUpdate, 1, gf_RavikUpdate, "gf_RavikUpdate", kUpdateResume},
    GuestRoutine{kRavikInactivity, 1, gf_RavikInactivity, "gf_RavikInactivity", {}},
    GuestRoutine{kRavikStanding, 1, gf_RavikStanding, "gf_RavikStanding", kStandingResume},
    GuestRoutine{kRavikStandingGfx, 1, gf_RavikStandingGfx, "gf_RavikStandingGfx", {}},
    GuestRoutine{kRavikTurningAround, 1, gf_RavikTurningAround, "gf_RavikTurningAround", kTurningResume},
    GuestRoutine{kRavikTurningAroundGfx, 1, gf_RavikTurningAroundGfx, "gf_RavikTurningAroundGfx", {}},
    GuestRoutine{kRavikShootingGfx, 1, gf_RavikShootingGfx, "gf_RavikShootingGfx", {}},
    GuestRoutine{kRavikRunning, 1, gf_RavikRunning, "gf_RavikRunning", kRunningResume},
    GuestRoutine{kRavikRunningGfx, 1, gf_RavikRunningGfx, "gf_RavikRunningGfx", kRunningGfxResume},
    GuestRoutine{kRavikMidAir, 1, gf_RavikMidAir, "gf_RavikMidAir", kMidAirResume},
    GuestRoutine{kRavikMidAirGfx, 1, gf_RavikMidAirGfx, "gf_RavikMidAirGfx", {}},
    GuestRoutine{
        kRavikTurningAroundMidAir, 1, gf_RavikTurningAroundMidAir, "gf_RavikTurningAroundMidAir", {}},
    GuestRoutine{kRavikTurningAroundMidAirGfx,
                 1,
                 gf_RavikTurningAroundMidAirGfx,
                 "gf_RavikTurningAroundMidAirGfx",
                 {}},
    GuestRoutine{kRavikLandingGfx, 1, gf_RavikLandingGfx, "gf_RavikLandingGfx", {}},
    GuestRoutine{kRavikCrouching, 1, gf_RavikCrouching, "gf_RavikCrouching", kCrouchingResume},
    GuestRoutine{kRavikTurningAroundAndCrouching, 1, gf_RavikTurningAroundAndCrouching,
                 "gf_RavikTurningAroundAndCrouching", kCrouchTurnResume},
    GuestRoutine{kRavikTurningAroundAndCrouchingGfx,
                 1,
                 gf_RavikTurningAroundAndCrouchingGfx,
                 "gf_RavikTurningAroundAndCrouchingGfx",
                 {}},
    GuestRoutine{kRavikShootingAndCrouchingGfx,
                 1,
                 gf_RavikShootingAndCrouchingGfx,
                 "gf_RavikShootingAndCrouchingGfx",
                 {}},
    GuestRoutine{
        kRavikStartingSpinJumpGfx, 1, gf_RavikStartingSpinJumpGfx, "gf_RavikStartingSpinJumpGfx", {}},
    GuestRoutine{kRavikSpinning, 1, gf_RavikSpinning, "gf_RavikSpinning", kSpinningResume},
    GuestRoutine{kRavikSpinningGfx, 1, gf_RavikSpinningGfx, "gf_RavikSpinningGfx", kSpinningGfxResume},
    GuestRoutine{kRavikMorphing, 1, gf_RavikMorphing, "gf_RavikMorphing", {}},
    GuestRoutine{kRavikMorphingGfx, 1, gf_RavikMorphingGfx, "gf_RavikMorphingGfx", {}},
    GuestRoutine{kRavikRollBall, 1, gf_RavikRollBall, "gf_RavikRollBall", kRollBallResume},
    GuestRoutine{kRavikRollBallGfx, 1, gf_RavikRollBallGfx, "gf_RavikRollBallGfx", {}},
    GuestRoutine{kRavikRolling, 1, gf_RavikRolling, "gf_RavikRolling", kRollingResume},
    GuestRoutine{kRavikUnmorphing, 1, gf_RavikUnmorphing, "gf_RavikUnmorphing", {}},
    GuestRoutine{kRavikUnmorphingGfx, 1, gf_RavikUnmorphingGfx, "gf_RavikUnmorphingGfx", {}},
    GuestRoutine{kRavikRollBallMidAir, 1, gf_RavikRollBallMidAir, "gf_RavikRollBallMidAir", kBallAirResume},
    GuestRoutine{kRavikGettingHurtGfx, 1, gf_RavikGettingHurtGfx, "gf_RavikGettingHurtGfx", kHurtGfxResume},
    GuestRoutine{kRavikGettingKnockedBackGfx, 1, gf_RavikGettingKnockedBackGfx,
                 "gf_RavikGettingKnockedBackGfx", kKnockbackGfxResume},
    GuestRoutine{
        kRavikStartingWallJumpGfx, 1, gf_RavikStartingWallJumpGfx, "gf_RavikStartingWallJumpGfx", {}},
};

} // namespace

std::span<const GuestRoutine> player_poses_routines() {
    return kRoutines;
}

std::span<const ChosenWord> player_poses_chosen_words() {
    return player_poses::kChosenWords;
}

} // namespace tovaquarn::game
