// The host-stack guard: how deep translated code has nested host frames, and the forced unwind
// that keeps that depth bounded.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
// Host frames at or above this address are within the budget and no deeper than the deepest use
// already seen, so the yield test's fast path may skip the guard for them.
extern uintptr_t g_host_stack_mark;
}

namespace tovaquarn {

// Host stack bytes translated code may use below the outermost dispatch before the yield test
// forces an unwind to the session loop (which then resumes at r15).
inline constexpr size_t kHostStackBudgetBytes = 1u << 20;

// Records the frame of a dispatch call; the shallowest one seen is the base of the guest's host stack.
void note_dispatch_frame(uintptr_t frame_address);
// True when the host frame `here` (the yield test's caller's) lies more than kHostStackBudgetBytes
// below the base; also updates the deepest use seen.
bool host_stack_over_budget(uintptr_t here);
// Counts one forced unwind and reports it at power-of-two counts.
void note_host_stack_unwind();
// Forced unwinds so far.
uint64_t host_stack_unwinds();
// Deepest host stack use below the base seen by the yield test, in bytes.
size_t host_stack_max_used();
// Forgets the base, the deepest use and the count (session start and tests).
void reset_host_stack();

}  // namespace tovaquarn
