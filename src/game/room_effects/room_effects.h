// The room-effects subsystem of the game: the room's look at every room load (layer priorities,
// blending, window 1, lighting), the lighting predicates of dim, dark, elevator and meltdown rooms,
// the event-based effect state (current, queued, active) and its per-frame start check and update,
// as host functions of guest routines.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "game/common/resume_list.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace room_effects {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kRoomEffectSetTransparency = 0x080626F4;
inline constexpr uint32_t kRoomEffectGetBgSizeFlag = 0x08062C88;
inline constexpr uint32_t kRoomEffectCheckLightingConditions = 0x08062CB4;
inline constexpr uint32_t kRoomEffectCheckRoomIsDim = 0x08062CF8;
inline constexpr uint32_t kRoomEffectCheckMainElevatorIsActive = 0x08062D68;
inline constexpr uint32_t kRoomEffectCheckSetMeltdownEffect = 0x08062DB0;
inline constexpr uint32_t kRoomEffectCheckRoomIsDark = 0x08062DD8;
inline constexpr uint32_t kRoomEffectCheckSetCurrentEventBased = 0x080633FC;
inline constexpr uint32_t kRoomEffectSetCurrentEventBased = 0x0806342C;
inline constexpr uint32_t kRoomEffectStartStopEventBased = 0x0806368C;
inline constexpr uint32_t kRoomEffectUpdateEventBased = 0x080636B4;
inline constexpr uint32_t kRoomEffectCheckStopEventBased = 0x080636DC;
inline constexpr uint32_t kRoomEffectFade = 0x08062DF0;
inline constexpr uint32_t kRoomEffectStartHatchLockAnimation = 0x08063008;
inline constexpr uint32_t kRoomEffectLockHatches = 0x08063070;
inline constexpr uint32_t kRoomEffectLockHatchesWithTimer = 0x08063100;
inline constexpr uint32_t kRoomEffectCheckLockHatchesWithTimer = 0x08063DE8;
inline constexpr uint32_t kRoomEffectCheckUnlockProximityHatches = 0x08063E00;
inline constexpr uint32_t kRoomEffectSetCurrentNavigationRoom = 0x080631D0;
inline constexpr uint32_t kRoomEffectDetermineNavigationRoomHatchesToLock = 0x08063230;
inline constexpr uint32_t kRoomEffectCheckHatchLockEvents = 0x08063D40;
inline constexpr uint32_t kRoomEffectProcessOperationsRoom = 0x080644C0;
inline constexpr uint32_t kRoomEffectProcessOmegaVorbakRoom = 0x08064548;
inline constexpr uint32_t kRoomEffectSetupCurrentEventBased = 0x08063444;
inline constexpr uint32_t kRoomEffectRecoveringSuitInit = 0x08063190;
inline constexpr uint32_t kRoomEffectCalculateSuitFlashOffset = 0x08064470;

// --- Guest entries of routines these call, built elsewhere or later ---
inline constexpr uint32_t kRoomEffectProcessEventBased = 0x08063820;
inline constexpr uint32_t kRoomEffectCheckUnlockHatches = 0x08063C8C;
inline constexpr uint32_t kRoomEffectRecoveringSuitCutscene = 0x08063EE8;
inline constexpr uint32_t kFxSoundPlay3b1c = 0x08003B1C;
inline constexpr uint32_t kFxCallViaR1 = 0x080A3430;
inline constexpr uint32_t kFxBgClipUpdateHatchAnimation = 0x0806C930;
inline constexpr uint32_t kFxSoundPlay = 0x0800270C;
inline constexpr uint32_t kFxSoundStop = 0x08002738;
inline constexpr uint32_t kFxSoundEventUpdate = 0x08070164;
inline constexpr uint32_t kFxScreenShakeStartVertical = 0x0806258C;
inline constexpr uint32_t kFxScreenShakeStartHorizontal = 0x080625C0;
inline constexpr uint32_t kFxSpriteUtilCheckSpriteIdFlagClear = 0x0802C738;
inline constexpr uint32_t kFxScanlineEffectStart = 0x0806EF08;
inline constexpr uint32_t kFxColorEffectCopyPalramToEwramPal2And1 = 0x0806CF0C;
inline constexpr uint32_t kFxAnimatedPaletteCheckDisableOnTransition = 0x0807000C;
inline constexpr uint32_t kFxParticleSpawn = 0x080730E4;

