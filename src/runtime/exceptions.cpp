// Software interrupts, interrupt delivery as a nested dispatch loop, and exception return.
#include "runtime/exceptions.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "runtime/call_stack.h"
#include "runtime/cpu/cpu_state.h"
#include "runtime/diagnostics.h"
#include "runtime/dispatch.h"
#include "runtime/exec_context.h"
#include "runtime/force_interp.h"
#include "runtime/guest_time.h"
#include "runtime/runtime_devices.h"
#include "runtime/runtime_env.h"
#include "runtime/yield.h"

namespace {

int64_t g_abort_depth = -1;  // TOVAQUARN_ABORT_ON_IRQ_DEPTH, read once; 0 = off

constexpr uint32_t kSwiVector = 0x08;
constexpr uint32_t kIrqVector = 0x18;

// Enters `new_mode` as an exception: banks registers when the mode changes, masks IRQs, clears T,
// keeps F and the flags, saves the old CPSR in the new bank's SPSR.
void enter_exception_mode(uint32_t new_mode, uint32_t return_link, uint32_t vector) {
    uint32_t old = g_cpu.cpsr;
    uint32_t old_mode = old & tovaquarn::kCpsrModeMask;
    if (old_mode != new_mode) tovaquarn::switch_bank(g_cpu, old_mode, new_mode);
    g_cpu.cpsr = (old & 0xFFFFFF00u) | (old & tovaquarn::kCpsrF) | tovaquarn::kCpsrI | new_mode;
    g_cpu.spsr[tovaquarn::bank_index(new_mode)] = old;
    g_cpu.R[14] = return_link;
    g_cpu.R[15] = vector;
}

// One dispatch of the interrupt loop: forced interpretation when it is on or claims r15.
void handler_dispatch(bool first) {
    if (g_force_interp) {
        runtime_force_interp_step();
        return;
    }
    uint32_t pc = first ? kIrqVector : (g_cpu.R[15] & ~1u);
    uint32_t thumb = first ? 0u : ((g_cpu.cpsr & tovaquarn::kCpsrT) ? 1u : 0u);
    if (g_runtime_force_interp_hook != nullptr && g_runtime_force_interp_hook(pc, thumb)) {
        runtime_force_interp_step();
        return;
    }
    runtime_dispatch(g_cpu.R[15]);
}

// A handler that halted the CPU waits here: guest time runs to each next device event until an
// interrupt request ends the halt.
void wait_while_halted() {
    tovaquarn::RuntimeDevices* devices = tovaquarn::active_devices();
    while (devices != nullptr && devices->halted()) {
        int64_t budget = g_event_budget > 0 ? g_event_budget : 1;
        runtime_tick(static_cast<uint32_t>(budget > 0x7FFFFFFF ? 0x7FFFFFFF : budget));
    }
}

}  // namespace

