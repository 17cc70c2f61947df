// The callback record: this file sees the runtime only through the overlay header's linked form, so
// the record is built with exactly the member types the libraries are compiled against.
#define TOVA_OVERLAY_LINKED 1
#include "runtime/overlay_runtime_arm.h"

#include "runtime/selfheal/overlay_callbacks.h"

// Runtime names the linked form of the header does not declare (C names of the runtime).
extern "C" {
extern uint64_t g_runtime_cycles;
extern uint32_t g_runtime_break_pc;
extern uint32_t g_runtime_trace_enabled;
uint32_t arm_shift_lsl(uint32_t value, uint32_t amount, uint32_t set_carry);
uint32_t arm_shift_lsr(uint32_t value, uint32_t amount, uint32_t set_carry);
uint32_t arm_shift_asr(uint32_t value, uint32_t amount, uint32_t set_carry);
uint32_t arm_shift_ror(uint32_t value, uint32_t amount, uint32_t set_carry);
void runtime_irq(uint32_t return_address);
}

namespace tovaquarn {
namespace {

TovaOverlayCallbacks g_callbacks{};

// The yield answer as 1 or 0 (only its low byte counts).
int ovl_should_yield() {
    return ((runtime_should_yield)() & 0xFFu) != 0u ? 1 : 0;
}

static_assert(kOverlayRuntimeAbi == TOVA_OVERLAY_ABI_VERSION, "one overlay ABI version");
static_assert(sizeof(TovaOverlayCallbacks) == 48 * sizeof(void*),
              "48 members, the first padded to a pointer");

} // namespace

void fill_overlay_callbacks() {
    TovaOverlayCallbacks& c = g_callbacks;
    c.abi_version = kOverlayRuntimeAbi;
    c.cpu = &g_cpu;
    c.insn_trace = &g_runtime_insn_trace;
    c.cycles = &g_runtime_cycles;
    c.break_pc = &g_runtime_break_pc;
    c.bus_read_u32 = &bus_read_u32;
    c.bus_read_u16 = &bus_read_u16;
    c.bus_read_u8 = &bus_read_u8;
    c.bus_write_u32 = &bus_write_u32;
    c.bus_write_u16 = &bus_write_u16;
    c.bus_write_u8 = &bus_write_u8;
    c.arm_cond_passes = &arm_cond_passes;
    c.arm_shift_lsl = &arm_shift_lsl;
    c.arm_shift_lsr = &arm_shift_lsr;
    c.arm_shift_asr = &arm_shift_asr;
    c.arm_shift_ror = &arm_shift_ror;
    c.arm_set_nz = &arm_set_nz;
    c.arm_set_nzc_logic = &arm_set_nzc_logic;
    c.arm_set_nzcv_add = &arm_set_nzcv_add;
    c.arm_set_nzcv_adc = &arm_set_nzcv_adc;
    c.arm_set_nzcv_sub = &arm_set_nzcv_sub;
    c.arm_set_nzcv_sbc = &arm_set_nzcv_sbc;
    c.runtime_dispatch = &runtime_dispatch;
    c.runtime_dispatch_with_exchange = &runtime_dispatch_with_exchange;
    c.runtime_call_push_return = &runtime_call_push_return;
    c.runtime_call_should_return = &runtime_call_should_return;
    c.runtime_call_cancel_return = &runtime_call_cancel_return;
    c.runtime_tick = &tova_counted_tick; // counts the libraries' instructions
    c.ovl_should_yield = &ovl_should_yield;
    c.runtime_mem_cycles = &runtime_mem_cycles;
    c.runtime_mul_cycles = &runtime_mul_cycles;
    c.runtime_swi = &tova_counted_swi;
    c.runtime_irq = &runtime_irq;
    c.runtime_mrs_cpsr = &runtime_mrs_cpsr;
    c.runtime_mrs_spsr = &runtime_mrs_spsr;
    c.runtime_msr_cpsr = &runtime_msr_cpsr;
    c.runtime_msr_spsr = &runtime_msr_spsr;
    c.runtime_read_user_reg = &runtime_read_user_reg;
    c.runtime_write_user_reg = &runtime_write_user_reg;
    c.runtime_exception_return = &runtime_exception_return;
    c.runtime_restore_cpsr_from_spsr = &runtime_restore_cpsr_from_spsr;
    c.runtime_insn_fp = &runtime_insn_fp;
    c.runtime_trace_event = &runtime_trace_event;
    c.runtime_unimplemented_op = &runtime_unimplemented_op;
    c.fn_entry_hook = &g_runtime_fn_entry_hook;
    c.runtime_idle_backedge = &runtime_idle_backedge;
    c.tova_mod_function_entry = &tova_mod_function_entry;
    c.trace_enabled = &g_runtime_trace_enabled;
}

const void* overlay_callback_record() {
    return &g_callbacks;
}

} // namespace tovaquarn
