// Resume points of the rooms subsystem: the return addresses of calls whose callee can unwind.
#pragma once

#include <cstdint>

#include "game/common/resume_list.h"
#include "game/rooms/rooms.h"

namespace tovaquarn::game::rooms {

// gf_RoomUpdate's calls. Their layout is not pinned, so each return address is chosen inside the
// routine's code (before its literal words at 0x08065CD0) and registered as a resume point; the
// label is the call's index in this order.
enum RoomUpdateCall : uint32_t {
    kAtPositions = 1,  // background positions on the streaming path
    kAtHorizontal1, kAtHorizontal2, kAtHorizontal3, kAtHorizontal4,
    kAtVertical1, kAtVertical2, kAtVertical3, kAtVertical4,
    kAtPositionsOnly,  // background positions with streaming suspended
    kAtPlay1, kAtPlay2, kAtPlay3, kAtPlay4, kAtPlay5, kAtPlay6,
    kAtTrigger, kAtScanline, kAtScanlineAgain, kAtPowerBomb,
};
inline constexpr uint32_t return_of(RoomUpdateCall c) { return kRoomUpdate + 2 * c; }

inline constexpr ResumeLabel kRoomUpdateResume[] = {
    {return_of(kAtPositions), kAtPositions},         {return_of(kAtHorizontal1), kAtHorizontal1},
    {return_of(kAtHorizontal2), kAtHorizontal2},     {return_of(kAtHorizontal3), kAtHorizontal3},
    {return_of(kAtHorizontal4), kAtHorizontal4},     {return_of(kAtVertical1), kAtVertical1},
    {return_of(kAtVertical2), kAtVertical2},         {return_of(kAtVertical3), kAtVertical3},
    {return_of(kAtVertical4), kAtVertical4},         {return_of(kAtPositionsOnly), kAtPositionsOnly},
    {return_of(kAtPlay1), kAtPlay1},                 {return_of(kAtPlay2), kAtPlay2},
    {return_of(kAtPlay3), kAtPlay3},                 {return_of(kAtPlay4), kAtPlay4},
    {return_of(kAtPlay5), kAtPlay5},                 {return_of(kAtPlay6), kAtPlay6},
    {return_of(kAtTrigger), kAtTrigger},             {return_of(kAtScanline), kAtScanline},
    {return_of(kAtScanlineAgain), kAtScanlineAgain}, {return_of(kAtPowerBomb), kAtPowerBomb},
};
inline constexpr auto kRoomUpdateResumeAddresses = resume_addresses(kRoomUpdateResume);

// gf_RoomCheckElevatorRideEnded: the layout around its call is not pinned; the return address is
// chosen inside the routine (before its words at 0x08065A04) and a resume point (label 1: clear
// the ride flag and return).
inline constexpr ResumeLabel kElevatorRideResume[] = {{kRoomCheckElevatorRideEnded + 0x14, 1}};
inline constexpr auto kElevatorRideResumeAddresses = resume_addresses(kElevatorRideResume);

// gf_RoomUpdateFrameEffects: layout not pinned; the four calls' return addresses are chosen inside
// the routine (before its words at 0x080659D8) and registered; label n: n calls made.
inline constexpr ResumeLabel kFrameEffectsResume[] = {{kRoomUpdateFrameEffects + 0x0C, 1},
                                                      {kRoomUpdateFrameEffects + 0x10, 2},
                                                      {kRoomUpdateFrameEffects + 0x1C, 3},
                                                      {kRoomUpdateFrameEffects + 0x28, 4}};
inline constexpr auto kFrameEffectsResumeAddresses = resume_addresses(kFrameEffectsResume);

// gf_RoomUpdateBackgroundPositions: BLs at +2 and +8 (label 1: the horizontal update follows,
// 2: the positions).
inline constexpr ResumeLabel kPositionsResume[] = {{kRoomUpdateBackgroundPositions + 6, 1},
                                                   {kRoomUpdateBackgroundPositions + 12, 2}};
inline constexpr auto kPositionsResumeAddresses = resume_addresses(kPositionsResume);

// gf_RoomUpdateAnimatedGraphicsAndPalette: layout not pinned; the four steps' return addresses are
// chosen inside the routine (before its words at 0x08065B54) and registered (label n: n steps made).
inline constexpr ResumeLabel kAnimationResume[] = {{kRoomUpdateAnimatedGraphicsAndPalette + 0x28, 1},
                                                   {kRoomUpdateAnimatedGraphicsAndPalette + 0x2C, 2},
                                                   {kRoomUpdateAnimatedGraphicsAndPalette + 0x30, 3},
                                                   {kRoomUpdateAnimatedGraphicsAndPalette + 0x34, 4}};
inline constexpr auto kAnimationResumeAddresses = resume_addresses(kAnimationResume);

// gf_RoomReset: layout not pinned; each call's return address is chosen inside the routine, clear
// of its five groups of literal words (0x08064BC4-0x08064C24, 0x08064D7C-0x08064E24,
// 0x08064E88-0x08064E94, 0x08064EB8-0x08064EBC, 0x08064F20-0x08064F30), and registered.
enum RoomResetLabel : uint32_t {
    kResetAtDemoStart = 1, kResetAtAbilityCount, kResetAtRecordWritten, kResetAtCutsceneChecked,
    kResetAtTriggerChecked, kResetAtDemoPosition,
};
inline constexpr ResumeLabel kRoomResetResume[] = {
    {kRoomReset + 0x90, kResetAtDemoStart},       {kRoomReset + 0x98, kResetAtAbilityCount},
    {kRoomReset + 0xB0, kResetAtRecordWritten},   {kRoomReset + 0xD0, kResetAtCutsceneChecked},
    {kRoomReset + 0x340, kResetAtTriggerChecked}, {kRoomReset + 0x360, kResetAtDemoPosition},
};
inline constexpr auto kRoomResetResumeAddresses = resume_addresses(kRoomResetResume);

// gf_RoomLoadEntry: the record copy's return (layout not pinned: chosen inside the routine, before
// its words at 0x080648A8, and registered).
inline constexpr ResumeLabel kRoomEntryResume[] = {{kRoomLoadEntry + 0x20, 1}};
inline constexpr auto kRoomEntryResumeAddresses = resume_addresses(kRoomEntryResume);

// gf_RoomLoadScrollsAndEventBasedEffects: PUSH, then the BL of gf_ScrollLoad at +2 (back at +6,
// label 1); the tileset-17 body at 0x080651E0 calls the fade and the sound (chosen return
// addresses inside the body, labels 2 and 3).
inline constexpr ResumeLabel kEffectsSetupResume[] = {
    {kRoomLoadScrollsAndEventBasedEffects + 6, 1}, {0x080651E0 + 0x1A, 2}, {0x080651E0 + 0x20, 3}};
inline constexpr auto kEffectsSetupResumeAddresses = resume_addresses(kEffectsSetupResume);

// gf_RoomLoadTileset: layout not pinned; its seven calls' return addresses are chosen inside the
// routine and registered (label n: n calls made).
inline constexpr ResumeLabel kTilesetResume[] = {
    {kRoomLoadTileset + 0x30, 1}, {kRoomLoadTileset + 0x34, 2}, {kRoomLoadTileset + 0x44, 3},
    {kRoomLoadTileset + 0x48, 4}, {kRoomLoadTileset + 0x58, 5}, {kRoomLoadTileset + 0x68, 6},
    {kRoomLoadTileset + 0x80, 7}};
inline constexpr auto kTilesetResumeAddresses = resume_addresses(kTilesetResume);
constexpr uint32_t tileset_return(uint32_t label) { return kTilesetResume[label - 1].address; }

// gf_RoomLoadBackgrounds: layout not pinned; its calls' return addresses are chosen inside the
// routine and registered (1 the record copy, 2 background 3, 3 and 4 background 0 by run-length or
// LZ77, 5 the clip map, 6 background 1, 7 background 2).
inline constexpr ResumeLabel kBackgroundsResume[] = {
    {kRoomLoadBackgrounds + 0x1C, 1}, {kRoomLoadBackgrounds + 0x4C, 2}, {kRoomLoadBackgrounds + 0x6A, 3},
    {kRoomLoadBackgrounds + 0x78, 4}, {kRoomLoadBackgrounds + 0x96, 5}, {kRoomLoadBackgrounds + 0xAA, 6},
    {kRoomLoadBackgrounds + 0xC2, 7}};
inline constexpr auto kBackgroundsResumeAddresses = resume_addresses(kBackgroundsResume);
constexpr uint32_t backgrounds_return(uint32_t label) { return kBackgroundsResume[label - 1].address; }

// gf_RoomRemoveNeverReformBlocksAndCollectedTanks: PUSH, BL at +2 and +6.
inline constexpr ResumeLabel kRemoveBlocksResume[] = {{kRoomRemoveNeverReformBlocksAndCollectedTanks + 6, 1},
                                                      {kRoomRemoveNeverReformBlocksAndCollectedTanks + 10, 2}};
inline constexpr auto kRemoveBlocksResumeAddresses = resume_addresses(kRemoveBlocksResume);

// gf_RoomLoad: PUSH, then the seven first steps' BLs back to back (returns +6 to +30); the later
// calls' layout is not pinned (chosen return addresses, registered). The label names the call that
// returned, in call order.
enum RoomLoadLabel : uint32_t {
    kLoadFirst1 = 1, kLoadFirst2, kLoadFirst3, kLoadFirst4, kLoadFirst5, kLoadFirst6, kLoadFirst7,
    kLoadTransparency, kLoadCamera1, kLoadInitialBg3, kLoadCamera2,
    kLoadCameraEnd,  // not a return: the camera priming is over (or skipped)
    kLoadPositions, kLoadDoors, kLoadTilemap1, kLoadTilemap2, kLoadTilemap3,
    kLoadLate1, kLoadLate2, kLoadLate3, kLoadLate4, kLoadLate5, kLoadLate6, kLoadLate7,
};
inline constexpr ResumeLabel kRoomLoadResume[] = {
    {kRoomLoad + 0x06, kLoadFirst1},       {kRoomLoad + 0x0A, kLoadFirst2},     {kRoomLoad + 0x0E, kLoadFirst3},
    {kRoomLoad + 0x12, kLoadFirst4},       {kRoomLoad + 0x16, kLoadFirst5},     {kRoomLoad + 0x1A, kLoadFirst6},
    {kRoomLoad + 0x1E, kLoadFirst7},       {kRoomLoad + 0x2C, kLoadTransparency}, {kRoomLoad + 0x3C, kLoadCamera1},
    {kRoomLoad + 0x4C, kLoadInitialBg3},   {kRoomLoad + 0x50, kLoadCamera2},    {kRoomLoad + 0x64, kLoadPositions},
    {kRoomLoad + 0x68, kLoadDoors},        {kRoomLoad + 0x6E, kLoadTilemap1},   {kRoomLoad + 0x74, kLoadTilemap2},
    {kRoomLoad + 0x7A, kLoadTilemap3},     {kRoomLoad + 0x84, kLoadLate1},      {kRoomLoad + 0x88, kLoadLate2},
    {kRoomLoad + 0x8C, kLoadLate3},        {kRoomLoad + 0x90, kLoadLate4},      {kRoomLoad + 0x94, kLoadLate5},
    {kRoomLoad + 0x98, kLoadLate6},        {kRoomLoad + 0x9C, kLoadLate7},
};
inline constexpr auto kRoomLoadResumeAddresses = resume_addresses(kRoomLoadResume);
constexpr uint32_t room_load_return(uint32_t label) {
    for (const ResumeLabel& r : kRoomLoadResume)
        if (r.label == label) return r.address;
    return 0;
}

// gf_RoomLoadDoors: layout not pinned; the two hatch-animation calls' return addresses are chosen
// inside the routine and registered (1: the entry hatch, 2: an opened hatch).
inline constexpr ResumeLabel kDoorsResume[] = {{kRoomLoadDoors + 0x1C0, 1}, {kRoomLoadDoors + 0x200, 2}};
inline constexpr auto kDoorsResumeAddresses = resume_addresses(kDoorsResume);

}  // namespace tovaquarn::game::rooms
