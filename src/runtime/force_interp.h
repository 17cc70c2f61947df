// Forced interpretation: one guest instruction at r15 through the reference interpreter.
#pragma once

#include <cstdint>

extern "C" {

// Every instruction runs through the interpreter (set by the session loop from TOVAQUARN_FORCE_INTERP).
extern uint32_t g_force_interp;

// Executes the instruction at r15 unless the yield test asks to yield first (then the next call
// retries it); SWIs run through runtime_swi, cycles through runtime_tick.
void runtime_force_interp_step(void);

}  // extern "C"
