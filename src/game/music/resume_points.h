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

} // namespace tovaquarn::game::music
