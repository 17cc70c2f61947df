// Returns every runtime module to its start state.
#include "runtime/runtime.h"

#include "runtime/exec_context.h"
#include "runtime/exec_counters.h"
#include "runtime/host_stack.h"

extern "C" {
uint32_t g_force_interp = 0;
}

namespace tovaquarn {

void reset_runtime_state() {
    reset_guest_time_state();
    reset_call_stack();
    reset_exception_state();
    reset_yield_state();
    reset_idle_state();
    reset_diagnostics();
    reset_exec_context_state();
    reset_mod_hooks();
    reset_host_stack();
    reset_exec_counts();
    g_runtime_resume_pc = 0;
    g_runtime_force_interp_step_active = 0;
    g_force_interp = 0;
}

}  // namespace tovaquarn
