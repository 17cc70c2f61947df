// How the guest's instructions ran: counts per execution path, for the end-of-run summary and tests.
#pragma once

#include <cstdint>

extern "C" {

// Instructions executed by forced interpretation (runtime_force_interp_step).
extern uint64_t g_exec_forced_interp;
// Instructions executed by generated code, linked or in self-healed libraries (overlay_runtime_arm.h).
extern uint64_t g_exec_generated;
// Dispatches that entered a registered host function of a guest routine (a static dispatch entry).
extern uint64_t g_exec_host_calls;

} // extern "C"

namespace tovaquarn {

struct ExecCounts {
    uint64_t forced_interp = 0; // instructions
    uint64_t bridge = 0;        // instructions interpreted by the bridge (the miss report's count)
    uint64_t generated = 0;     // instructions
    uint64_t host_calls = 0;    // dispatches into registered host functions
};

// The four counts as they stand.
ExecCounts exec_counts();
// Zeroes the forced, generated and host-call counts (the bridge count is the self-heal state's).
void reset_exec_counts();

} // namespace tovaquarn
