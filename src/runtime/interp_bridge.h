// The interpreter bridge: runs guest code that has no host function through the reference
// interpreter until the guest comes back to code that has one; and the code-generator gap stop.
#pragma once

#include <cstdint>

extern "C" {

// Deepest nesting of calls made inside the current bridge run (diagnostic only).
extern uint32_t g_bridge_max_call_depth;
// Instructions interpreted by completed bridge runs.
extern uint64_t g_interp_insns;

// Interprets from `pc` (ARM or Thumb by `thumb`) until the stop rule: the return address of the
// innermost pending call (or `stop_pc` when non-zero, or r14 at top level), or, at top level and
// inside interrupt handlers, the first other address with a host function; also after an
// exception return, and (returning early, state stored) when the yield test asks to yield, which it
// may do at any instruction (a frame boundary, a halt, quit, a guest stop). Returns 1, or 0 when a
// non-zero `max_insns` budget ran out. Fatal without active devices. An undefined or unsupported
// instruction, or 200,000,000 instructions without a budget and without reaching a frame boundary,
// request a guest stop (the run ends, reported) and return 1 with the state stored.
uint32_t runtime_bridge_interpret(uint32_t pc, uint32_t thumb, uint32_t stop_pc, uint64_t max_insns);
// Fatal stop for an operation the code generator has no lowering for; `name` may be null.
[[noreturn]] void runtime_unimplemented_op(const char* name, uint32_t pc);

} // extern "C"

namespace tovaquarn {

// Instructions a bridge run without a budget may take without reaching a frame boundary before the
// guest counts as stuck.
inline constexpr uint64_t kBridgeDefaultBudget = 200000000;

} // namespace tovaquarn
