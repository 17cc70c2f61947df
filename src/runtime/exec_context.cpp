// Execution contexts: saving and restoring the runtime's execution and timing state as values,
// suspended dispatch, and the step-wise session execution of a multiplayer host.
#include "runtime/exec_context.h"

#include <cstring>
#include <unordered_map>

#include "armv4t/arm_decoder.h"
#include "armv4t/thumb_decoder.h"
#include "runtime/call_stack.h"
#include "runtime/dispatch.h"
#include "runtime/exceptions.h"
#include "runtime/guest_time.h"
#include "runtime/idle.h"
#include "runtime/runtime_devices.h"
#include "runtime/yield.h"

namespace {

tovaquarn::RuntimeArmContext* g_context = nullptr;
bool g_return_yield = false;
bool g_suspended = false;
uint32_t g_suspended_address = 0;

// Session flags.
bool g_slice_mode = false;
bool g_slice_stopped = false;
bool g_instruction_started = false;
uint64_t g_slice_deadline = 0;

// Decoded instructions of the slice test, keyed by address x 2 + thumb.
struct CachedDecode {
    uint32_t word;
    armv4t::Instr instr;
};
std::unordered_map<uint64_t, CachedDecode> g_decode_cache;

bool in_ram_or_video(uint32_t a) { return (a >= 0x02000000u && a <= 0x03FFFFFFu) || (a >= 0x05000000u && a <= 0x07FFFFFFu); }
bool in_cart_data(uint32_t a) { return a >= 0x08000100u && a <= 0x09FFFFFFu; }

// Window [base - 64, base + 64] inside one of the allowed areas.
bool window_safe(uint32_t base, bool load) {
    if (base < 64) return false;
    uint32_t lo = base - 64;
    uint64_t hi = static_cast<uint64_t>(base) + 64;
    if (hi > 0xFFFFFFFFull) return false;
    auto both = [&](bool (*area)(uint32_t)) { return area(lo) && area(static_cast<uint32_t>(hi)); };
    auto ram = [](uint32_t a) { return a >= 0x02000000u && a <= 0x03FFFFFFu; };
    auto video = [](uint32_t a) { return a >= 0x05000000u && a <= 0x07FFFFFFu; };
    return both(ram) || both(video) || (load && both(in_cart_data));
}

uint32_t pc_value_for_base(const armv4t::Instr& in) { return in.thumb ? ((in.addr + 4) & ~3u) : in.addr + 8; }

bool single_transfer_safe(const armv4t::Instr& in, const tovaquarn::ArmCpuState& cpu, bool load) {
    uint32_t base = in.mem.base == 15 ? pc_value_for_base(in) : cpu.R[in.mem.base & 15];
    uint32_t offset;
    if (!in.mem.reg_offset) {
        offset = in.mem.offset_imm;
    } else {
        if (in.mem.offset_shift != 0 || in.mem.offset_amount > 4) return false;  // only LSL #0-4
        uint32_t rm = in.mem.offset_rm == 15 ? (in.thumb ? in.addr + 4 : in.addr + 8) : cpu.R[in.mem.offset_rm & 15];
        offset = rm << in.mem.offset_amount;
    }
    uint32_t address = in.mem.pre_index ? (in.mem.up ? base + offset : base - offset) : base;
    return in_ram_or_video(address) || (load && in_cart_data(address));
}

}  // namespace

extern "C" {
uint32_t g_session_execution = 0;
}

