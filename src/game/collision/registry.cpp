// The registration array of the collision subsystem.
#include <array>

#include "game/collision/collision.h"

namespace tovaquarn::game {

using namespace collision;

namespace {

constexpr std::array kRoutines = {
    GuestRoutine{kClipdataSetupCode, 1, gf_ClipdataSetupCode, "gf_ClipdataSetupCode", {}},
    GuestRoutine{kClipdataProcessForRavik, 1, gf_ClipdataProcessForRavik, "gf_ClipdataProcessForRavik",
                 kResumeProcessForRavik},
    GuestRoutine{kClipdataProcess, 1, gf_ClipdataProcess, "gf_ClipdataProcess", kResumeProcess},
    GuestRoutine{
        kClipdataConvertToCollision, 1, gf_ClipdataConvertToCollision, "gf_ClipdataConvertToCollision", {}},
    GuestRoutine{kBgClipClearClipAndBg1BlockValue,
                 1,
                 gf_BgClipClearClipAndBg1BlockValue,
                 "gf_BgClipClearClipAndBg1BlockValue",
                 {}},
    GuestRoutine{kBgClipSetBg1BlockValue, 1, gf_BgClipSetBg1BlockValue, "gf_BgClipSetBg1BlockValue", {}},
    GuestRoutine{kBgClipSetBg1BlockValueCommon,
                 1,
                 gf_BgClipSetBg1BlockValueCommon,
                 "gf_BgClipSetBg1BlockValueCommon",
                 {}},
    GuestRoutine{
        kBgClipSetBg1TilemapValue, 1, gf_BgClipSetBg1TilemapValue, "gf_BgClipSetBg1TilemapValue", {}},
    GuestRoutine{kBgClipSetClipdataBlockValue,
                 1,
                 gf_BgClipSetClipdataBlockValue,
                 "gf_BgClipSetClipdataBlockValue",
                 {}},
    GuestRoutine{kTilemapRebuildStep, 1, gf_TilemapRebuildStep, "gf_TilemapRebuildStep", kResumeRebuildStep},
    GuestRoutine{kTilemapRebuildRow, 1, gf_TilemapRebuildRow, "gf_TilemapRebuildRow", kResumeRebuildRow},
    GuestRoutine{kClipdataCheckCurrentAffectingAtPosition, 1, gf_ClipdataCheckCurrentAffectingAtPosition,
                 "gf_ClipdataCheckCurrentAffectingAtPosition", kResumeAffecting},
    GuestRoutine{kClipdataCheckElevatorDisabled, 1, gf_ClipdataCheckElevatorDisabled,
                 "gf_ClipdataCheckElevatorDisabled", kResumeElevator},
    GuestRoutine{kClipdataGetGroundEffect, 1, gf_ClipdataGetGroundEffect, "gf_ClipdataGetGroundEffect", {}},
    GuestRoutine{kBgClipCheckTouchingSpecialClipdata, 1, gf_BgClipCheckTouchingSpecialClipdata,
                 "gf_BgClipCheckTouchingSpecialClipdata", kResumeSpecial},
    GuestRoutine{kBgClipCheckWalkingOnCrumbleBlock, 1, gf_BgClipCheckWalkingOnCrumbleBlock,
                 "gf_BgClipCheckWalkingOnCrumbleBlock", kResumeWalking},
    GuestRoutine{kBgClipCheckTouchingTransitionOnElevator, 1, gf_BgClipCheckTouchingTransitionOnElevator,
                 "gf_BgClipCheckTouchingTransitionOnElevator", kResumeOnElevator},
    GuestRoutine{kBgClipCheckTouchingTransitionOrTank, 1, gf_BgClipCheckTouchingTransitionOrTank,
                 "gf_BgClipCheckTouchingTransitionOrTank", kResumeTransitionOrTank},
    GuestRoutine{kBgClipFinishCollectingTank, 1, gf_BgClipFinishCollectingTank,
                 "gf_BgClipFinishCollectingTank", kResumeFinishTank},
    GuestRoutine{kBgClipCheckOnCrumbleBlock, 1, gf_BgClipCheckOnCrumbleBlock, "gf_BgClipCheckOnCrumbleBlock",
                 kResumeOnCrumble},
    GuestRoutine{kBgClipUpdateHatches, 1, gf_BgClipUpdateHatches, "gf_BgClipUpdateHatches",
                 kResumeUpdateHatches},
    GuestRoutine{kBgClipUpdateHatchAnimation, 1, gf_BgClipUpdateHatchAnimation,
                 "gf_BgClipUpdateHatchAnimation", kResumeHatchAnimation},
    GuestRoutine{kBgClipCheckGrabbingCrumbleBlock, 1, gf_BgClipCheckGrabbingCrumbleBlock,
                 "gf_BgClipCheckGrabbingCrumbleBlock", kResumeGrabbing},
    GuestRoutine{kBgClipCheckProjectileHitHatch,
                 1,
                 gf_BgClipCheckProjectileHitHatch,
                 "gf_BgClipCheckProjectileHitHatch",
                 {}},
    GuestRoutine{kBgClipRevealHiddenTank, 1, gf_BgClipRevealHiddenTank, "gf_BgClipRevealHiddenTank",
                 kResumeReveal},
    GuestRoutine{kBgClipUpdateVexaElevatorCutscene, 1, gf_BgClipUpdateVexaElevatorCutscene,
                 "gf_BgClipUpdateVexaElevatorCutscene", kResumeVexaWall},
    GuestRoutine{
        kBgClipSetTankAsCollected, 1, gf_BgClipSetTankAsCollected, "gf_BgClipSetTankAsCollected", {}},
    GuestRoutine{kBgClipCountTanksWithinScreen, 1, gf_BgClipCountTanksWithinScreen,
                 "gf_BgClipCountTanksWithinScreen", kResumeCountTanks},
    GuestRoutine{
        kBgClipRemoveCollectedTanks, 1, gf_BgClipRemoveCollectedTanks, "gf_BgClipRemoveCollectedTanks", {}},
};

} // namespace

std::span<const GuestRoutine> collision_routines() {
    return kRoutines;
}

} // namespace tovaquarn::game
