// The registration array of the room-effects subsystem.
#include <array>

#include "game/room_effects/room_effects.h"

namespace tovaquarn::game {

using namespace room_effects;

namespace {

constexpr std::array kRoutines = {
    GuestRoutine{kRoomEffectSetTransparency, 1, gf_RoomEffectSetTransparency, "gf_RoomEffectSetTransparency",
                 kResumeTransparency},
    GuestRoutine{kRoomEffectGetBgSizeFlag, 1, gf_RoomEffectGetBgSizeFlag, "gf_RoomEffectGetBgSizeFlag", {}},
    GuestRoutine{kRoomEffectCheckLightingConditions, 1, gf_RoomEffectCheckLightingConditions,
                 "gf_RoomEffectCheckLightingConditions", kResumeLighting},
    GuestRoutine{
        kRoomEffectCheckRoomIsDim, 1, gf_RoomEffectCheckRoomIsDim, "gf_RoomEffectCheckRoomIsDim", {}},
    GuestRoutine{kRoomEffectCheckMainElevatorIsActive,
                 1,
                 gf_RoomEffectCheckMainElevatorIsActive,
                 "gf_RoomEffectCheckMainElevatorIsActive",
                 {}},
    GuestRoutine{kRoomEffectCheckSetMeltdownEffect,
                 1,
                 gf_RoomEffectCheckSetMeltdownEffect,
                 "gf_RoomEffectCheckSetMeltdownEffect",
                 {}},
    GuestRoutine{
        kRoomEffectCheckRoomIsDark, 1, gf_RoomEffectCheckRoomIsDark, "gf_RoomEffectCheckRoomIsDark", {}},
    GuestRoutine{kRoomEffectCheckSetCurrentEventBased, 1, gf_RoomEffectCheckSetCurrentEventBased,
                 "gf_RoomEffectCheckSetCurrentEventBased", kResumeCheckSetCurrent},
    GuestRoutine{kRoomEffectSetCurrentEventBased,
                 1,
                 gf_RoomEffectSetCurrentEventBased,
                 "gf_RoomEffectSetCurrentEventBased",
                 {}},
    GuestRoutine{kRoomEffectStartStopEventBased,
                 1,
                 gf_RoomEffectStartStopEventBased,
                 "gf_RoomEffectStartStopEventBased",
                 {}},
    GuestRoutine{kRoomEffectUpdateEventBased, 1, gf_RoomEffectUpdateEventBased,
                 "gf_RoomEffectUpdateEventBased", kResumeUpdate},
    GuestRoutine{kRoomEffectCheckStopEventBased, 1, gf_RoomEffectCheckStopEventBased,
                 "gf_RoomEffectCheckStopEventBased", kResumeCheckStop},
    GuestRoutine{kRoomEffectFade, 1, gf_RoomEffectFade, "gf_RoomEffectFade", {}},
    GuestRoutine{kRoomEffectStartHatchLockAnimation, 1, gf_RoomEffectStartHatchLockAnimation,
                 "gf_RoomEffectStartHatchLockAnimation", kResumeHatchLockAnimation},
    GuestRoutine{kRoomEffectLockHatches, 1, gf_RoomEffectLockHatches, "gf_RoomEffectLockHatches",
                 kResumeLockHatches},
    GuestRoutine{kRoomEffectLockHatchesWithTimer, 1, gf_RoomEffectLockHatchesWithTimer,
                 "gf_RoomEffectLockHatchesWithTimer", kResumeLockHatchesWithTimer},
    GuestRoutine{kRoomEffectCheckLockHatchesWithTimer, 1, gf_RoomEffectCheckLockHatchesWithTimer,
                 "gf_RoomEffectCheckLockHatchesWithTimer", kResumeCheckLockWithTimer},
    GuestRoutine{kRoomEffectCheckUnlockHatches, 1, gf_RoomEffectCheckUnlockHatches,
                 "gf_RoomEffectCheckUnlockHatches", kResumeCheckUnlock},
    GuestRoutine{kRoomEffectCheckUnlockProximityHatches,
                 1,
                 gf_RoomEffectCheckUnlockProximityHatches,
                 "gf_RoomEffectCheckUnlockProximityHatches",
                 {}},
    GuestRoutine{kRoomEffectSetCurrentNavigationRoom,
                 1,
                 gf_RoomEffectSetCurrentNavigationRoom,
                 "gf_RoomEffectSetCurrentNavigationRoom",
                 {}},
    GuestRoutine{kRoomEffectDetermineNavigationRoomHatchesToLock, 1,
                 gf_RoomEffectDetermineNavigationRoomHatchesToLock,
                 "gf_RoomEffectDetermineNavigationRoomHatchesToLock", kResumeNavigationLock},
    GuestRoutine{kRoomEffectCheckHatchLockEvents, 1, gf_RoomEffectCheckHatchLockEvents,
                 "gf_RoomEffectCheckHatchLockEvents", kResumeEventLock},
    GuestRoutine{kRoomEffectProcessOperationsRoom, 1, gf_RoomEffectProcessOperationsRoom,
                 "gf_RoomEffectProcessOperationsRoom", kResumeOperations},
    GuestRoutine{kRoomEffectProcessOmegaVorbakRoom,
                 1,
                 gf_RoomEffectProcessOmegaVorbakRoom,
                 "gf_RoomEffectProcessOmegaVorbakRoom",
                 {}},
    GuestRoutine{kRoomEffectSetupCurrentEventBased, 1, gf_RoomEffectSetupCurrentEventBased,
                 "gf_RoomEffectSetupCurrentEventBased", kResumeSetup},
    GuestRoutine{kRoomEffectProcessEventBased, 1, gf_RoomEffectProcessEventBased,
                 "gf_RoomEffectProcessEventBased", kResumeProcess},
    GuestRoutine{kRoomEffectRecoveringSuitInit,
                 1,
                 gf_RoomEffectRecoveringSuitInit,
                 "gf_RoomEffectRecoveringSuitInit",
                 {}},
    GuestRoutine{kRoomEffectRecoveringSuitCutscene, 1, gf_RoomEffectRecoveringSuitCutscene,
                 "gf_RoomEffectRecoveringSuitCutscene", kResumeSuit},
    GuestRoutine{kRoomEffectCalculateSuitFlashOffset,
                 1,
                 gf_RoomEffectCalculateSuitFlashOffset,
                 "gf_RoomEffectCalculateSuitFlashOffset",
                 {}},
};

constexpr ChosenWord kChosenWords[] = {
    {kRoomEffectFade, kFadeHoldWord},
    {kRoomEffectFade, kFadeInFlagWord},
    {kRoomEffectLockHatchesWithTimer, kTimedLockMaskWord},
    {kRoomEffectCheckLockHatchesWithTimer, kTimedLockStateWord},
    {kRoomEffectCheckUnlockHatches, kUnlockMaskWord},
    {kRoomEffectCheckUnlockHatches, kUnlockStateWord},
    {kRoomEffectSetCurrentNavigationRoom, kNavigationListWord},
    {kRoomEffectDetermineNavigationRoomHatchesToLock, kNavigationDmaWord},
    {kRoomEffectDetermineNavigationRoomHatchesToLock, kNavigationDmaSourceWord},
    {kRoomEffectDetermineNavigationRoomHatchesToLock, kNavigationDmaDestinationWord},
    {kRoomEffectDetermineNavigationRoomHatchesToLock, kNavigationDmaControlWord},
    {kRoomEffectDetermineNavigationRoomHatchesToLock, kNavigationTableWord},
    {kRoomEffectDetermineNavigationRoomHatchesToLock, kNavigationPauseWord},
    {kRoomEffectCheckHatchLockEvents, kEventLockTableWord},
    {kRoomEffectCheckHatchLockEvents, kEventLockDisableWord}};

} // namespace

std::span<const GuestRoutine> room_effects_routines() {
    return kRoutines;
}

std::span<const ChosenWord> room_effects_chosen_words() {
    return kChosenWords;
}

} // namespace tovaquarn::game
