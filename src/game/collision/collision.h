// The collision subsystem of the game: the collision query and its work-memory conversion, the
// affecting-block and ground-effect queries, elevator availability, the per-frame contact with
// crumble, transition and tank blocks, the collected-tank records, the hatches, the block writers
// and the background-1 rebuild steps, as host functions of guest routines.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/common/resume_list.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

// Entries, resume points and addresses live in their own namespace, apart from the same names other
// subsystems declare.
namespace collision {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kTilemapRebuildStep = 0x08068974;
inline constexpr uint32_t kTilemapRebuildRow = 0x080689F0;
inline constexpr uint32_t kClipdataSetupCode = 0x08068AF0;
inline constexpr uint32_t kClipdataProcessForRavik = 0x08068B1C;
inline constexpr uint32_t kClipdataProcess = 0x08068BC0;
inline constexpr uint32_t kClipdataConvertToCollision = 0x08068CC8;
inline constexpr uint32_t kClipdataCheckCurrentAffectingAtPosition = 0x08068E70;
inline constexpr uint32_t kClipdataCheckElevatorDisabled = 0x08068FC4;
inline constexpr uint32_t kClipdataGetGroundEffect = 0x08069100;
inline constexpr uint32_t kBgClipCheckTouchingSpecialClipdata = 0x0806BFC4;
inline constexpr uint32_t kBgClipCheckWalkingOnCrumbleBlock = 0x0806C008;
inline constexpr uint32_t kBgClipCheckTouchingTransitionOnElevator = 0x0806C068;
inline constexpr uint32_t kBgClipCheckTouchingTransitionOrTank = 0x0806C138;
inline constexpr uint32_t kBgClipFinishCollectingTank = 0x0806C498;
inline constexpr uint32_t kBgClipCheckOnCrumbleBlock = 0x0806C4F8;
inline constexpr uint32_t kBgClipClearClipAndBg1BlockValue = 0x0806C570;
inline constexpr uint32_t kBgClipSetBg1BlockValue = 0x0806C614;
inline constexpr uint32_t kBgClipSetBg1BlockValueCommon = 0x0806C6E4;
inline constexpr uint32_t kBgClipSetBg1TilemapValue = 0x0806C7B4;
inline constexpr uint32_t kBgClipSetClipdataBlockValue = 0x0806C82C;
inline constexpr uint32_t kBgClipUpdateHatches = 0x0806C854;
inline constexpr uint32_t kBgClipUpdateHatchAnimation = 0x0806C930;
inline constexpr uint32_t kBgClipCheckGrabbingCrumbleBlock = 0x0806CA7C;
inline constexpr uint32_t kBgClipCheckProjectileHitHatch = 0x0806CB44;
inline constexpr uint32_t kBgClipRevealHiddenTank = 0x0806CBF4;
inline constexpr uint32_t kBgClipUpdateVexaElevatorCutscene = 0x0806CC4C;
inline constexpr uint32_t kBgClipSetTankAsCollected = 0x0806CCF8;
inline constexpr uint32_t kBgClipCountTanksWithinScreen = 0x0806CD7C;
inline constexpr uint32_t kBgClipRemoveCollectedTanks = 0x0806CE40;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kColDmaTransfer = 0x08002F1C;
inline constexpr uint32_t kColSoundPlay = 0x0800270C;
inline constexpr uint32_t kColSpriteSpawnPrimary = 0x0800FBC8;
inline constexpr uint32_t kColBlockApplyClipdataAction = 0x0806B424;
inline constexpr uint32_t kColBlockStoreBrokenReformBlock = 0x0806BA40;
inline constexpr uint32_t kColConnectionCheckEnterDoor = 0x08069184;
inline constexpr uint32_t kColConnectionCheckAreaConnection = 0x0806937C;
inline constexpr uint32_t kColSoundEventUpdate = 0x08070164;
inline constexpr uint32_t kColSoundEventUpdateMusic = 0x08070180;
inline constexpr uint32_t kColMinimapSetItemCollected = 0x08075C64;
inline constexpr uint32_t kColMinimapCheckItemCollected = 0x08075CC8;
inline constexpr uint32_t kColCallViaR1 = 0x080A3430;
inline constexpr uint32_t kColDivideSigned = 0x080A3468;
inline constexpr uint32_t kColMemoryFill = 0x080A4F50;

// --- Guest variables reached without a cartridge word of their own ---
inline constexpr uint32_t kCurrentArea = 0x0300002C;
inline constexpr uint32_t kCurrentRoom = 0x0300002D;
inline constexpr uint32_t kEffectYPosition = 0x03000044;
inline constexpr uint32_t kLastElevatorUsed = 0x03000049;
inline constexpr uint32_t kCurrentClipdataAffectingAction = 0x03000053;
inline constexpr uint32_t kBackgroundsData = 0x03000084;
inline constexpr uint32_t kCurrentRoomEntry = 0x030000A4;
inline constexpr uint32_t kCurrentAffectingClipdata = 0x030000C0;
inline constexpr uint32_t kEventCounter = 0x03000B87;
inline constexpr uint32_t kCollectingTank = 0x03000026;
inline constexpr uint32_t kRavikData = 0x03001244;
inline constexpr uint32_t kEquipment = 0x03001310;
inline constexpr uint32_t kElevatorDirection = 0x03004DDA;
inline constexpr uint32_t kTilemapAndClipPointers = 0x03004DDC;
inline constexpr uint32_t kHatchData = 0x03004DEC;
inline constexpr uint32_t kLastTankCollected = 0x03004FA4;
inline constexpr uint32_t kClipdataCodePointer = 0x03005318;

// --- Resume points: the return addresses of calls whose callee may unwind. The routines' code
// layout is not pinned, so each is an address inside its calling routine, handled by its entry. ---
inline constexpr ResumeLabel kResumeRebuildStepList[] = {
    {0x08068974 + 0x24, 1}, {0x08068974 + 0x30, 2}, {0x08068974 + 0x50, 3}};
inline constexpr auto kResumeRebuildStep = resume_addresses(kResumeRebuildStepList);
inline constexpr ResumeLabel kResumeRebuildRowList[] = {{0x080689F0 + 0x30, 1}};
inline constexpr auto kResumeRebuildRow = resume_addresses(kResumeRebuildRowList);
inline constexpr ResumeLabel kResumeProcessForRavikList[] = {{0x08068B1C + 0x50, 1}};
inline constexpr auto kResumeProcessForRavik = resume_addresses(kResumeProcessForRavikList);
inline constexpr ResumeLabel kResumeProcessList[] = {
    {0x08068BC0 + 0x1C, 1}, {0x08068BC0 + 0x40, 2}, {0x08068BC0 + 0x60, 3}};
inline constexpr auto kResumeProcess = resume_addresses(kResumeProcessList);
inline constexpr ResumeLabel kResumeAffectingList[] = {{0x08068E70 + 0x40, 1}};
inline constexpr auto kResumeAffecting = resume_addresses(kResumeAffectingList);
inline constexpr ResumeLabel kResumeElevatorList[] = {{0x08068FC4 + 0x0C, 1}, {0x08068FC4 + 0xF0, 2}};
inline constexpr auto kResumeElevator = resume_addresses(kResumeElevatorList);
inline constexpr ResumeLabel kResumeSpecialList[] = {
    {0x0806BFC4 + 0x08, 1}, {0x0806BFC4 + 0x16, 2}, {0x0806BFC4 + 0x2C, 3}, {0x0806BFC4 + 0x30, 4}};
inline constexpr auto kResumeSpecial = resume_addresses(kResumeSpecialList);
inline constexpr ResumeLabel kResumeWalkingList[] = {{0x0806C008 + 0x48, 1}};
inline constexpr auto kResumeWalking = resume_addresses(kResumeWalkingList);
inline constexpr ResumeLabel kResumeOnElevatorList[] = {{0x0806C068 + 0x60, 1}, {0x0806C068 + 0x6C, 2}};
inline constexpr auto kResumeOnElevator = resume_addresses(kResumeOnElevatorList);
inline constexpr ResumeLabel kResumeTransitionOrTankList[] = {
    {0x0806C138 + 0x220, 1}, {0x0806C138 + 0x22C, 2}, {0x0806C138 + 0x2C8, 3}, {0x0806C138 + 0x2E8, 4}};
inline constexpr auto kResumeTransitionOrTank = resume_addresses(kResumeTransitionOrTankList);
inline constexpr ResumeLabel kResumeFinishTankList[] = {
    {0x0806C498 + 0x20, 1}, {0x0806C498 + 0x2C, 2}, {0x0806C498 + 0x38, 3}, {0x0806C498 + 0x42, 4}};
inline constexpr auto kResumeFinishTank = resume_addresses(kResumeFinishTankList);
inline constexpr ResumeLabel kResumeOnCrumbleList[] = {{0x0806C4F8 + 0x2C, 1}};
inline constexpr auto kResumeOnCrumble = resume_addresses(kResumeOnCrumbleList);
inline constexpr ResumeLabel kResumeUpdateHatchesList[] = {{0x0806C854 + 0x30, 1}, {0x0806C854 + 0x60, 2}};
inline constexpr auto kResumeUpdateHatches = resume_addresses(kResumeUpdateHatchesList);
inline constexpr ResumeLabel kResumeHatchAnimationList[] = {{0x0806C930 + 0xA0, 1}, {0x0806C930 + 0xD0, 2}};
inline constexpr auto kResumeHatchAnimation = resume_addresses(kResumeHatchAnimationList);
inline constexpr ResumeLabel kResumeGrabbingList[] = {
    {0x0806CA7C + 0x50, 1}, {0x0806CA7C + 0x68, 2}, {0x0806CA7C + 0x80, 3}};
inline constexpr auto kResumeGrabbing = resume_addresses(kResumeGrabbingList);
inline constexpr ResumeLabel kResumeRevealList[] = {{0x0806CBF4 + 0x30, 1}, {0x0806CBF4 + 0x3C, 2}};
inline constexpr auto kResumeReveal = resume_addresses(kResumeRevealList);
inline constexpr ResumeLabel kResumeVexaWallList[] = {{0x0806CC4C + 0x48, 1}, {0x0806CC4C + 0x70, 2}};
inline constexpr auto kResumeVexaWall = resume_addresses(kResumeVexaWallList);
inline constexpr ResumeLabel kResumeCountTanksList[] = {{0x0806CD7C + 0x12, 1}, {0x0806CD7C + 0x1E, 2}};
inline constexpr auto kResumeCountTanks = resume_addresses(kResumeCountTanksList);

} // namespace collision

