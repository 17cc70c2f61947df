// The handler and animation routines of the player's less common poses: skidding, wall jump,
// elevator ride, ledge hang and climb, vertical and ceiling ladders, blazedash, space jump and
// vortex attack, the pad, station, frozen and scripted poses, dying and the boss holds, as host
// functions of guest routines.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "game/common/resume_list.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace player_poses_special {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kRavikWallJumping = 0x08007888;
inline constexpr uint32_t kRavikUsingElevator = 0x08007974;
inline constexpr uint32_t kRavikUsingElevatorGfx = 0x08007A2C;
inline constexpr uint32_t kRavikHangingOnLedge = 0x08007AB8;
inline constexpr uint32_t kRavikHangingOnLedgeGfx = 0x08007C14;
inline constexpr uint32_t kRavikPullingUpFromHanging = 0x08007C68;
inline constexpr uint32_t kRavikPullingUpFromHangingGfx = 0x08007C78;
inline constexpr uint32_t kRavikPullingForwardFromHanging = 0x08007D08;
inline constexpr uint32_t kRavikPullingForwardFromHangingGfx = 0x08007D38;
inline constexpr uint32_t kRavikPullingIntoMorphFromHanging = 0x08007D94;
inline constexpr uint32_t kRavikPullingIntoMorphFromHangingGfx = 0x08007DB8;
inline constexpr uint32_t kRavikLoweringDownToStartHanging = 0x08007DFC;
inline constexpr uint32_t kRavikLoweringDownToStartHangingGfx = 0x08007E2C;
inline constexpr uint32_t kRavikSpaceJumpingGfx = 0x08007E74;
inline constexpr uint32_t kRavikVortexAttackingGfx = 0x08007F18;
inline constexpr uint32_t kRavikSkidding = 0x08007FCC;
inline constexpr uint32_t kRavikOnSavePadGfx = 0x0800804C;
inline constexpr uint32_t kRavikTurningAroundToRechargeOrUnlockSecurityGfx = 0x08008094;
inline constexpr uint32_t kRavikDelayBeforeBlazedashingGfx = 0x080080DC;
inline constexpr uint32_t kRavikBlazedashing = 0x08008148;
inline constexpr uint32_t kRavikBlazedashingGfx = 0x08008198;
inline constexpr uint32_t kRavikDelayAfterBlazedashingGfx = 0x080081E0;
inline constexpr uint32_t kRavikHangingOnVerticalLadder = 0x08008228;
inline constexpr uint32_t kRavikHangingOnVerticalLadderGfx = 0x08008400;
inline constexpr uint32_t kRavikStartingToHoldArmOutOnVerticalLadder = 0x08008478;
inline constexpr uint32_t kRavikStartingToHoldArmOutOnVerticalLadderGfx = 0x080084B0;
inline constexpr uint32_t kRavikHoldingArmOutOnVerticalLadder = 0x08008504;
inline constexpr uint32_t kRavikShootingOnVerticalLadderGfx = 0x0800858C;
inline constexpr uint32_t kRavikStartingToPutArmAwayOnVerticalLadder = 0x080085E0;
inline constexpr uint32_t kRavikStartingToPutArmAwayOnVerticalLadderGfx = 0x08008618;
inline constexpr uint32_t kRavikHangingOnHorizontalLadder = 0x0800867C;
inline constexpr uint32_t kRavikMovingOnHorizontalLadder = 0x08008718;
inline constexpr uint32_t kRavikMovingOnHorizontalLadderGfx = 0x080087B4;
inline constexpr uint32_t kRavikTurningAroundOnHorizontalLadder = 0x08008830;
inline constexpr uint32_t kRavikTurningAroundOnHorizontalLadderGfx = 0x08008864;
inline constexpr uint32_t kRavikDelayAfterShootingOnHorizontalLadder = 0x080088D4;
inline constexpr uint32_t kRavikShootingOnHorizontalLadderGfx = 0x0800894C;
inline constexpr uint32_t kRavikFrozenGfx = 0x080089A0;
inline constexpr uint32_t kRavikFrozenInRollBallGfx = 0x080089C0;
inline constexpr uint32_t kRavikUnlockingSecurityGfx = 0x080089E0;
inline constexpr uint32_t kRavikSavingGfx = 0x08008A60;
inline constexpr uint32_t kRavikOnNavigationPadGfx = 0x08008AA8;
inline constexpr uint32_t kRavikDownloadingAbilityGfx = 0x08008AF0;
inline constexpr uint32_t kRavikBeingRechargedGfx = 0x08008B34;
inline constexpr uint32_t kRavikFacingForeground = 0x08008B78;
inline constexpr uint32_t kRavikFacingForegroundGfx = 0x08008BC8;
inline constexpr uint32_t kRavikUnlockingHabitationsDeckGfx = 0x08008C1C;
inline constexpr uint32_t kRavikLoadingSave = 0x08008C78;
inline constexpr uint32_t kRavikLoadingSaveGfx = 0x08008C90;
inline constexpr uint32_t kRavikDying = 0x08008D40;
inline constexpr uint32_t kRavikDyingGfx = 0x08008DEC;
inline constexpr uint32_t kRavikHitByOmegaVorbak = 0x08008EB0;
inline constexpr uint32_t kRavikHitByOmegaVorbakGfx = 0x08008F18;
inline constexpr uint32_t kRavikGrabbedByZavuro = 0x08008F5C;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kPsSoundPlay = 0x0800270C;
inline constexpr uint32_t kPsSoundStop = 0x08002738;
inline constexpr uint32_t kPsStopAllMusicAndSounds = 0x08002774;
inline constexpr uint32_t kPsAimCannonMidAir = 0x08005AE0;
inline constexpr uint32_t kPsAimCannonHorizontalLadder = 0x08005C28;
inline constexpr uint32_t kPsApplyXAcceleration = 0x08006240;
inline constexpr uint32_t kPsScreenShakeStartVertical = 0x0806258C;
inline constexpr uint32_t kPsScreenShakeStartHorizontal = 0x080625C0;
inline constexpr uint32_t kPsClipdataProcessForRavik = 0x08068B1C;
inline constexpr uint32_t kPsClipdataCheckCurrentAffectingAtPosition = 0x08068E70;