// --- Guest variables reached without a cartridge word of their own ---
inline constexpr uint32_t kIoRegisters = 0x03000070;         // 20 bytes
inline constexpr uint32_t kCurrentRoomEntry = 0x030000A4;    // RoomEntry
inline constexpr uint32_t kWindow1Border = 0x030000E8;       // left, right, top, bottom, step counter
inline constexpr uint32_t kEventCounter = 0x03000B87;        // u8 story-event counter
inline constexpr uint32_t kRavikData = 0x03001244;           // the player's record
inline constexpr uint32_t kColorFading = 0x03004E58;         // +0 u8 fade type
inline constexpr uint32_t kWrittenToBldalpha = 0x03000004;   // u16 blend-alpha mailbox
inline constexpr uint32_t kDefaultTransparency = 0x03004FBC; // mode, EVB, EVA
inline constexpr uint32_t kHatchData = 0x03004DEC;           // six 4-byte records
inline constexpr uint32_t kHatchDoorIds = 0x03004E04;        // six bytes
inline constexpr uint32_t kLockedHatches = 0x03004E3B;       // u8 mask
inline constexpr uint32_t kLastDoorUsed = 0x0300002E;        // u8
inline constexpr uint32_t kCurrentArea = 0x0300002C, kCurrentRoom = 0x0300002D; // u8 each
inline constexpr uint32_t kDoorUnlockTimer = 0x03000046;                        // s8 countdown
inline constexpr uint32_t kCurrentNavigationRoom = 0x03000048;                  // u8
inline constexpr uint32_t kFrameCounter8Bit = 0x03000BE5;                       // u8

// --- Chosen words: values the routines read from their literal pools at places not given (each
// after the routine's last instruction; checked against the cartridge at start-up) ---
inline constexpr uint32_t kFadeHoldWord = 0x08063000;       // the byte that holds every fade back
inline constexpr uint32_t kFadeInFlagWord = 0x08063004;     // kind 7's fade-in flag
inline constexpr uint32_t kTimedLockMaskWord = 0x08063180;  // gLockedHatchesWithTimer
inline constexpr uint32_t kTimedLockStateWord = 0x08063DFC; // gTimedHatchLockState
inline constexpr uint32_t kUnlockMaskWord = 0x08063D38;     // gLockedHatchesWithTimer
inline constexpr uint32_t kUnlockStateWord = 0x08063D3C;    // gTimedHatchLockState
inline constexpr uint32_t kNavigationListWord = 0x0806322C; // NavigationRoomList
inline constexpr uint32_t kNavigationDmaWord = 0x080633E0;  // the DMA channel's register block
inline constexpr uint32_t kNavigationDmaSourceWord = 0x080633E4, kNavigationDmaDestinationWord = 0x080633E8,
                          kNavigationDmaControlWord = 0x080633EC;
inline constexpr uint32_t kNavigationTableWord = 0x080633F0;  // NavigationHatchLockTable
inline constexpr uint32_t kNavigationPauseWord = 0x080633F4;  // the pause-return flag
inline constexpr uint32_t kEventLockTableWord = 0x08063DE0;   // EventHatchLockTable
inline constexpr uint32_t kEventLockDisableWord = 0x08063DE4; // gDisableEventHatchLock

