// Resume addresses of the music routines: the return address of every call that a callee can unwind,
// shared by the routines' entry switches and their registration records. The calls' own addresses
// inside the routines are not pinned, so each return address is chosen inside its routine.
#pragma once

#include <cstdint>

#include "game/common/resume_list.h"

namespace tovaquarn::game::music {

// End of channel (both forms): after the stop of the player.
enum FineLabel : uint32_t { kAfterStop = 1 };
inline constexpr ResumeLabel kFineResume[] = {{0x08001EE8, kAfterStop}};
inline constexpr ResumeLabel kFineResumeResume[] = {{0x08001F3C, kAfterStop}};

// Repeat: after the first jump, after a later jump, after the fall-through's pattern end.
enum RepeatLabel : uint32_t { kAfterFirstJump = 1, kAfterJump, kAfterFallThrough };
inline constexpr ResumeLabel kRepeatResume[] = {
    {0x08001FB4, kAfterFirstJump}, {0x08001FC4, kAfterJump}, {0x08001FCC, kAfterFallThrough}};

// Voice: after the wave pattern is loaded.
enum VoiceLabel : uint32_t { kAfterWaveLoad = 1 };
inline constexpr ResumeLabel kVoiceResume[] = {{0x08002080, kAfterWaveLoad}};

// Channel choice: after the note start on the chosen record (one label per routine).
enum StartLabel : uint32_t { kAfterStart = 1 };
inline constexpr ResumeLabel kMixerAllocateResume[] = {{0x08001C9C, kAfterStart}};
inline constexpr ResumeLabel kMixerAllocateLimitedResume[] = {{0x08001CE8, kAfterStart}};
inline constexpr ResumeLabel kPsgAllocateResume[] = {{0x08001D44, kAfterStart}};
inline constexpr ResumeLabel kPsgAllocateFadingResume[] = {{0x08001D94, kAfterStart}};

// Tone note start: after the frequency lookup.
enum PsgNoteStartLabel : uint32_t { kAfterFrequency = 1 };
inline constexpr ResumeLabel kPsgNoteStartResume[] = {{0x08001DDC, kAfterFrequency}};

// Tone-channel update (clear of its pools and of the phase table's branch targets).
enum PsgLabel : uint32_t {
    kAfterFrequencyWrite = 1,
    kAfterToneOwnerVolume,
    kAfterRestartWrite,
    kAfterStopClear,
    kAfterAttackWrite,
    kAfterNoteEndClear,
    kAfterEchoEndClear,
    kAfterTailWrite,
};
inline constexpr ResumeLabel kPsgResume[] = {
    {0x08001260, kAfterFrequencyWrite}, {0x08001290, kAfterToneOwnerVolume}, {0x08001340, kAfterRestartWrite},
    {0x08001360, kAfterStopClear},      {0x080013A0, kAfterAttackWrite},     {0x08001510, kAfterNoteEndClear},
    {0x08001550, kAfterEchoEndClear},   {0x080015B0, kAfterTailWrite},
};

// Mixing step (clear of its pools and of the envelope-state table's branch targets).
enum MixLabel : uint32_t {
    kAfterFirstSeed = 1,
    kAfterSecondSeed,
    kAfterOwnerVolume,
    kAfterReleaseUnlink,
    kAfterEchoUnlink,
    kAfterChannelMix,
    kAfterFirstConvert,
    kAfterSecondConvert,
};
inline constexpr ResumeLabel kMixResume[] = {
    {0x08000F00, kAfterFirstSeed},     {0x08000F10, kAfterSecondSeed},  {0x08001000, kAfterOwnerVolume},
    {0x080010F0, kAfterReleaseUnlink}, {0x08001130, kAfterEchoUnlink},  {0x08001160, kAfterChannelMix},
    {0x080011A0, kAfterFirstConvert},  {0x080011B0, kAfterSecondConvert},
};

// Refresh of sounding notes.
enum RefreshLabel : uint32_t {
    kAfterChannelVolume = 1,
    kAfterChannelPitch,
    kAfterKeyFrequency,
    kAfterStepMultiply,
    kAfterDivide,
    kAfterToneFrequency,
    kAfterChannelPan,
};
inline constexpr ResumeLabel kMixerModulationResume[] = {{0x080019C8, kAfterChannelVolume},
                                                         {0x080019D8, kAfterChannelPitch},
                                                         {0x080019F4, kAfterKeyFrequency},
                                                         {0x08001A04, kAfterStepMultiply}};
inline constexpr ResumeLabel kPsgModulationResume[] = {{0x08001A4C, kAfterChannelVolume},
                                                       {0x08001A5C, kAfterDivide},
                                                       {0x08001A84, kAfterChannelPitch},
                                                       {0x08001A98, kAfterToneFrequency},
                                                       {0x08001AB0, kAfterChannelPan}};
inline constexpr ResumeLabel kMixerFrequencyResume[] = {{0x08001B0C, kAfterKeyFrequency},
                                                        {0x08001B1C, kAfterStepMultiply}};
inline constexpr ResumeLabel kPsgFrequencyResume[] = {{0x08001B84, kAfterToneFrequency}};

// Per-player step: the return of every call (the sequencer's pools lie at 0x080015F0, 0x08001804,
// 0x08001874 and 0x0800188C; the chosen addresses keep clear of them).
enum TrackLabel : uint32_t {
    kAfterFade = 1,
    kAfterTempoStep,
    kAfterMixerGate,
    kAfterPsgGate,
    kAfterModulation,
    kAfterCommand,
    kAfterEnd,
    kAfterNoteVoice,
    kAfterNotePitch,
    kAfterNoteVolume,
    kAfterRefreshVolume,
    kAfterMixerMark,
    kAfterPsgMark,
    kAfterRefreshPitch,
    kAfterMixerFrequency,
    kAfterPsgFrequency,
    kAfterPlayMusic,
    kAfterResumeOther,
};
inline constexpr ResumeLabel kTrackResume[] = {
    {0x08001610, kAfterFade},          {0x08001618, kAfterFade},           {0x08001624, kAfterTempoStep},
    {0x08001640, kAfterMixerGate},     {0x0800164C, kAfterPsgGate},        {0x08001690, kAfterModulation},
    {0x0800169C, kAfterModulation},    {0x08001700, kAfterCommand},        {0x0800170C, kAfterCommand},
    {0x08001718, kAfterEnd},           {0x08001724, kAfterEnd},            {0x08001730, kAfterCommand},
    {0x08001790, kAfterNoteVoice},     {0x0800179C, kAfterNotePitch},      {0x080017A8, kAfterNoteVolume},
    {0x080017C0, kAfterCommand},       {0x080017CC, kAfterCommand},        {0x080017D8, kAfterCommand},
    {0x080017E4, kAfterCommand},       {0x08001898, kAfterRefreshVolume},  {0x080018A4, kAfterMixerMark},
    {0x080018B0, kAfterPsgMark},       {0x080018BC, kAfterRefreshPitch},   {0x080018C8, kAfterMixerFrequency},
    {0x080018D4, kAfterPsgFrequency},  {0x08001920, kAfterPlayMusic},      {0x08001930, kAfterResumeOther},
};
// Return addresses by call site (indices into kTrackResume).
enum TrackCall : uint32_t {
    kCallFadeOut, kCallFadeIn, kCallTempoStep, kCallMixerGate, kCallPsgGate, kCallMixerModulation,
    kCallPsgModulation, kCallTempo, kCallVoice, kCallFine, kCallFineResume, kCallTable, kCallNoteVoice,
    kCallNotePitch, kCallNoteVolume, kCallMixerStart, kCallPsgStart, kCallMixerStartFading, kCallPsgStartFading,
    kCallRefreshVolume, kCallMixerMark, kCallPsgMark, kCallRefreshPitch, kCallMixerFrequency, kCallPsgFrequency,
    kCallPlayMusic, kCallResumeOther,
};

} // namespace tovaquarn::game::music
