// The registration array of the special player poses subsystem.
#include <array>

#include "game/player_poses_special/player_poses_special.h"

namespace tovaquarn::game {

using namespace player_poses_special;

namespace {

constexpr std::array kRoutines = {
    GuestRoutine{kRavikSkidding, 1, gf_RavikSkidding, "gf_RavikSkidding", {}},
    GuestRoutine{kRavikWallJumping, 1, gf_RavikWallJumping, "gf_RavikWallJumping", kResumeWallJump},
    GuestRoutine{kRavikUsingElevator, 1, gf_RavikUsingElevator, "gf_RavikUsingElevator", kResumeElevator},
    GuestRoutine{kRavikUsingElevatorGfx, 1, gf_RavikUsingElevatorGfx, "gf_RavikUsingElevatorGfx", {}},
    GuestRoutine{kRavikHangingOnLedge, 1, gf_RavikHangingOnLedge, "gf_RavikHangingOnLedge", kResumeLedge},
    GuestRoutine{kRavikHangingOnLedgeGfx, 1, gf_RavikHangingOnLedgeGfx, "gf_RavikHangingOnLedgeGfx", {}},
    GuestRoutine{kRavikPullingUpFromHanging, 1, gf_RavikPullingUpFromHanging, "gf_RavikPullingUpFromHanging", {}},
    GuestRoutine{kRavikPullingUpFromHangingGfx, 1, gf_RavikPullingUpFromHangingGfx, "gf_RavikPullingUpFromHangingGfx", kResumePullUpGfx},
    GuestRoutine{kRavikPullingForwardFromHanging, 1, gf_RavikPullingForwardFromHanging, "gf_RavikPullingForwardFromHanging", {}},
    GuestRoutine{kRavikPullingForwardFromHangingGfx, 1, gf_RavikPullingForwardFromHangingGfx, "gf_RavikPullingForwardFromHangingGfx", {}},
    GuestRoutine{kRavikPullingIntoMorphFromHanging, 1, gf_RavikPullingIntoMorphFromHanging, "gf_RavikPullingIntoMorphFromHanging", {}},
    GuestRoutine{kRavikPullingIntoMorphFromHangingGfx, 1, gf_RavikPullingIntoMorphFromHangingGfx, "gf_RavikPullingIntoMorphFromHangingGfx", kResumeMorphGfx},
    GuestRoutine{kRavikLoweringDownToStartHanging, 1, gf_RavikLoweringDownToStartHanging_Unused, "gf_RavikLoweringDownToStartHanging_Unused", {}},
    GuestRoutine{kRavikLoweringDownToStartHangingGfx, 1, gf_RavikLoweringDownToStartHanging_UnusedGfx, "gf_RavikLoweringDownToStartHanging_UnusedGfx", {}},
    GuestRoutine{kRavikSpaceJumpingGfx, 1, gf_RavikSpaceJumpingGfx, "gf_RavikSpaceJumpingGfx", kResumeSpace},
    GuestRoutine{kRavikVortexAttackingGfx, 1, gf_RavikVortexAttackingGfx, "gf_RavikVortexAttackingGfx", kResumeVortex},
    GuestRoutine{kRavikOnSavePadGfx, 1, gf_RavikOnSavePadGfx, "gf_RavikOnSavePadGfx", {}},
    GuestRoutine{kRavikTurningAroundToRechargeOrUnlockSecurityGfx, 1, gf_RavikTurningAroundToRechargeOrUnlockSecurityGfx, "gf_RavikTurningAroundToRechargeOrUnlockSecurityGfx", {}},
    GuestRoutine{kRavikDelayBeforeBlazedashingGfx, 1, gf_RavikDelayBeforeBlazedashingGfx, "gf_RavikDelayBeforeBlazedashingGfx", {}},
    GuestRoutine{kRavikBlazedashing, 1, gf_RavikBlazedashing, "gf_RavikBlazedashing", kResumeBlaze},
    GuestRoutine{kRavikBlazedashingGfx, 1, gf_RavikBlazedashingGfx, "gf_RavikBlazedashingGfx", {}},
    GuestRoutine{kRavikDelayAfterBlazedashingGfx, 1, gf_RavikDelayAfterBlazedashingGfx, "gf_RavikDelayAfterBlazedashingGfx", {}},
    GuestRoutine{kRavikHangingOnVerticalLadder, 1, gf_RavikHangingOnVerticalLadder, "gf_RavikHangingOnVerticalLadder", kResumeLadder},
    GuestRoutine{kRavikHangingOnVerticalLadderGfx, 1, gf_RavikHangingOnVerticalLadderGfx, "gf_RavikHangingOnVerticalLadderGfx", {}},
    GuestRoutine{kRavikStartingToHoldArmOutOnVerticalLadder, 1, gf_RavikStartingToHoldArmOutOnVerticalLadder, "gf_RavikStartingToHoldArmOutOnVerticalLadder", {}},
    GuestRoutine{kRavikStartingToHoldArmOutOnVerticalLadderGfx, 1, gf_RavikStartingToHoldArmOutOnVerticalLadderGfx, "gf_RavikStartingToHoldArmOutOnVerticalLadderGfx", {}},
    GuestRoutine{kRavikHoldingArmOutOnVerticalLadder, 1, gf_RavikHoldingArmOutOnVerticalLadder, "gf_RavikHoldingArmOutOnVerticalLadder", kResumeHoldArm},
    GuestRoutine{kRavikShootingOnVerticalLadderGfx, 1, gf_RavikShootingOnVerticalLadderGfx, "gf_RavikShootingOnVerticalLadderGfx", {}},
    GuestRoutine{kRavikStartingToPutArmAwayOnVerticalLadder, 1, gf_RavikStartingToPutArmAwayOnVerticalLadder, "gf_RavikStartingToPutArmAwayOnVerticalLadder", {}},
    GuestRoutine{kRavikStartingToPutArmAwayOnVerticalLadderGfx, 1, gf_RavikStartingToPutArmAwayOnVerticalLadderGfx, "gf_RavikStartingToPutArmAwayOnVerticalLadderGfx", {}},
    GuestRoutine{kRavikHangingOnHorizontalLadder, 1, gf_RavikHangingOnHorizontalLadder, "gf_RavikHangingOnHorizontalLadder", kResumeCeilingHang},
    GuestRoutine{kRavikMovingOnHorizontalLadder, 1, gf_RavikMovingOnHorizontalLadder, "gf_RavikMovingOnHorizontalLadder", kResumeCeilingMove},
    GuestRoutine{kRavikMovingOnHorizontalLadderGfx, 1, gf_RavikMovingOnHorizontalLadderGfx, "gf_RavikMovingOnHorizontalLadderGfx", kResumeCeilingMoveGfx},
    GuestRoutine{kRavikTurningAroundOnHorizontalLadder, 1, gf_RavikTurningAroundOnHorizontalLadder, "gf_RavikTurningAroundOnHorizontalLadder", kResumeCeilingTurn},
    GuestRoutine{kRavikTurningAroundOnHorizontalLadderGfx, 1, gf_RavikTurningAroundOnHorizontalLadderGfx, "gf_RavikTurningAroundOnHorizontalLadderGfx", {}},
    GuestRoutine{kRavikDelayAfterShootingOnHorizontalLadder, 1, gf_RavikDelayAfterShootingOnHorizontalLadder, "gf_RavikDelayAfterShootingOnHorizontalLadder", kResumeCeilingDelay},
    GuestRoutine{kRavikShootingOnHorizontalLadderGfx, 1, gf_RavikShootingOnHorizontalLadderGfx, "gf_RavikShootingOnHorizontalLadderGfx", {}},
    GuestRoutine{kRavikFrozenGfx, 1, gf_RavikFrozenGfx, "gf_RavikFrozenGfx", {}},
    GuestRoutine{kRavikFrozenInRollBallGfx, 1, gf_RavikFrozenInRollBallGfx, "gf_RavikFrozenInRollBallGfx", {}},
    GuestRoutine{kRavikUnlockingSecurityGfx, 1, gf_RavikUnlockingSecurityGfx, "gf_RavikUnlockingSecurityGfx", {}},
    GuestRoutine{kRavikSavingGfx, 1, gf_RavikSavingGfx, "gf_RavikSavingGfx", {}},
    GuestRoutine{kRavikOnNavigationPadGfx, 1, gf_RavikOnNavigationPadGfx, "gf_RavikOnNavigationPadGfx", {}},
    GuestRoutine{kRavikDownloadingAbilityGfx, 1, gf_RavikDownloadingAbilityGfx, "gf_RavikDownloadingAbilityGfx", {}},
    GuestRoutine{kRavikBeingRechargedGfx, 1, gf_RavikBeingRechargedGfx, "gf_RavikBeingRechargedGfx", {}},
    GuestRoutine{kRavikFacingForeground, 1, gf_RavikFacingForeground, "gf_RavikFacingForeground", {}},
    GuestRoutine{kRavikFacingForegroundGfx, 1, gf_RavikFacingForegroundGfx, "gf_RavikFacingForegroundGfx", {}},
    GuestRoutine{kRavikUnlockingHabitationsDeckGfx, 1, gf_RavikUnlockingHabitationsDeckGfx, "gf_RavikUnlockingHabitationsDeckGfx", {}},
    GuestRoutine{kRavikLoadingSave, 1, gf_RavikLoadingSave, "gf_RavikLoadingSave", {}},
    GuestRoutine{kRavikLoadingSaveGfx, 1, gf_RavikLoadingSaveGfx, "gf_RavikLoadingSaveGfx", {}},
    GuestRoutine{kRavikDying, 1, gf_RavikDying, "gf_RavikDying", kResumeDying},
    GuestRoutine{kRavikDyingGfx, 1, gf_RavikDyingGfx, "gf_RavikDyingGfx", {}},
    GuestRoutine{kRavikHitByOmegaVorbak, 1, gf_RavikHitByOmegaVorbak, "gf_RavikHitByOmegaVorbak", {}},
    GuestRoutine{kRavikHitByOmegaVorbakGfx, 1, gf_RavikHitByOmegaVorbakGfx, "gf_RavikHitByOmegaVorbakGfx", {}},
    GuestRoutine{kRavikGrabbedByZavuro, 1, gf_RavikGrabbedByZavuro, "gf_RavikGrabbedByZavuro", {}},
};

} // namespace

std::span<const GuestRoutine> player_poses_special_routines() {
    return kRoutines;
}

} // namespace tovaquarn::game