// --- Display registers written directly ---
inline constexpr uint32_t kRegBg1Control = 0x0400000A, kRegBg2Control = 0x0400000C;
inline constexpr uint32_t kRegWin0H = 0x04000040, kRegWin1H = 0x04000042, kRegWin0V = 0x04000044,
                          kRegWin1V = 0x04000046, kRegWininHigh = 0x04000049, kRegWinoutLow = 0x0400004A;

// --- Resume points: the return addresses of calls whose callee may unwind. The routines' code
// layout is not pinned, so each is an address inside its calling routine, clear of its literal
// pools, handled by its entry switch. ---
inline constexpr ResumeLabel kResumeTransparencyList[] = {
    {0x080626F4 + 0x1C, 1}, {0x080626F4 + 0xD4, 2}, {0x080626F4 + 0xFC, 3}, {0x080626F4 + 0x55C, 4}};
inline constexpr auto kResumeTransparency = resume_addresses(kResumeTransparencyList);
inline constexpr ResumeLabel kResumeLightingList[] = {
    {0x08062CB4 + 0x14, 1}, {0x08062CB4 + 0x1C, 2}, {0x08062CB4 + 0x24, 3}, {0x08062CB4 + 0x2C, 4}};
inline constexpr auto kResumeLighting = resume_addresses(kResumeLightingList);
inline constexpr ResumeLabel kResumeCheckSetCurrentList[] = {{0x080633FC + 0x1C, 1}};
inline constexpr auto kResumeCheckSetCurrent = resume_addresses(kResumeCheckSetCurrentList);
inline constexpr ResumeLabel kResumeUpdateList[] = {
    {0x080636B4 + 0x0C, 1}, {0x080636B4 + 0x12, 2}, {0x080636B4 + 0x16, 3}};
inline constexpr auto kResumeUpdate = resume_addresses(kResumeUpdateList);
inline constexpr ResumeLabel kResumeCheckStopList[] = {
    {0x080636DC + 0xC4, 1}, {0x080636DC + 0x118, 2}, {0x080636DC + 0x12C, 3}};
inline constexpr auto kResumeCheckStop = resume_addresses(kResumeCheckStopList);
inline constexpr ResumeLabel kResumeHatchLockAnimationList[] = {{0x08063008 + 0x40, 1}};
inline constexpr auto kResumeHatchLockAnimation = resume_addresses(kResumeHatchLockAnimationList);
inline constexpr ResumeLabel kResumeLockHatchesList[] = {{0x08063070 + 0x60, 1}, {0x08063070 + 0x6C, 1}};
inline constexpr auto kResumeLockHatches = resume_addresses(kResumeLockHatchesList);
inline constexpr ResumeLabel kResumeLockHatchesWithTimerList[] = {{0x08063100 + 0x60, 1},
                                                                  {0x08063100 + 0x6C, 1}};
inline constexpr auto kResumeLockHatchesWithTimer = resume_addresses(kResumeLockHatchesWithTimerList);
// After the one call of the short routine: push, mov, then the BL's two halfwords.
inline constexpr ResumeLabel kResumeCheckLockWithTimerList[] = {{0x08063DE8 + 0x08, 1}};
inline constexpr auto kResumeCheckLockWithTimer = resume_addresses(kResumeCheckLockWithTimerList);
inline constexpr ResumeLabel kResumeCheckUnlockList[] = {{0x08063C8C + 0x14, 1}};
inline constexpr auto kResumeCheckUnlock = resume_addresses(kResumeCheckUnlockList);
inline constexpr ResumeLabel kResumeNavigationLockList[] = {{0x08063230 + 0x150, 1}};
inline constexpr auto kResumeNavigationLock = resume_addresses(kResumeNavigationLockList);
inline constexpr ResumeLabel kResumeEventLockList[] = {{0x08063D40 + 0x80, 1}};
inline constexpr auto kResumeEventLock = resume_addresses(kResumeEventLockList);
inline constexpr ResumeLabel kResumeOperationsList[] = {
    {0x080644C0 + 0x30, 1}, {0x080644C0 + 0x50, 2}, {0x080644C0 + 0x58, 3}, {0x080644C0 + 0x80, 4}};
