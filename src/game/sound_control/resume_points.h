// Resume addresses of the sound control routines: the return address of every call that a callee
// can unwind, shared by the routines' entry switches and their registration records. The calls'
// own addresses inside the routines are not pinned, so each return address is chosen inside its
// routine.
#pragma once

#include <cstdint>

#include "game/common/resume_list.h"

namespace tovaquarn::game::sound_control {

// Routines with one call: after that call.
enum CallLabel : uint32_t { kAfterCall = 1, kAfterResume };
inline constexpr ResumeLabel kSoundPlayResume[] = {{0x0800272A, kAfterCall}};
inline constexpr ResumeLabel kSoundStopResume[] = {{0x08002768, kAfterCall}};
inline constexpr ResumeLabel kStopAllResume[] = {{0x08002794, kAfterCall}};
inline constexpr ResumeLabel kStopEnabledResume[] = {{0x080027D4, kAfterCall}};
inline constexpr ResumeLabel kNotPlayingResume[] = {{0x08002886, kAfterCall}};
// Play or resume: after the start, after the resume.
inline constexpr ResumeLabel kPlayOrResumeResume[] = {{0x080028C6, kAfterCall}, {0x080028CA, kAfterResume}};
inline constexpr ResumeLabel kSoundResumeResume[] = {{0x0800292A, kAfterCall}};
inline constexpr ResumeLabel kResumeAllResume[] = {{0x08002994, kAfterCall}};
inline constexpr ResumeLabel kCharacterResume[] = {{0x08003D46, kAfterCall}};

// Music selection.
inline constexpr ResumeLabel kCheckSetResume[] = {{0x080034D0, kAfterCall}};
inline constexpr ResumeLabel kCheckPlayResume[] = {{0x08003516, kAfterCall}};
enum PlayMusicLabel : uint32_t { kAfterEffectStop = 1, kAfterOtherStop, kAfterStart };
inline constexpr ResumeLabel kPlayMusicResume[] = {
    {0x0800358A, kAfterEffectStop}, {0x08003676, kAfterOtherStop}, {0x0800369A, kAfterStart}};
inline constexpr ResumeLabel kPlayMusicFadeInResume[] = {
    {0x080037C0, kAfterEffectStop}, {0x0800386E, kAfterOtherStop}, {0x08003894, kAfterStart}};
inline constexpr ResumeLabel kStopCurrentResume[] = {{0x080036E4, kAfterCall}};
// Fades of the current music: after the stop, after the fade.
inline constexpr ResumeLabel kFadeMusicResume[] = {{0x080036FE, kAfterCall}, {0x08003718, kAfterResume}};
inline constexpr ResumeLabel kFadeMusic2Resume[] = {{0x08003A96, kAfterCall}, {0x08003AB0, kAfterResume}};
// Fade to music: after the play, after the fade.
inline constexpr ResumeLabel kFadeToMusicResume[] = {{0x0800374A, kAfterCall}, {0x0800376A, kAfterResume}};

// Sounds on the music player that is not current, and the text cues: after the start or stop.
inline constexpr ResumeLabel kOtherPlayerResume[] = {{0x08003B5C, kAfterCall}};
inline constexpr ResumeLabel kSparePlayerResume[] = {{0x08003BC0, kAfterCall}};
inline constexpr ResumeLabel kPlayCueResume[] = {{0x08003C0C, kAfterCall}};
inline constexpr ResumeLabel kStopCueResume[] = {{0x08003C2C, kAfterCall}};

// Fade starts: after the stop, after the stop of a fading player, after the division of the step.
enum FadeLabel : uint32_t { kAfterStop = 1, kAfterUnlockedStop, kAfterDivide };
inline constexpr ResumeLabel kApplyFadeResume[] = {
    {0x080029B8, kAfterStop}, {0x080029D4, kAfterUnlockedStop}, {0x080029E8, kAfterDivide}};
inline constexpr ResumeLabel kApplyRawFadeResume[] = {{0x08002A30, kAfterDivide}};
inline constexpr ResumeLabel kResumeFadeInResume[] = {{0x08002B90, kAfterDivide}};
inline constexpr ResumeLabel kFadeOutStepResume[] = {{0x08002A5A, kAfterUnlockedStop}};
// Fade of every other player: after the fade of the other music player, then of entries 2 to 7.
inline constexpr ResumeLabel kFadeAllResume[] = {
    {0x08002800, 1}, {0x08002818, 2}, {0x08002822, 3}, {0x0800282C, 4},
    {0x08002836, 5}, {0x08002840, 6}, {0x0800284A, 7}};

// A song started with a fade-in: after the stop for an empty song, after the stop of the playing
// song, after the start, after the division of the step.
enum FadeInLabel : uint32_t { kAfterEmptyStop = 1, kAfterReplaceStop, kAfterInit, kAfterFadeDivide };
inline constexpr ResumeLabel kInitFadingResume[] = {
    {0x08002B1A, kAfterEmptyStop}, {0x08002B30, kAfterReplaceStop}, {0x08002B38, kAfterInit},
    {0x08002B5C, kAfterFadeDivide}};
inline constexpr ResumeLabel kPlayFadingResume[] = {{0x08002AFA, kAfterCall}};

// Lowering: after the suspension, then after the volume of players 0, 1 and 7.
inline constexpr ResumeLabel kLowerResume[] = {{0x08003C3C, 1}, {0x08003C5A, 2}, {0x08003C64, 3}, {0x08003C6E, 4}};
// Restoring: after the volume of players 0, 1 and 7, then after the resumption.
inline constexpr ResumeLabel kRestoreResume[] = {{0x08003C94, 1}, {0x08003C9E, 2}, {0x08003CA8, 3}, {0x08003CC2, 4}};

// The remembered background sound: after its start, after its fade.
inline constexpr ResumeLabel kRememberResume[] = {{0x08003CEA, kAfterCall}};
inline constexpr ResumeLabel kFadeRememberedResume[] = {{0x08003D18, kAfterCall}};

// Replay of the current track: after its start.
inline constexpr ResumeLabel kReplayResume[] = {{0x08003B06, kAfterCall}};

// Temporary music: after the suspension, after the stop of every enabled player, after the stop of
// the current player (mode 2), after the stop of the former player, after the start.
enum TemporaryLabel : uint32_t { kAfterSuspend = 1, kAfterStopAll, kAfterCurrentStop, kAfterFormerStop, kAfterTemporaryStart };
inline constexpr ResumeLabel kTemporaryResume[] = {
    {0x080038D0, kAfterSuspend},    {0x080038D6, kAfterStopAll},        {0x08003916, kAfterCurrentStop},
    {0x0800397A, kAfterFormerStop}, {0x0800399C, kAfterTemporaryStart}};

// Hand-back: after the resumption of the effect players, the stop of the former player, the start,
// the replay of the remembered sound, and the lowered volume of players 0, 1 and 7.
inline constexpr ResumeLabel kHandBackResume[] = {{0x080039DE, 1}, {0x08003A08, 2}, {0x08003A26, 3},
                                                 {0x08003A36, 4}, {0x08003A4C, 5}, {0x08003A58, 6},
                                                 {0x08003A64, 7}};

} // namespace tovaquarn::game::sound_control
