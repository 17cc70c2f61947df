// The start-up intro's seven flying objects: the per-frame object step, the second-stage effects on
// the object entries and the mode clear of the fade-out. Code inside the intro routine, run from its
// frame loop with the intro's stack frame in place.
#pragma once

#include <cstdint>

namespace tovaquarn::firmware {

// Intro frame offsets that the object code shares with the intro (bytes above sp).
inline constexpr uint32_t kIntroGlowWeight = 0;
inline constexpr uint32_t kIntroSecondSound = 32;

// Return addresses of the object code's calls: resume points of the intro.
inline constexpr uint32_t kIntroObjectResumes[] = {0x1A06, 0x1A18, 0x1A24, 0x1AC4, 0x1AE0, 0x1AE8, 0x1B0C};
inline constexpr uint32_t kIntroEntryCopyResume = 0x1B5C;

// The object steps of the animation frame in r7, from object r4 down to object 0, starting inside
// object r4's step at `resume` (0: at its start; else one of kIntroObjectResumes). False when a call
// did not come back (the guest yielded inside it): the caller returns at once.
bool intro_object_steps(uint32_t resume);
// Entry 9's mode and X step, and the copies of entries 0-8 to 16-24 with their object mode toggled,
// from `resume` (0, or kIntroEntryCopyResume with r5 = the entry just copied). False as above.
bool intro_second_stage_effects(uint32_t resume);
// Clears the object-mode bits 10-11 of entries 0-8.
void intro_clear_object_modes();

} // namespace tovaquarn::firmware