namespace tovaquarn {

uint64_t g_runtime_state_epoch = 0;

void runtime_capture_arm_context(RuntimeArmContext& context) {
    context.cpu = g_cpu;
    uint32_t depth = runtime_call_stack_depth();
    context.call_returns.assign(runtime_call_stack_data(), runtime_call_stack_data() + depth);
    context.call_floor = call_stack_floor();
    context.irq_nest_depth = g_irq_nest_depth;
    context.irq_iret_depth = g_irq_iret_depth;
    context.resume_pc = g_runtime_resume_pc;
    context.irq_from_halt = g_runtime_irq_from_halt;
    context.irq_entries = g_runtime_irq_entries;
    context.thumb_alu_imm_override = g_runtime_thumb_alu_imm_override;
    context.bus_read_override = g_runtime_bus_read_override;
    context.ram_dispatch_hook = g_runtime_ram_dispatch_hook;
    context.force_interp_hook = g_runtime_force_interp_hook;
    context.fn_entry_hook = g_runtime_fn_entry_hook;
    context.bios_hle_hook = g_bios_hle_hook;
}

void runtime_restore_arm_context(const RuntimeArmContext& context) {
    if (context.call_returns.size() > kCallStackCapacity || context.call_returns.size() < context.call_floor ||
        context.irq_continuations.size() != context.irq_nest_depth)
        throw std::invalid_argument("invalid runtime execution context");
    for (const IrqContinuation& c : context.irq_continuations) {
        if (c.call_depth < c.call_floor || c.call_depth > context.call_returns.size())
            throw std::invalid_argument("invalid IRQ continuation");
    }
    g_cpu = context.cpu;
    runtime_call_stack_restore(context.call_returns.data(), static_cast<uint32_t>(context.call_returns.size()));
    set_call_stack_floor(context.call_floor);
    g_irq_nest_depth = context.irq_nest_depth;
    g_irq_iret_depth = context.irq_iret_depth;
    g_runtime_resume_pc = context.resume_pc;
    g_runtime_irq_from_halt = context.irq_from_halt;
    g_runtime_irq_entries = context.irq_entries;
    g_runtime_thumb_alu_imm_override = context.thumb_alu_imm_override;
    g_runtime_bus_read_override = context.bus_read_override;
    g_runtime_ram_dispatch_hook = context.ram_dispatch_hook;
    g_runtime_force_interp_hook = context.force_interp_hook;
    g_runtime_fn_entry_hook = context.fn_entry_hook;
    g_bios_hle_hook = context.bios_hle_hook;
    g_runtime_force_interp_step_active = 0;
    note_device_change();
}

void runtime_set_resumable_context(RuntimeArmContext* context) {
    g_context = context;
    g_return_yield = false;
    g_suspended = false;
}

bool runtime_has_resumable_context() { return g_context != nullptr; }
RuntimeArmContext* runtime_resumable_context() { return g_context; }

void runtime_set_return_yield(bool on) {
    g_return_yield = on;
    g_suspended = false;
}

bool runtime_return_yield() { return g_return_yield; }

uint32_t runtime_suspend_dispatch() {
    if (!g_return_yield) throw RuntimeDispatchYield{};
    g_suspended = true;
    g_suspended_address = g_cpu.R[15];
    return 1;
}

bool runtime_dispatch_suspended() {
    if (g_suspended) g_cpu.R[15] = g_suspended_address;
    return g_suspended;
}

bool dispatch_is_suspended() { return g_suspended; }
uint32_t suspended_address() { return g_suspended_address; }

void suspend_at(uint32_t address) {
    g_cpu.R[15] = address;
    runtime_suspend_dispatch();
}

void runtime_capture_timing_context(RuntimeTimingContext& context) {
    context.cycles = g_runtime_cycles;
    context.vblank_starts = g_runtime_vblank_starts;
    context.yielded_vblank_start = g_runtime_yielded_vblank_start;
    context.pending_cycles = g_pending_cycles;
    context.event_budget = g_event_budget;
}

void runtime_restore_timing_context(const RuntimeTimingContext& context) {
    g_runtime_cycles = context.cycles;
    g_runtime_vblank_starts = context.vblank_starts;
    g_runtime_yielded_vblank_start = context.yielded_vblank_start;
    g_pending_cycles = context.pending_cycles;
    g_event_budget = context.event_budget;
    note_device_change();
    clear_idle_sites();
    ++g_idle_disturb_epoch;
    ++g_runtime_state_epoch;
    g_vcount_spin_progress = 0;
    g_last_mmio_read_pc = g_last_mmio_read_width = g_last_mmio_read_addr = 0;
}

void runtime_session_execution(bool on) {
    g_session_execution = on ? 1u : 0u;
    note_device_change();
    g_instruction_started = false;
    g_slice_mode = false;
}

void runtime_session_begin_instruction() {
    g_instruction_started = false;
    g_slice_mode = false;
}

void runtime_session_begin_slice(uint64_t deadline) {
    g_slice_mode = true;
    g_slice_deadline = deadline;
    g_instruction_started = false;
    g_slice_stopped = false;
}

void runtime_session_ram_dispatch_boundary(uint32_t address) {
    if (!g_session_execution) return;
    if (g_instruction_started) {
        g_cpu.R[15] = address;
        throw RuntimeDispatchYield{};
    }
    g_slice_mode = false;
}

void runtime_session_tick_devices(uint32_t cycles) {
    if (active_devices() != nullptr) tick_devices(cycles);
}

namespace {

// Enters a pending enabled interrupt; true when that suspended dispatch.
bool deliver_session_interrupt() {
    RuntimeDevices* devices = active_devices();
    if (devices == nullptr) return false;
    if (devices->master_irq_enabled() && devices->pending_irq_bits() != 0 && (g_cpu.cpsr & kCpsrI) == 0) {
        runtime_irq(g_cpu.R[15]);
        return dispatch_is_suspended();
    }
    return false;
}

void refresh_firmware_latch() {
    RuntimeDevices* devices = active_devices();
    if (devices != nullptr && g_cpu.R[15] <= 0x3FFFu) devices->latch_firmware_fetch(g_cpu.R[15], (g_cpu.cpsr & kCpsrT) != 0);
}

uint32_t start_instruction(bool stop) {
    if (deliver_session_interrupt()) return 1;
    g_instruction_started = true;
    if (stop) g_slice_stopped = true;
    refresh_firmware_latch();
    return 0;
}

}  // namespace

uint32_t session_should_yield() {
    if (g_suspended) {
        g_cpu.R[15] = g_suspended_address;
        return 1;
    }
    if (!g_slice_mode) {
        if (g_instruction_started) return runtime_suspend_dispatch();
        return start_instruction(true);
    }
    RuntimeDevices* devices = active_devices();
    if (devices == nullptr) {
        if (g_instruction_started) return runtime_suspend_dispatch();
        g_instruction_started = true;
        g_slice_stopped = true;
        return 0;
    }
    bool safe = multiplayer_slice_safe(*devices, g_cpu);
    if (!safe) {
        if (g_instruction_started) return runtime_suspend_dispatch();
        return start_instruction(true);
    }
    if (g_instruction_started && (g_slice_stopped || g_runtime_cycles >= g_slice_deadline))
        return runtime_suspend_dispatch();
    return start_instruction(false);
}

bool multiplayer_slice_safe(RuntimeDevices& devices, const ArmCpuState& cpu) {
    bool thumb = (cpu.cpsr & kCpsrT) != 0;
    uint32_t pc = cpu.R[15];
    uint32_t size = thumb ? 2 : 4;
    if ((pc & (size - 1)) != 0) return false;
    uint32_t word = 0;
    if (!devices.peek_code(pc, size, word)) return false;
    uint64_t key = static_cast<uint64_t>(pc) * 2 + (thumb ? 1 : 0);
    auto it = g_decode_cache.find(key);
    if (it == g_decode_cache.end() || it->second.word != word) {
        if (g_decode_cache.size() > 16384) g_decode_cache.clear();
        armv4t::Instr decoded = thumb ? armv4t::ThumbDecoder::decode(static_cast<uint16_t>(word), pc)
                                      : armv4t::ArmDecoder::decode(word, pc);
        it = g_decode_cache.insert_or_assign(key, CachedDecode{word, decoded}).first;
    }
    const armv4t::Instr& in = it->second.instr;
    if (in.undefined) return false;
    using armv4t::IrOp;
    switch (in.op) {
        case IrOp::Ldr: case IrOp::Ldrb: case IrOp::Ldrh: case IrOp::Ldrsb: case IrOp::Ldrsh:
            return single_transfer_safe(in, cpu, true);
        case IrOp::Str: case IrOp::Strb: case IrOp::Strh:
            return single_transfer_safe(in, cpu, false);
        case IrOp::Ldm:
            return window_safe(cpu.R[in.block.base & 15], true);
        case IrOp::Stm:
            return window_safe(cpu.R[in.block.base & 15], false);
        case IrOp::Swp: case IrOp::Swpb: case IrOp::Swi:
            // Treated like block transfers around r0 (their block base field is empty).
            return window_safe(cpu.R[0], false);
        case IrOp::Blx: case IrOp::Und:
            return false;
        default:
            return true;  // data processing, branches, multiplies, MRS, MSR
    }
}

void reset_exec_context_state() {
    g_context = nullptr;
    g_return_yield = false;
    g_suspended = false;
    g_suspended_address = 0;
    g_session_execution = 0;
    note_device_change();
    g_slice_mode = false;
    g_slice_stopped = false;
    g_instruction_started = false;
    g_slice_deadline = 0;
    g_decode_cache.clear();
}

}  // namespace tovaquarn
