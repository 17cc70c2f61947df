// Execution-path counters: plain increments at the three places that run guest code, read at exit.
#include "runtime/exec_counters.h"

#include "runtime/interp_bridge.h"

extern "C" {
uint64_t g_exec_forced_interp = 0;
uint64_t g_exec_generated = 0;
uint64_t g_exec_host_calls = 0;
}

namespace tovaquarn {

ExecCounts exec_counts() {
    return ExecCounts{g_exec_forced_interp, g_interp_insns, g_exec_generated, g_exec_host_calls};
}

void reset_exec_counts() {
    g_exec_forced_interp = 0;
    g_exec_generated = 0;
    g_exec_host_calls = 0;
}

} // namespace tovaquarn
