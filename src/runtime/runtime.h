// The flat interface that translated guest code, self-healed libraries and mods call, in one include.
#pragma once

#include "runtime/call_stack.h"
#include "runtime/cpu/cpu_state.h"
#include "runtime/diagnostics.h"
#include "runtime/dispatch.h"
#include "runtime/exceptions.h"
#include "runtime/force_interp.h"
#include "runtime/guest_time.h"
#include "runtime/idle.h"
#include "runtime/mod_hooks.h"
#include "runtime/yield.h"

namespace tovaquarn {

// Returns every runtime module to its start state: clock and horizon, call-return stack,
// interrupt nesting, yield settings and watchdog, idle sites, rings and logs, contexts, mod hooks
// and the host-stack guard. Keeps the registered routines, the built tables, the host hooks and
// the active devices. Used at session start and between tests.
void reset_runtime_state();

}  // namespace tovaquarn
