// Execution contexts: saving and restoring the runtime's execution and timing state as values,
// suspended dispatch, and the step-wise session execution of a multiplayer host.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "runtime/cpu/cpu_state.h"

namespace tovaquarn {

class RuntimeDevices;

// What a suspended interrupt restores when its handler returns.
struct IrqContinuation {
    uint32_t r0, r1, r2, r3, r12;
    uint32_t call_floor;
    uint32_t call_depth;
    uint32_t iret_depth;
};

// The guest execution state of one machine.
struct RuntimeArmContext {
    ArmCpuState cpu{};
    std::vector<uint32_t> call_returns;
    std::vector<IrqContinuation> irq_continuations;
    uint32_t call_floor = 0;
    uint32_t irq_nest_depth = 0;
    uint32_t irq_iret_depth = 0;
    uint32_t resume_pc = 0;
    uint32_t irq_from_halt = 0;
    uint64_t irq_entries = 0;
    void* thumb_alu_imm_override = nullptr;
    int (*bus_read_override)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t*) = nullptr;
    int (*ram_dispatch_hook)(uint32_t, uint32_t) = nullptr;
    // Supplied by the owner; never captured or restored.
    int (*session_ram_filter)(uint32_t address, uint32_t thumb) = nullptr;
    void (*session_ram_notify)(uint32_t address) = nullptr;
    int (*force_interp_hook)(uint32_t, uint32_t) = nullptr;
    void (*fn_entry_hook)(uint32_t) = nullptr;
    int (*bios_hle_hook)(uint32_t, uint32_t) = nullptr;
    // Supplied by the owner; never captured or restored. Non-zero = handled.
    int (*session_dispatch)(uint32_t address, uint32_t thumb) = nullptr;
};

// The runtime's timing state.
struct RuntimeTimingContext {
    uint64_t cycles = 0;
    uint64_t vblank_starts = 0;
    uint64_t yielded_vblank_start = 0;
    uint64_t pending_cycles = 0;
    int64_t event_budget = 0;
};

// Thrown to unwind translated code when dispatch must stop and return-style stops are off.
struct RuntimeDispatchYield {};

// Copies the CPU state, call-return entries and interrupt bookkeeping and the six runtime hooks.
void runtime_capture_arm_context(RuntimeArmContext& context);
// Validates, then restores everything captured; throws std::invalid_argument ("invalid runtime
// execution context", "invalid IRQ continuation") and changes nothing when invalid.
void runtime_restore_arm_context(const RuntimeArmContext& context);
// Installs the context whose continuations and session callbacks the runtime uses (null uninstalls).
void runtime_set_resumable_context(RuntimeArmContext* context);
bool runtime_has_resumable_context();
RuntimeArmContext* runtime_resumable_context();
// On: stops set the suspended flag and return; off: stops throw RuntimeDispatchYield.
void runtime_set_return_yield(bool on);
bool runtime_return_yield();
// Stops dispatch at r15: throws with return-yield off, else records r15 and returns 1.
uint32_t runtime_suspend_dispatch();
// When suspended, sets r15 to the suspended address; returns whether dispatch is suspended.
bool runtime_dispatch_suspended();
// True while dispatch is suspended (no r15 write).
bool dispatch_is_suspended();
// The address dispatch was suspended at.
uint32_t suspended_address();
// Suspends at `address` (return style) or throws (throw style).
void suspend_at(uint32_t address);

void runtime_capture_timing_context(RuntimeTimingContext& context);
// Restores the timing state; also clears idle-loop sites and bumps the epochs.
void runtime_restore_timing_context(const RuntimeTimingContext& context);

// Session execution: cycles only advance the clock; the owner ticks the devices.
void runtime_session_execution(bool on);
// The next run executes exactly one instruction.
void runtime_session_begin_instruction();
// Slice mode until the guest clock reaches `deadline` (cycles).
void runtime_session_begin_slice(uint64_t deadline);
// Inside session execution: suspends at `address` once an instruction started, else ends the slice.
void runtime_session_ram_dispatch_boundary(uint32_t address);
// Ticks the active devices by `cycles`.
void runtime_session_tick_devices(uint32_t cycles);
// The yield test of session execution.
uint32_t session_should_yield();
// Whether the instruction at r15 of `cpu` may run inside a slice (decoded from side-effect-free memory).
bool multiplayer_slice_safe(RuntimeDevices& devices, const ArmCpuState& cpu);

// Incremented by every timing-context restore and by the session loop's state loads.
extern uint64_t g_runtime_state_epoch;

// Resets the context module (no context, no suspension, session off).
void reset_exec_context_state();

}  // namespace tovaquarn

extern "C" {
// Session execution flag (cycles only advance the clock; devices are ticked by the session owner).
extern uint32_t g_session_execution;
}