// --- Guest variables reached without a cartridge word of their own ---
inline constexpr uint32_t kButtonInput = 0x030011E8;
inline constexpr uint32_t kChangedInput = 0x030011EC;
inline constexpr uint32_t kButtonAssignments = 0x03001450;
inline constexpr uint32_t kPoseLock = 0x03001243;
inline constexpr uint32_t kRavikData = 0x03001244;
inline constexpr uint32_t kRavikAnimationInfo = 0x030012D8;
inline constexpr uint32_t kEquipment = 0x03001310;
inline constexpr uint32_t kRavikPhysics = 0x03001330;
inline constexpr uint32_t kUnderwaterFlag = 0x03001346;

// Fields of gRavikData (44 bytes).
inline constexpr uint32_t kPose = 1, kTurnRequest = 2, kForcedMovement = 3, kHurtTimer = 5, kAim = 7,
                          kDiagonal = 13, kWork8 = 15, kWork16 = 16, kDirection = 18, kVertical = 20, kX = 22,
                          kY = 24, kVelocityX = 26, kVelocityY = 28, kSlope = 30, kStanding = 32,
                          kAnimCounter = 33, kAnimFrame = 34, kShooting = 35;
// Fields of gRavikAnimationInfo: the second animation's stage, counter and frame.
inline constexpr uint32_t kInfoStage = 0, kInfoCounter = 1, kInfoFrame = 2;
// Fields of gEquipment and gRavikPhysics.
inline constexpr uint32_t kEnergy = 0, kAbilities = 12;
inline constexpr uint32_t kAirAcceleration = 6, kAirSpeedCap = 8;
// The blazedash charge countdown within its record.
inline constexpr uint32_t kSparkCountdown = 4;

