// Software interrupts, interrupt delivery as a nested dispatch loop, and exception return.
#pragma once

#include <cstdint>

extern "C" {

extern uint32_t g_irq_nest_depth;         // interrupts being delivered (0 = none)
extern uint32_t g_irq_iret_depth;         // nesting depth whose handler just returned from IRQ mode
extern uint64_t g_runtime_irq_entries;    // interrupts entered since start
extern uint64_t g_runtime_irq_max_depth;  // highest nesting depth seen

// Runs a software interrupt to completion; r15 holds the return address on entry and on return.
void runtime_swi(uint32_t comment);
// Enters an interrupt and runs its handler until its exception return; `return_address` is the
// next guest instruction (r15 when called).
void runtime_irq(uint32_t return_address);
// The exception return of translated code: restores the CPSR from the SPSR (outside user and
// system mode) with the bank switch and sets r15 = target.
void runtime_exception_return(uint32_t target);
// Called after an interpreted instruction performed an exception return out of `old_mode`.
void runtime_note_interpreted_exception_return(uint32_t old_mode);

}  // extern "C"

namespace tovaquarn {

// Dispatches at most this many times per interrupt before abandoning the handler.
inline constexpr uint32_t kIrqDispatchLimit = 4000000;
// Address of the guest's interrupt-wait flag word (read for the software-interrupt log).
inline constexpr uint32_t kIntrWaitFlagsAddress = 0x03007FF8;

// Nesting depth and counters back to 0; forgets the depth-abort setting.
void reset_exception_state();

}  // namespace tovaquarn
