// The yield decision before every guest instruction, the four host hooks and the hang watchdog.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/cpu/cpu_state.h"
#include "runtime/guest_time.h"
#include "runtime/host_stack.h"

extern "C" {

// Low byte non-zero: the translated code must return at once (r15 holds the instruction to resume at).
uint32_t runtime_should_yield(void);
// The same with the caller's host frame given, which the host-stack guard measures (the fast path
// of linked translated code compares that frame itself).
uint32_t runtime_should_yield_at(uintptr_t frame);
// Debugger break address (0 = none): the yield test yields while r15 equals it.
extern uint32_t g_runtime_break_pc;
// Value of g_runtime_vblank_starts at which the frame-boundary rule last fired.
extern uint64_t g_runtime_yielded_vblank_start;

}  // extern "C"

namespace tovaquarn {

// The fast path of the yield test: inside a quiet span the answer is 0 unless the break address is
// set, r15 is a firmware address (whose prefetch latch the slow path sets), the host stack at
// `frame` may have reached a new depth (whose guard and deepest-use count the slow path keeps) or a
// vertical blank began. Callers that test it inline call runtime_should_yield_at(frame) when false.
inline bool yield_quiet_here(uintptr_t frame) {
    return g_yield_quiet != 0 && g_runtime_break_pc == 0 && g_cpu.R[15] > 0x3FFFu && frame >= g_host_stack_mark &&
           g_runtime_vblank_starts == g_runtime_yielded_vblank_start;
}

// Presents the finished frame from inside the guest slice; true = the host asked to quit.
using FramePresentHook = std::function<bool()>;
// Host work without result (host service, frame start, vertical-blank input).
using HostHook = std::function<void()>;

extern FramePresentHook g_frame_present_hook;
extern HostHook g_host_service_hook;
extern HostHook g_frame_start_hook;
extern HostHook g_vblank_input_hook;
// Set when the present hook returned true; every yield test then returns 1.
extern bool g_frame_present_quit;
// Present-in-place unwinds forced by the call-depth limit.
extern uint64_t g_forced_unwinds;

// Move the hook in (an empty one uninstalls); the present setter also clears g_frame_present_quit.
void runtime_set_frame_present_hook(FramePresentHook hook);
void runtime_set_host_service_hook(HostHook hook);
void runtime_set_frame_start_hook(HostHook hook);
void runtime_set_vblank_input_hook(HostHook hook);

// TOVAQUARN_PRESENT_IN_PLACE_CALL_DEPTH: 1-1,023 taken; unset, empty, 0 or >= 1,024 give 512.
uint32_t present_in_place_call_depth_limit();
// The yield test without the session rules (the interrupt delivery loop uses it).
uint32_t standard_should_yield();
// The same with the host frame the guard measures.
uint32_t standard_should_yield(uintptr_t frame);
// Whether the hang watchdog already wrote its report this run.
bool hang_watchdog_tripped();
// Writes the hang report now (console, "hang_dump.log", "hang_fp_tail.csv", "hang_trace.csv").
void dump_hang_state();
// Forgets the cached settings, the watchdog state, the quit flag, the guest stop and the counters (not
// the hooks).
void reset_yield_state();

// Guest-caused end of the run (a stuck guest, an instruction the interpreter cannot execute): prints
// `message` (one line) to standard error with the `dump_events` most recent trace events, keeps its text
// and makes every later yield test return 1, inside interrupt handlers too, so that every host frame
// unwinds with the guest state stored; the session then ends the run with a non-zero exit code, after
// flushing the save. The first stop's message is kept; later requests are ignored.
void request_guest_stop(const char* message, uint32_t dump_events);
// Whether a guest stop was requested this run, and its message ("" when none).
bool guest_stop_requested();
const char* guest_stop_message();
// Set by the interpreter bridge around its own yield test: interpreted code keeps the whole guest state
// in g_cpu, so a frame-boundary yield may end it at any instruction (the session resumes by dispatching
// r15, which bridges again), not only at the safe points of generated code.
extern bool g_yield_from_bridge;

}  // namespace tovaquarn