// --- Cartridge words, each routine's own ---
// Skidding: the blazedash charge record.
inline constexpr uint32_t kSkidSparkRecordWord = 0x08008048;
// Elevator: the block mask; the ride animation and the second animation.
inline constexpr uint32_t kElevatorBlockMaskWord = 0x08007A28;
inline constexpr uint32_t kElevatorTableWord = 0x08007AB0, kElevatorEffectTableWord = 0x08007AB4;
// Ledge hang: release byte, record, inputs, equipment (two uses), animation and liquid byte.
inline constexpr uint32_t kLedgeReleaseWord = 0x08007AE0, kLedgeRavikWord = 0x08007AE4,
                          kLedgeJumpRavikWord = 0x08007BDC, kLedgeChangedWord = 0x08007B64,
                          kLedgeHeldWord = 0x08007B9C, kLedgeEquipmentUpWord = 0x08007B68,
                          kLedgeEquipmentAWord = 0x08007BC8;
inline constexpr uint32_t kLedgeGfxTableWord = 0x08007C5C, kLedgeGfxRavikWord = 0x08007C60,
                          kLedgeGfxLiquidWord = 0x08007C64;
// Climbing onto the ledge (poses 25 to 28).
inline constexpr uint32_t kPullUpRavikWord = 0x08007C74, kPullUpGfxRavikWord = 0x08007CC4,
                          kPullUpTableWord = 0x08007CC8, kPullUpLeftOffsetWord = 0x08007CF8;
inline constexpr uint32_t kForwardRavikWord = 0x08007D28, kForwardGfxRavikWord = 0x08007D80,
                          kForwardTableWord = 0x08007D84, kForwardBlockMaskWord = 0x08007D88;
inline constexpr uint32_t kMorphRavikWord = 0x08007DA8, kMorphGfxRavikWord = 0x08007DD8,
                          kMorphTableWord = 0x08007DDC, kMorphBlockMaskWord = 0x08007DF8;
inline constexpr uint32_t kLowerFlagWord = 0x08007E18, kLowerRavikWord = 0x08007E1C,
                          kLowerGfxRavikWord = 0x08007E64, kLowerTableWord = 0x08007E68;
// Space jump and vortex attack.
inline constexpr uint32_t kSpaceTableWord = 0x08007EB8, kSpaceToggleRecordWord = 0x08007EBC,
                          kSpaceLiquidWord = 0x08007EC0, kSpaceMaskWord = 0x08007EC4,
                          kSpaceNextTableWord = 0x08007F14;
inline constexpr uint32_t kVortexTableWord = 0x08007FB4, kVortexLiquidWord = 0x08007FBC,
                          kVortexMaskWord = 0x08007FC0, kVortexEffectTableWord = 0x08007FC8;
// Pad and station animations.
inline constexpr uint32_t kSavePadTableWord = 0x08008090, kPadTurnTableWord = 0x080080D8;
inline constexpr uint32_t kSavingTableWord = 0x08008AA4, kNavigationTableWord = 0x08008AEC,
                          kDownloadTableWord = 0x08008B30, kRechargeTableWord = 0x08008B74;
inline constexpr uint32_t kUnlockTableWord = 0x08008A58, kUnlockEffectTableWord = 0x08008A5C;
// Blazedash.
inline constexpr uint32_t kBlazeBeforeTableWord = 0x08008138, kBlazeBeforeSparkRecordWord = 0x08008140,
                          kBlazeTableWord = 0x080081DC, kBlazeAfterTableWord = 0x0800821C;
// Vertical ladder, pose 38.
inline constexpr uint32_t kLadderRavikWord = 0x0800826C, kLadderChangedWord = 0x08008270,
                          kLadderHeldWord = 0x08008274, kLadderHeld2Word = 0x080082B0,
                          kLadderAssignmentsWord = 0x080082B4, kLadderLeftOffsetWord = 0x08008338,
                          kLadderUpLiquidWord = 0x0800833C, kLadderClimbRavikWord = 0x08008350,
                          kLadderEquipmentWord = 0x08008388, kLadderDownLiquidWord = 0x080083C0,
                          kLadderEndRavikWord = 0x080083F4, kLadderDownSpeedWord = 0x080083F8,
                          kLadderVelocityLiquidWord = 0x080083FC;
inline constexpr uint32_t kLadderGfxRavikWord = 0x08008454, kLadderGfxTableWord = 0x08008458,
                          kLadderGfxLiquidWord = 0x0800845C;
