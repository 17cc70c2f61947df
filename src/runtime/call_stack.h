// The call-return stack: guest return addresses of the host frames waiting inside dispatch.
#pragma once

#include <cstdint>

extern "C" {

// Evictions of host-less entries since start.
extern uint64_t g_runtime_call_return_evictions;

// Pushes `return_pc` (bit 0 cleared) before a call dispatches its callee; evicts the older half of
// the host-less entries when full, and aborts when nothing can be evicted.
void runtime_call_push_return(uint32_t return_pc);
// 1 when `target` is a pending return address above the floor (the stack is cut there and the
// host function must return at once), else 0.
uint32_t runtime_call_should_return(uint32_t target);
// Drops the top entry when it is `return_pc` and above the floor (the callee's host call came back
// with r15 elsewhere).
void runtime_call_cancel_return(uint32_t return_pc);
uint32_t runtime_call_stack_depth(void);
// The 1,024-entry array (entries below the depth are valid).
const uint32_t* runtime_call_stack_data(void);
// Replaces the contents with the first min(count, 1024) values, all host-less; the floor is kept.
void runtime_call_stack_restore(const uint32_t* values, uint32_t count);

}  // extern "C"

namespace tovaquarn {

inline constexpr uint32_t kCallStackCapacity = 1024;

// Index below which entries belong to an interrupted context.
uint32_t call_stack_floor();
void set_call_stack_floor(uint32_t floor);
// Entries with an index below this count have no waiting host frame.
uint32_t call_stack_hostless();
// Cuts the stack to `depth` entries (never raises it) and lowers the host-less count to match.
void call_stack_truncate(uint32_t depth);
// Depth, floor and host-less count 0.
void reset_call_stack();

}  // namespace tovaquarn
