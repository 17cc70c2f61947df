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

} // namespace tovaquarn::game::sound_control