// Vertical ladder, poses 39 to 42.
inline constexpr uint32_t kArmOutChangedWord = 0x08008498, kArmOutHeldWord = 0x0800849C,
                          kArmOutRavikWord = 0x080084A0;
inline constexpr uint32_t kArmOutGfxTableWord = 0x080084F0, kArmOutGfxRavikWord = 0x080084F4,
                          kArmOutGfxLiquidWord = 0x080084F8;
inline constexpr uint32_t kHoldRavikWord = 0x0800851C, kHoldChangedWord = 0x0800853C,
                          kHoldHeldWord = 0x08008540, kHoldHeld2Word = 0x0800857C,
                          kHoldAssignmentsWord = 0x08008580;
inline constexpr uint32_t kShootGfxTableWord = 0x080085CC, kShootGfxRavikWord = 0x080085D0,
                          kShootGfxLiquidWord = 0x080085D4;
inline constexpr uint32_t kArmAwayChangedWord = 0x08008600, kArmAwayHeldWord = 0x08008604,
                          kArmAwayRavikWord = 0x08008608;
inline constexpr uint32_t kArmAwayGfxTableWord = 0x08008668, kArmAwayGfxRavikWord = 0x0800866C,
                          kArmAwayGfxLiquidWord = 0x08008670;
// Ceiling ladder.
inline constexpr uint32_t kCeilingLeftSpeedWord = 0x08008788, kCeilingMoveLiquidWord = 0x080087B0,
                          kCeilingMoveTableWord = 0x080087F4, kCeilingMoveGfxLiquidWord = 0x080087FC,
                          kCeilingTurnTableWord = 0x080088B4, kCeilingTurnLiquidWord = 0x080088BC,
                          kCeilingShootTableWord = 0x0800898C, kCeilingShootLiquidWord = 0x08008994;
// Scripted poses.
inline constexpr uint32_t kForegroundTableWord = 0x08008C18, kHabitationsTableWord = 0x08008C74;
inline constexpr uint32_t kLoadingTableWord = 0x08008D38, kLoadingEffectTableWord = 0x08008D3C;
// Dying: the hold byte and the camera position; the animation, the second animation and the
// death-state byte.
inline constexpr uint32_t kDyingHoldWord = 0x08008DE0, kDyingCameraXWord = 0x08008DE4,
                          kDyingCameraYWord = 0x08008DE8;
inline constexpr uint32_t kDyingTableWord = 0x08008EA4, kDyingEffectTableWord = 0x08008EA8,
                          kDyingStateWord = 0x08008EAC;
// The omega boss's hold animation.
inline constexpr uint32_t kOmegaTableWord = 0x08008F58;

// --- Resume points: the return address of each call. The routines' code layout is not pinned, so
// each is an address inside the calling routine, clear of its pool words. ---
inline constexpr ResumeLabel kResumeWallJumpList[] = {{kRavikWallJumping + 0x20, 1},
                                                      {kRavikWallJumping + 0x40, 2}};
inline constexpr auto kResumeWallJump = resume_addresses(kResumeWallJumpList);
inline constexpr ResumeLabel kResumeElevatorList[] = {{kRavikUsingElevator + 0x20, 1},
                                                      {kRavikUsingElevator + 0x30, 2},
                                                      {kRavikUsingElevator + 0x50, 3},
                                                      {kRavikUsingElevator + 0x70, 4}};
inline constexpr auto kResumeElevator = resume_addresses(kResumeElevatorList);
inline constexpr ResumeLabel kResumeLedgeList[] = {{kRavikHangingOnLedge + 0x38, 1},
                                                   {kRavikHangingOnLedge + 0x48, 2},
                                                   {kRavikHangingOnLedge + 0x58, 3},
                                                   {kRavikHangingOnLedge + 0x130, 4}};
