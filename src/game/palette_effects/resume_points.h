// Resume addresses of the palette routines: the return address of every call a callee can unwind,
// and the wait loop's head, shared by the entry switches and the registration records. Where the
// layout is not pinned by the routine's known addresses, each is chosen inside its routine, clear
// of its literal words.
#pragma once

#include <cstdint>

#include "game/common/resume_list.h"

namespace tovaquarn::game::palette_effects {

// Wait for channel 3: the polling loop's head (a safe point of every iteration).
enum WaitLabel : uint32_t { kAtWaitLoop = 1 };
inline constexpr ResumeLabel kWaitResume[] = {{0x080680CE, kAtWaitLoop}};

// Both copies from palette memory: three calls of two halfwords each right after the entry's push.
enum BothCopiesLabel : uint32_t { kAfterPal2Copy = 1, kAfterBetweenWait, kAfterPal1Copy };
inline constexpr ResumeLabel kBothCopiesResume[] = {
    {0x0806CF12, kAfterPal2Copy}, {0x0806CF16, kAfterBetweenWait}, {0x0806CF1A, kAfterPal1Copy}};

// Single copies: after the wait between the two halves (chosen).
enum CopyLabel : uint32_t { kAfterHalfWait = 1 };
inline constexpr ResumeLabel kCopyPal2Resume[] = {{0x0806CF36, kAfterHalfWait}};
inline constexpr ResumeLabel kCopyPal1Resume[] = {{0x0806CF76, kAfterHalfWait}};
inline constexpr ResumeLabel kCopy2To1Resume[] = {{0x0806CFB6, kAfterHalfWait}};
inline constexpr ResumeLabel kCopy3To1Resume[] = {{0x0806CFF6, kAfterHalfWait}};
inline constexpr ResumeLabel kCopyMixedResume[] = {{0x0806D036, kAfterHalfWait}};

// Monochrome conversions: after each colour's division (chosen).
enum MonoLabel : uint32_t { kAfterDivide = 1 };
inline constexpr ResumeLabel kMonoResume[] = {{0x0806D0A8, kAfterDivide}};
inline constexpr ResumeLabel kObjMonoResume[] = {{0x0806D85C, kAfterDivide}};
inline constexpr ResumeLabel kBgMonoResume[] = {{0x0806D984, kAfterDivide}};

// Animated palette set-up: after the story-state test (chosen).
enum AnimatedSetUpLabel : uint32_t { kAfterDisabledTest = 1 };
inline constexpr ResumeLabel kAnimatedSetUpResume[] = {{0x0807002C, kAfterDisabledTest}};

} // namespace tovaquarn::game::palette_effects
