// Resume addresses of the event-driven music routines: the return address of every call that a
// callee can unwind. The calls' addresses are not pinned, so each return address is chosen inside
// its routine, clear of its literal words. The play-and-advance ending's call returns to the advance
// ending, an entry of its own.
#pragma once

#include <cstdint>

#include "game/common/resume_list.h"

namespace tovaquarn::game::event_music {

enum EntryLabel : uint32_t { kAfterDispatch = 1 };
inline constexpr ResumeLabel kUpdateResume[] = {{0x08070176, kAfterDispatch}};
inline constexpr ResumeLabel kVexaResume[] = {{0x080700E6, kAfterDispatch}};
inline constexpr ResumeLabel kAbilityResume[] = {{0x0807010E, kAfterDispatch}};
inline constexpr ResumeLabel kNavResume[] = {{0x08070150, kAfterDispatch}};

enum FadeLabel : uint32_t { kAfterFade = 1 };
inline constexpr ResumeLabel kFadeAndFinishResume[] = {{0x08071532, kAfterFade}};

enum RoomTrackLabel : uint32_t { kAfterQueue = 1, kAfterReport };
inline constexpr ResumeLabel kRoomTrackResume[] = {{0x080715CC, kAfterQueue}, {0x080715DA, kAfterReport}};

enum RoomLoadLabel : uint32_t {
    kAfterSound = 1,
    kAfterReplay,
    kAfterTemporary,
    kAfterKind3,
    kAfterKind2,
    kAfterSpecialKind3,
    kAfterEffect,
};
inline constexpr ResumeLabel kRoomLoadResume[] = {
    {0x080715FE, kAfterSound}, {0x08071664, kAfterReplay},       {0x0807166E, kAfterTemporary},
    {0x08071690, kAfterKind3}, {0x0807169E, kAfterKind2},        {0x080716A8, kAfterSpecialKind3},
    {0x080716B0, kAfterEffect},
};

// The bodies with a flag step: after the door fade, after the reveal's track, after the flag
// step's call.
enum FlagStepLabel : uint32_t { kAfterDoorFade = 1, kAfterRevealPlay, kAfterFlagCall };

// Bodies with steps of their own (their calls' return addresses lie before their literal words).
enum Body9Label : uint32_t { kAfterBody9Fade = 1, kAfterBody9Play };
inline constexpr ResumeLabel kBody9Resume[] = {{0x0807054C, kAfterBody9Fade}, {0x08070578, kAfterBody9Play}};
enum TwoCallLabel : uint32_t { kAfterFirstCall = 1, kAfterSecondCall };
inline constexpr ResumeLabel kBody11Resume[] = {{0x0807059C, kAfterFirstCall}, {0x080705A4, kAfterSecondCall}};
inline constexpr ResumeLabel kBody17Resume[] = {{0x08070640, kAfterFirstCall}, {0x08070646, kAfterSecondCall}};
enum OneCallLabel : uint32_t { kAfterOnlyCall = 1 };
inline constexpr ResumeLabel kBody20Resume[] = {{0x08070664, kAfterOnlyCall}};
inline constexpr ResumeLabel kBody28Resume[] = {{0x0807075C, kAfterOnlyCall}};

inline constexpr ResumeLabel kFade50Resume[] = {{0x0807130A, kAfterOnlyCall}};
inline constexpr ResumeLabel kFade40Resume[] = {{0x080714E0, kAfterOnlyCall}};
inline constexpr ResumeLabel kFade70Resume[] = {{0x08070F0E, kAfterOnlyCall}};
inline constexpr ResumeLabel kFade2Resume[] = {{0x080710C6, kAfterOnlyCall}};
inline constexpr ResumeLabel kBody29Resume[] = {{0x08070794, kAfterOnlyCall}};
inline constexpr ResumeLabel kBody31Resume[] = {{0x080707E4, kAfterOnlyCall}};
inline constexpr ResumeLabel kFade30Resume[] = {{0x08070B00, kAfterOnlyCall}};
inline constexpr ResumeLabel kBody64Resume[] = {{0x08070BC4, kAfterFirstCall}, {0x08070BCA, kAfterSecondCall}};
inline constexpr ResumeLabel kBody77Resume[] = {
    {0x08070D5C, kAfterDoorFade}, {0x08070D7A, kAfterRevealPlay}, {0x08070D86, kAfterFlagCall}};
inline constexpr ResumeLabel kBody78Resume[] = {{0x08070DA4, kAfterOnlyCall}};
inline constexpr ResumeLabel kBody133Resume[] = {{0x08071334, kAfterOnlyCall}};
inline constexpr ResumeLabel kBody137Resume[] = {{0x08071398, kAfterOnlyCall}};
inline constexpr ResumeLabel kBody141Resume[] = {{0x0807143C, kAfterFirstCall}, {0x08071440, kAfterSecondCall}};
inline constexpr ResumeLabel kBody138Resume[] = {{0x080713B6, kAfterFirstCall}, {0x080713BA, kAfterSecondCall}};
inline constexpr ResumeLabel kBody155Resume[] = {{0x0807156C, kAfterOnlyCall}};
inline constexpr ResumeLabel kBody135Resume[] = {
    {0x08071350, kAfterDoorFade}, {0x0807136A, kAfterRevealPlay}, {0x08071376, kAfterFlagCall}};
inline constexpr ResumeLabel kBody140Resume[] = {
    {0x080713FE, kAfterDoorFade}, {0x0807141A, kAfterRevealPlay}, {0x08071428, kAfterFlagCall}};

inline constexpr ResumeLabel kBody85Resume[] = {{0x08070E3C, kAfterFirstCall}, {0x08070E5E, kAfterSecondCall}};
inline constexpr ResumeLabel kBody104Resume[] = {{0x08071004, kAfterFirstCall}, {0x08071020, kAfterSecondCall}};
inline constexpr ResumeLabel kBody112Resume[] = {{0x08071100, kAfterOnlyCall}};
inline constexpr ResumeLabel kBody114Resume[] = {{0x08071128, kAfterOnlyCall}};
// Event 87's call returns to its own tail, an entry of its own (event 85 branches there too).
inline constexpr uint32_t kBody87Tail = 0x08070E72;

enum VolumeLabel : uint32_t { kAfterVolume = 1 };
inline constexpr ResumeLabel kLowerResume[] = {{0x080716D8, kAfterVolume}};
inline constexpr ResumeLabel kIncreaseResume[] = {{0x080716EC, kAfterVolume}};

} // namespace tovaquarn::game::event_music