inline constexpr auto kResumeOperations = resume_addresses(kResumeOperationsList);
inline constexpr ResumeLabel kResumeSetupList[] = {
    {0x0806344C, 1}, {0x0806345C, 2}, {0x08063540, 3}, {0x0806354A, 4},  {0x08063552, 5}, {0x08063588, 6},
    {0x080635A0, 7}, {0x08063600, 8}, {0x080635AC, 9}, {0x08063676, 10}, {0x08063470, 11}};
inline constexpr auto kResumeSetup = resume_addresses(kResumeSetupList);
// The effect step: one row per call site, in the order of the step's label enumeration.
inline constexpr ResumeLabel kResumeProcessList[] = {
    {0x080638B4, 1},  {0x08063910, 2},  {0x08063954, 3},  {0x0806395C, 4},  {0x08063978, 5},
    {0x08063988, 6},  {0x080639B8, 7},  {0x080639B2, 8},  {0x08063A40, 9},  {0x08063A64, 10},
    {0x08063A6C, 11}, {0x08063A80, 12}, {0x08063B44, 13}, {0x08063B68, 14}, {0x08063BF8, 15},
    {0x08063C10, 16}, {0x08063B04, 17}, {0x08063C18, 18}, {0x08063ACC, 19}, {0x08063AE4, 20},
    {0x08063AEC, 21}, {0x08063C20, 22}};
inline constexpr auto kResumeProcess = resume_addresses(kResumeProcessList);
inline constexpr ResumeLabel kResumeSuitList[] = {
    {0x080640C0, 1}, {0x080640CC, 2}, {0x080640D6, 3}, {0x08064290, 4}, {0x080642C4, 5}};
inline constexpr auto kResumeSuit = resume_addresses(kResumeSuitList);

} // namespace room_effects

// --- Host functions ---
void gf_RoomEffectSetTransparency();
void gf_RoomEffectGetBgSizeFlag();
void gf_RoomEffectCheckLightingConditions();
void gf_RoomEffectCheckRoomIsDim();
void gf_RoomEffectCheckMainElevatorIsActive();
void gf_RoomEffectCheckSetMeltdownEffect();
void gf_RoomEffectCheckRoomIsDark();
void gf_RoomEffectCheckSetCurrentEventBased();
void gf_RoomEffectSetCurrentEventBased();
void gf_RoomEffectStartStopEventBased();
void gf_RoomEffectUpdateEventBased();
void gf_RoomEffectCheckStopEventBased();
void gf_RoomEffectFade();
void gf_RoomEffectStartHatchLockAnimation();
void gf_RoomEffectLockHatches();
void gf_RoomEffectLockHatchesWithTimer();
void gf_RoomEffectCheckLockHatchesWithTimer();
void gf_RoomEffectCheckUnlockHatches();
void gf_RoomEffectCheckUnlockProximityHatches();
void gf_RoomEffectSetCurrentNavigationRoom();
void gf_RoomEffectDetermineNavigationRoomHatchesToLock();
void gf_RoomEffectCheckHatchLockEvents();
void gf_RoomEffectProcessOperationsRoom();
void gf_RoomEffectProcessOmegaVorbakRoom();
void gf_RoomEffectSetupCurrentEventBased();
void gf_RoomEffectProcessEventBased();
void gf_RoomEffectRecoveringSuitInit();
void gf_RoomEffectRecoveringSuitCutscene();
void gf_RoomEffectCalculateSuitFlashOffset();

// The registration array of this subsystem.
std::span<const GuestRoutine> room_effects_routines();
// The cartridge words this subsystem's routines read at chosen places.
std::span<const ChosenWord> room_effects_chosen_words();

} // namespace tovaquarn::game
