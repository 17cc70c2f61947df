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

} // namespace tovaquarn::game::music
