// The start-up intro's seven flying objects: the per-frame object step, the second-stage effects on
// the object entries and the mode clear of the fade-out. Code inside the intro routine, run from its
// frame loop with the intro's stack frame in place.
#pragma once

#include <cstdint>

namespace tovaquarn::firmware {

// Intro frame offsets that the object code shares with the intro (bytes above sp).
inline constexpr uint32_t kIntroGlowWeight = 0;
inline constexpr uint32_t kIntroSecondSound = 32;

// The object step of object n (0-6) in animation frame `frame`. False when a call did not come back
// (the guest yielded inside it): the caller returns at once.
bool intro_object_step(uint32_t n, int32_t frame);
// Entry 9's mode and X step, and the copies of entries 0-8 to 16-24 with their object mode toggled.
// False as for intro_object_step.
bool intro_second_stage_effects();
// Clears the object-mode bits 10-11 of entries 0-8.
void intro_clear_object_modes();

} // namespace tovaquarn::firmware