inline constexpr auto kResumeLedge = resume_addresses(kResumeLedgeList);
inline constexpr ResumeLabel kResumePullUpGfxList[] = {{kRavikPullingUpFromHangingGfx + 0x60, 1}};
inline constexpr auto kResumePullUpGfx = resume_addresses(kResumePullUpGfxList);
inline constexpr ResumeLabel kResumeMorphGfxList[] = {{kRavikPullingIntoMorphFromHangingGfx + 0x1C, 1}};
inline constexpr auto kResumeMorphGfx = resume_addresses(kResumeMorphGfxList);
inline constexpr ResumeLabel kResumeSpaceList[] = {{kRavikSpaceJumpingGfx + 0x24, 1}};
inline constexpr auto kResumeSpace = resume_addresses(kResumeSpaceList);
inline constexpr ResumeLabel kResumeVortexList[] = {{kRavikVortexAttackingGfx + 0x24, 1}};
inline constexpr auto kResumeVortex = resume_addresses(kResumeVortexList);
inline constexpr ResumeLabel kResumeBlazeList[] = {{kRavikBlazedashing + 0x16, 1},
                                                   {kRavikBlazedashing + 0x2A, 2}};
inline constexpr auto kResumeBlaze = resume_addresses(kResumeBlazeList);
inline constexpr ResumeLabel kResumeLadderList[] = {{kRavikHangingOnVerticalLadder + 0xE0, 1},
                                                    {kRavikHangingOnVerticalLadder + 0x10C, 2},
                                                    {kRavikHangingOnVerticalLadder + 0x150, 3},
                                                    {kRavikHangingOnVerticalLadder + 0x1A0, 4}};
inline constexpr auto kResumeLadder = resume_addresses(kResumeLadderList);
inline constexpr ResumeLabel kResumeHoldArmList[] = {{kRavikHoldingArmOutOnVerticalLadder + 0x08, 1}};
inline constexpr auto kResumeHoldArm = resume_addresses(kResumeHoldArmList);
inline constexpr ResumeLabel kResumeCeilingHangList[] = {{kRavikHangingOnHorizontalLadder + 0x18, 1},
                                                         {kRavikHangingOnHorizontalLadder + 0x78, 2}};
inline constexpr auto kResumeCeilingHang = resume_addresses(kResumeCeilingHangList);
inline constexpr ResumeLabel kResumeCeilingMoveList[] = {{kRavikMovingOnHorizontalLadder + 0x30, 1}};
inline constexpr auto kResumeCeilingMove = resume_addresses(kResumeCeilingMoveList);
inline constexpr ResumeLabel kResumeCeilingMoveGfxList[] = {{kRavikMovingOnHorizontalLadderGfx + 0x58, 1}};
inline constexpr auto kResumeCeilingMoveGfx = resume_addresses(kResumeCeilingMoveGfxList);
inline constexpr ResumeLabel kResumeCeilingTurnList[] = {{kRavikTurningAroundOnHorizontalLadder + 0x10, 1}};
inline constexpr auto kResumeCeilingTurn = resume_addresses(kResumeCeilingTurnList);
inline constexpr ResumeLabel kResumeCeilingDelayList[] = {
    {kRavikDelayAfterShootingOnHorizontalLadder + 0x06, 1}};
inline constexpr auto kResumeCeilingDelay = resume_addresses(kResumeCeilingDelayList);
inline constexpr ResumeLabel kResumeDyingList[] = {{kRavikDying + 0x18, 1}, {kRavikDying + 0x28, 2}};
inline constexpr auto kResumeDying = resume_addresses(kResumeDyingList);


// The pool words whose places the routines' descriptions leave open, each checked against the
// loaded cartridge at start-up (a routine whose word is not there is left to the guest code).
inline constexpr ChosenWord kChosenWords[] = {
    {kRavikUsingElevator, kElevatorBlockMaskWord},
    {kRavikUsingElevatorGfx, kElevatorTableWord},
    {kRavikUsingElevatorGfx, kElevatorEffectTableWord},
    {kRavikSpaceJumpingGfx, kSpaceToggleRecordWord},
    {kRavikSkidding, kSkidSparkRecordWord},
    {kRavikOnSavePadGfx, kSavePadTableWord},
    {kRavikTurningAroundToRechargeOrUnlockSecurityGfx, kPadTurnTableWord},
    {kRavikDelayBeforeBlazedashingGfx, kBlazeBeforeSparkRecordWord},
    {kRavikUnlockingSecurityGfx, kUnlockTableWord},
    {kRavikUnlockingSecurityGfx, kUnlockEffectTableWord},
    {kRavikSavingGfx, kSavingTableWord},
    {kRavikOnNavigationPadGfx, kNavigationTableWord},
    {kRavikDownloadingAbilityGfx, kDownloadTableWord},
    {kRavikBeingRechargedGfx, kRechargeTableWord},
    {kRavikFacingForegroundGfx, kForegroundTableWord},
    {kRavikUnlockingHabitationsDeckGfx, kHabitationsTableWord},
    {kRavikLoadingSaveGfx, kLoadingTableWord},
    {kRavikLoadingSaveGfx, kLoadingEffectTableWord},
    {kRavikDying, kDyingHoldWord},
    {kRavikDying, kDyingCameraXWord},
    {kRavikDying, kDyingCameraYWord},
    {kRavikDyingGfx, kDyingTableWord},
    {kRavikDyingGfx, kDyingEffectTableWord},
    {kRavikDyingGfx, kDyingStateWord},
    {kRavikHitByOmegaVorbakGfx, kOmegaTableWord},
};
} // namespace player_poses_special

