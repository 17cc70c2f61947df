// Resume addresses of the debris routines: the return address of every call that a callee can
// unwind, shared by the routines' entry switches and their registration records. The calls' own
// addresses are not pinned, so each is an address chosen inside its routine, clear of its
// literal words and case table.
#pragma once

#include <cstdint>

#include "game/common/resume_list.h"

namespace tovaquarn::game::sprite_paths {

// The beam-part and wave-part steps: the bodies that their case tables can name and their
// closing returns (each can be entered at its own address); the wave part also resumes after its
// three double-precision calls.
enum BeamPartLabel : uint32_t { kBodyUpForward = 1, kBodyDownForward, kBodyUp, kBodyLevel, kBodyReturn,
                                kAfterToDouble, kAfterMultiply, kAfterToUnsigned };
inline constexpr ResumeLabel kBeamPartResume[] = {
    {0x08012AE8, kBodyUpForward}, {0x08012AC4, kBodyDownForward}, {0x08012B26, kBodyUp},
    {0x08012B3C, kBodyLevel},     {0x08012B4E, kBodyReturn},
};
inline constexpr ResumeLabel kWavePartResume[] = {
    {0x08012BF4, kBodyUpForward}, {0x08012BD4, kBodyDownForward}, {0x08012C2E, kBodyUp},
    {0x08012C42, kBodyLevel},     {0x08012C52, kBodyReturn},      {0x08012B6A, kAfterToDouble},
    {0x08012B74, kAfterMultiply}, {0x08012B7A, kAfterToUnsigned},
};

// The swinging movements: labels 1-6 the returns of the six terrain probes (horizontal three,
// then vertical three), 7 the return of the horizontal reversal's sound, 8 the vertical one's.
inline constexpr uint32_t kSwingAfterHorizontalSound = 7, kSwingAfterVerticalSound = 8;
inline constexpr ResumeLabel kBeamCoreQResume[] = {
    {0x08012C80, 1}, {0x08012C98, 2}, {0x08012CB0, 3}, {0x08012D20, 4},
    {0x08012D38, 5}, {0x08012D50, 6}, {0x08012E00, 7}, {0x08012F20, 8},
};
inline constexpr ResumeLabel kBeamCoreQUnusedResume[] = {{0x08013080, 7}, {0x08013180, 8}};
inline constexpr ResumeLabel kCountingTurnsWithSoundResume[] = {{0x08013530, 7}, {0x08013640, 8}};

// gf_SpriteDebrisUpdateCurrent: the return of the ground probe, one per kind body that probes
// (kinds 1/0x11, 2/0x12, 3/0x13, 4, 5, 6, 7, 8); all continue with the landing test.
inline constexpr ResumeLabel kDebrisUpdateCurrentResume[] = {
    {0x08013E18, 1}, {0x08013E7C, 1}, {0x08013EE0, 1}, {0x08013F24, 1},
    {0x08013F84, 1}, {0x08013FC4, 1}, {0x08014004, 1}, {0x0801404C, 1},
};

// gf_SpriteDebrisUpdateAll: the return of the per-piece update.
inline constexpr uint32_t kDebrisUpdateAllAfterCurrent = 0x080140A4;
inline constexpr ResumeLabel kDebrisUpdateAllResume[] = {{kDebrisUpdateAllAfterCurrent, 1}};

// gf_SpriteDebrisDrawAll: the return of the per-piece draw.
inline constexpr uint32_t kDebrisDrawAllAfterDraw = 0x08014230;
inline constexpr ResumeLabel kDebrisDrawAllResume[] = {{kDebrisDrawAllAfterDraw, 1}};

} // namespace tovaquarn::game::sprite_paths