extern "C" {

uint32_t g_irq_nest_depth = 0;
uint32_t g_irq_iret_depth = 0;
uint64_t g_runtime_irq_entries = 0;
uint64_t g_runtime_irq_max_depth = 0;

void runtime_swi(uint32_t comment) {
    // Firmware services may reach the devices directly; the quiet spans end before and after them.
    tovaquarn::note_device_change();
    uint32_t return_address = g_cpu.R[15];
    uint32_t cpsr = g_cpu.cpsr;
    if (g_runtime_trace_enabled) runtime_trace_event(RUNTIME_TRACE_SWI, return_address, comment, cpsr, 0);
    uint32_t flags = bus_read_u32(tovaquarn::kIntrWaitFlagsAddress);
    runtime_swi_log_record(comment, return_address, g_cpu.R[0], g_cpu.R[1], g_cpu.R[2], g_cpu.R[14], flags);
    if (g_bios_hle_hook != nullptr) {
        uint32_t service = (cpsr & tovaquarn::kCpsrT) ? (comment & 0xFFu) : ((comment >> 16) & 0xFFu);
        const int handled = g_bios_hle_hook(service, comment & 0xFFu);
        tovaquarn::note_device_change();
        if (handled) return;
    }
    enter_exception_mode(tovaquarn::kModeSupervisor, return_address, kSwiVector);
    runtime_tick(3);
    runtime_dispatch(kSwiVector);
}

void runtime_irq(uint32_t return_address) {
    uint32_t depth = ++g_irq_nest_depth;
    ++g_runtime_irq_entries;
    if (depth > g_runtime_irq_max_depth) g_runtime_irq_max_depth = depth;
    if (g_abort_depth < 0) g_abort_depth = tovaquarn::env_i64_decimal("TOVAQUARN_ABORT_ON_IRQ_DEPTH", 0);
    if (g_abort_depth > 0 && depth >= static_cast<uint64_t>(g_abort_depth)) {
        char line[160];
        std::snprintf(line, sizeof line, "runtime_irq: nesting depth %u reached (entries=%llu) ret=0x%08X cpsr=0x%08X\n",
                      depth, static_cast<unsigned long long>(g_runtime_irq_entries), return_address, g_cpu.cpsr);
        tovaquarn::runtime_fatal(line, 160);
    }
    uint32_t saved[5] = {g_cpu.R[0], g_cpu.R[1], g_cpu.R[2], g_cpu.R[3], g_cpu.R[12]};
    uint32_t source = bus_read_u16(0x04000200) & bus_read_u16(0x04000202);
    uint32_t interrupted_cpsr = g_cpu.cpsr;
    if (g_runtime_trace_enabled) runtime_trace_event(RUNTIME_TRACE_IRQ, return_address, source, interrupted_cpsr, depth);
    tovaquarn::irq_log_record_full(source, return_address, interrupted_cpsr, g_runtime_irq_from_halt);
    enter_exception_mode(tovaquarn::kModeIrq, return_address + 4, kIrqVector);

    uint32_t previous_floor = tovaquarn::call_stack_floor();
    uint32_t previous_iret = g_irq_iret_depth;
    uint32_t floor = runtime_call_stack_depth();
    tovaquarn::set_call_stack_floor(floor);
    g_irq_iret_depth = 0;

    if (tovaquarn::RuntimeArmContext* context = tovaquarn::runtime_resumable_context()) {
        context->irq_continuations.push_back(tovaquarn::IrqContinuation{
            saved[0], saved[1], saved[2], saved[3], saved[4], previous_floor, floor, previous_iret});
        tovaquarn::suspend_at(kIrqVector);
        return;
    }

    uint32_t dispatches = 0;
    bool first = true;
    while (first || g_irq_iret_depth != depth) {
        if (dispatches >= tovaquarn::kIrqDispatchLimit || tovaquarn::guest_stop_requested()) break;
        handler_dispatch(first);
        first = false;
        ++dispatches;
        if (g_irq_iret_depth != depth) wait_while_halted();
    }
    if (g_irq_iret_depth != depth && !tovaquarn::guest_stop_requested()) {
        std::fprintf(stderr,
                     "runtime_irq: handler at depth %u did not iret after %u dispatches (R15=0x%08X, cpsr=0x%08X) "
                     "\u2014 abandoning\n",
                     depth, tovaquarn::kIrqDispatchLimit, g_cpu.R[15], g_cpu.cpsr);
        runtime_trace_dump_recent(160);
        // Continue in the interrupted code's own mode and register bank, not the handler's.
        tovaquarn::switch_bank(g_cpu, g_cpu.cpsr & tovaquarn::kCpsrModeMask, interrupted_cpsr & tovaquarn::kCpsrModeMask);
        g_cpu.cpsr = interrupted_cpsr;
    }
    // Entries the handler left above its floor have no waiting host frame any more.
    tovaquarn::call_stack_truncate(floor);
    --g_irq_nest_depth;
    g_cpu.R[0] = saved[0];
    g_cpu.R[1] = saved[1];
    g_cpu.R[2] = saved[2];
    g_cpu.R[3] = saved[3];
    g_cpu.R[12] = saved[4];
    g_irq_iret_depth = previous_iret;
    tovaquarn::set_call_stack_floor(previous_floor);
}

void runtime_exception_return(uint32_t target) {
    uint32_t old_mode = g_cpu.cpsr & tovaquarn::kCpsrModeMask;
    if (tovaquarn::is_user_or_system(old_mode)) {
        g_cpu.R[15] = target;
        return;
    }
    uint32_t restored = g_cpu.spsr[tovaquarn::bank_index(old_mode)];
    tovaquarn::switch_bank(g_cpu, old_mode, restored & tovaquarn::kCpsrModeMask);
    g_cpu.cpsr = restored;
    g_cpu.R[15] = target;
    if (old_mode != tovaquarn::kModeIrq) return;
    tovaquarn::RuntimeArmContext* context = tovaquarn::runtime_resumable_context();
    if (context == nullptr) {
        g_irq_iret_depth = g_irq_nest_depth;
        return;
    }
    if (context->irq_continuations.empty()) throw std::logic_error("IRQ return without continuation");
    tovaquarn::IrqContinuation c = context->irq_continuations.back();
    context->irq_continuations.pop_back();
    g_cpu.R[0] = c.r0;
    g_cpu.R[1] = c.r1;
    g_cpu.R[2] = c.r2;
    g_cpu.R[3] = c.r3;
    g_cpu.R[12] = c.r12;
    tovaquarn::call_stack_truncate(c.call_depth);
    if (g_irq_nest_depth > 0) --g_irq_nest_depth;
    tovaquarn::set_call_stack_floor(c.call_floor);
    g_irq_iret_depth = c.iret_depth;
    tovaquarn::suspend_at(target);
}

void runtime_note_interpreted_exception_return(uint32_t old_mode) {
    if ((old_mode & tovaquarn::kCpsrModeMask) == tovaquarn::kModeIrq) g_irq_iret_depth = g_irq_nest_depth;
}

}  // extern "C"

namespace tovaquarn {

void reset_exception_state() {
    g_irq_nest_depth = 0;
    g_irq_iret_depth = 0;
    g_runtime_irq_entries = 0;
    g_runtime_irq_max_depth = 0;
    g_abort_depth = -1;
}

}  // namespace tovaquarn