// --- Host functions ---
void gf_RavikSkidding();
void gf_RavikWallJumping();
void gf_RavikUsingElevator();
void gf_RavikUsingElevatorGfx();
void gf_RavikHangingOnLedge();
void gf_RavikHangingOnLedgeGfx();
void gf_RavikPullingUpFromHanging();
void gf_RavikPullingUpFromHangingGfx();
void gf_RavikPullingForwardFromHanging();
void gf_RavikPullingForwardFromHangingGfx();
void gf_RavikPullingIntoMorphFromHanging();
void gf_RavikPullingIntoMorphFromHangingGfx();
void gf_RavikLoweringDownToStartHanging_Unused();
void gf_RavikLoweringDownToStartHanging_UnusedGfx();
void gf_RavikSpaceJumpingGfx();
void gf_RavikVortexAttackingGfx();
void gf_RavikOnSavePadGfx();
void gf_RavikTurningAroundToRechargeOrUnlockSecurityGfx();
void gf_RavikDelayBeforeBlazedashingGfx();
void gf_RavikBlazedashing();
void gf_RavikBlazedashingGfx();
void gf_RavikDelayAfterBlazedashingGfx();
void gf_RavikHangingOnVerticalLadder();
void gf_RavikHangingOnVerticalLadderGfx();
void gf_RavikStartingToHoldArmOutOnVerticalLadder();
void gf_RavikStartingToHoldArmOutOnVerticalLadderGfx();
void gf_RavikHoldingArmOutOnVerticalLadder();
void gf_RavikShootingOnVerticalLadderGfx();
void gf_RavikStartingToPutArmAwayOnVerticalLadder();
void gf_RavikStartingToPutArmAwayOnVerticalLadderGfx();
void gf_RavikHangingOnHorizontalLadder();
void gf_RavikMovingOnHorizontalLadder();
void gf_RavikMovingOnHorizontalLadderGfx();
void gf_RavikTurningAroundOnHorizontalLadder();
void gf_RavikTurningAroundOnHorizontalLadderGfx();
void gf_RavikDelayAfterShootingOnHorizontalLadder();
void gf_RavikShootingOnHorizontalLadderGfx();
void gf_RavikFrozenGfx();
void gf_RavikFrozenInRollBallGfx();
void gf_RavikUnlockingSecurityGfx();
void gf_RavikSavingGfx();
void gf_RavikOnNavigationPadGfx();
void gf_RavikDownloadingAbilityGfx();
void gf_RavikBeingRechargedGfx();
void gf_RavikFacingForeground();
void gf_RavikFacingForegroundGfx();
void gf_RavikUnlockingHabitationsDeckGfx();
void gf_RavikLoadingSave();
void gf_RavikLoadingSaveGfx();
void gf_RavikDying();
void gf_RavikDyingGfx();
void gf_RavikHitByOmegaVorbak();
void gf_RavikHitByOmegaVorbakGfx();
void gf_RavikGrabbedByZavuro();

// The registration array of the special player poses subsystem.
std::span<const GuestRoutine> player_poses_special_routines();
// The pool words its routines read at places of their own choosing (chosen_words.h).
std::span<const ChosenWord> player_poses_special_chosen_words();

} // namespace tovaquarn::game