// --- Host functions ---
void gf_TilemapRebuildStep();
void gf_TilemapRebuildRow();
void gf_ClipdataSetupCode();
void gf_ClipdataProcessForRavik();
void gf_ClipdataProcess();
void gf_ClipdataConvertToCollision();
void gf_ClipdataCheckCurrentAffectingAtPosition();
void gf_ClipdataCheckElevatorDisabled();
void gf_ClipdataGetGroundEffect();
void gf_BgClipCheckTouchingSpecialClipdata();
void gf_BgClipCheckWalkingOnCrumbleBlock();
void gf_BgClipCheckTouchingTransitionOnElevator();
void gf_BgClipCheckTouchingTransitionOrTank();
void gf_BgClipFinishCollectingTank();
void gf_BgClipCheckOnCrumbleBlock();
void gf_BgClipClearClipAndBg1BlockValue();
void gf_BgClipSetBg1BlockValue();
void gf_BgClipSetBg1BlockValueCommon();
void gf_BgClipSetBg1TilemapValue();
void gf_BgClipSetClipdataBlockValue();
void gf_BgClipUpdateHatches();
void gf_BgClipUpdateHatchAnimation();
void gf_BgClipCheckGrabbingCrumbleBlock();
void gf_BgClipCheckProjectileHitHatch();
void gf_BgClipRevealHiddenTank();
void gf_BgClipUpdateVexaElevatorCutscene();
void gf_BgClipSetTankAsCollected();
void gf_BgClipCountTanksWithinScreen();
void gf_BgClipRemoveCollectedTanks();

// The registration array of the collision subsystem.
std::span<const GuestRoutine> collision_routines();

} // namespace tovaquarn::game
