/* The header every generated guest function includes: the C view of the guest CPU state, the status
 * bits and trace kinds, and the runtime names the generated text uses. Two forms:
 * - TOVA_OVERLAY_LINKED defined: the code is linked into the program and calls the runtime directly;
 * - otherwise (a self-healed overlay library): every name reaches the runtime through the callback
 *   record `g_ovl` that the loader hands to overlay_init (overlay ABI version 5). */
#ifndef TOVA_OVERLAY_RUNTIME_ARM_H
#define TOVA_OVERLAY_RUNTIME_ARM_H

#include <stdint.h>

#define TOVA_OVERLAY_ABI_VERSION 5u

#define CPSR_N_BIT 0x80000000u
#define CPSR_Z_BIT 0x40000000u
#define CPSR_C_BIT 0x20000000u
#define CPSR_V_BIT 0x10000000u
#define CPSR_I_BIT 0x00000080u
#define CPSR_F_BIT 0x00000040u
#define CPSR_T_BIT 0x00000020u

/* Trace event kinds (the runtime's numbering). */
#define RUNTIME_TRACE_MEM_WRITE 4u
#define RUNTIME_TRACE_BRANCH 5u

#ifdef __cplusplus
extern "C" {
#endif

/* The guest register file: 45 words, laid out exactly as the runtime's. */
typedef struct TovaArmCpuState {
    uint32_t R[16];
    uint32_t cpsr;
    uint32_t r13_bank[6];
    uint32_t r14_bank[6];
    uint32_t spsr[6];
    uint32_t usr_r8_r12[5];
    uint32_t fiq_r8_r12[5];
} TovaArmCpuState;
/* The byte offsets that cpu_state.h asserts for the runtime's ArmCpuState as well. */
#ifdef __cplusplus
#define TOVA_LAYOUT_ASSERT(e) static_assert(e, "TovaArmCpuState layout")
#else
#define TOVA_LAYOUT_ASSERT(e) _Static_assert(e, "TovaArmCpuState layout")
#endif
TOVA_LAYOUT_ASSERT(__builtin_offsetof(TovaArmCpuState, cpsr) == 64);
TOVA_LAYOUT_ASSERT(__builtin_offsetof(TovaArmCpuState, r13_bank) == 68);
TOVA_LAYOUT_ASSERT(__builtin_offsetof(TovaArmCpuState, r14_bank) == 92);
TOVA_LAYOUT_ASSERT(__builtin_offsetof(TovaArmCpuState, spsr) == 116);
TOVA_LAYOUT_ASSERT(__builtin_offsetof(TovaArmCpuState, usr_r8_r12) == 140);
TOVA_LAYOUT_ASSERT(__builtin_offsetof(TovaArmCpuState, fiq_r8_r12) == 160);
TOVA_LAYOUT_ASSERT(sizeof(TovaArmCpuState) == 180);
#undef TOVA_LAYOUT_ASSERT

/* The runtime entry points of an overlay library, in ABI order. */
typedef struct TovaOverlayCallbacks {
    uint32_t abi_version;
    TovaArmCpuState* cpu;
    uint32_t* insn_trace;
    uint64_t* cycles;
    uint32_t* break_pc;
    uint32_t (*bus_read_u32)(uint32_t address);
    uint32_t (*bus_read_u16)(uint32_t address);
    uint32_t (*bus_read_u8)(uint32_t address);
    void (*bus_write_u32)(uint32_t address, uint32_t value);
    void (*bus_write_u16)(uint32_t address, uint32_t value);
    void (*bus_write_u8)(uint32_t address, uint32_t value);
    uint32_t (*arm_cond_passes)(uint32_t cond);
    uint32_t (*arm_shift_lsl)(uint32_t value, uint32_t amount, uint32_t set_carry);
    uint32_t (*arm_shift_lsr)(uint32_t value, uint32_t amount, uint32_t set_carry);
    uint32_t (*arm_shift_asr)(uint32_t value, uint32_t amount, uint32_t set_carry);
    uint32_t (*arm_shift_ror)(uint32_t value, uint32_t amount, uint32_t set_carry);
    uint32_t (*arm_set_nz)(uint32_t result);
    uint32_t (*arm_set_nzc_logic)(uint32_t result, uint32_t carry);
    uint32_t (*arm_set_nzcv_add)(uint32_t a, uint32_t b, uint32_t result);
    uint32_t (*arm_set_nzcv_adc)(uint32_t a, uint32_t b, uint32_t carry_in, uint32_t result);
    uint32_t (*arm_set_nzcv_sub)(uint32_t a, uint32_t b, uint32_t result);
    uint32_t (*arm_set_nzcv_sbc)(uint32_t a, uint32_t b, uint32_t carry_in, uint32_t result);
    void (*runtime_dispatch)(uint32_t target);
    void (*runtime_dispatch_with_exchange)(uint32_t target);
    void (*runtime_call_push_return)(uint32_t return_pc);
    uint32_t (*runtime_call_should_return)(uint32_t target);
    void (*runtime_call_cancel_return)(uint32_t return_pc);
    void (*runtime_tick)(uint32_t cycles);
    int (*ovl_should_yield)(void);
    uint32_t (*runtime_mem_cycles)(uint32_t address, uint32_t width_bytes, uint32_t sequential);
    uint32_t (*runtime_mul_cycles)(uint32_t rs, uint32_t is_signed, uint32_t base);
    void (*runtime_swi)(uint32_t comment);
    void (*runtime_irq)(uint32_t return_address);
    uint32_t (*runtime_mrs_cpsr)(void);
    uint32_t (*runtime_mrs_spsr)(void);
    void (*runtime_msr_cpsr)(uint32_t value, uint32_t field_mask);
    void (*runtime_msr_spsr)(uint32_t value, uint32_t field_mask);
    uint32_t (*runtime_read_user_reg)(uint32_t reg);
    void (*runtime_write_user_reg)(uint32_t reg, uint32_t value);
    void (*runtime_exception_return)(uint32_t target);
    void (*runtime_restore_cpsr_from_spsr)(void);
    uint32_t (*runtime_insn_fp)(void);
    void (*runtime_trace_event)(uint32_t kind, uint32_t pc, uint32_t addr, uint32_t value, uint32_t aux);
    void (*runtime_unimplemented_op)(const char* name, uint32_t pc);
    void (**fn_entry_hook)(uint32_t start_address);
    void (*runtime_idle_backedge)(uint32_t loop_head);
    int (*tova_mod_function_entry)(uint32_t address, uint32_t thumb, TovaArmCpuState* cpu);
    uint32_t* trace_enabled;
} TovaOverlayCallbacks;

#ifdef TOVA_OVERLAY_LINKED

/* Linked into the program: the runtime's own names. */
extern TovaArmCpuState g_cpu;
extern uint32_t g_runtime_resume_pc;
extern uint32_t g_runtime_insn_trace;
extern void (*g_runtime_fn_entry_hook)(uint32_t start_address);
uint32_t bus_read_u8(uint32_t address);
uint32_t bus_read_u16(uint32_t address);
uint32_t bus_read_u32(uint32_t address);
void bus_write_u8(uint32_t address, uint32_t value);
void bus_write_u16(uint32_t address, uint32_t value);
void bus_write_u32(uint32_t address, uint32_t value);
uint32_t arm_cond_passes(uint32_t cond);
uint32_t arm_set_nz(uint32_t result);
uint32_t arm_set_nzc_logic(uint32_t result, uint32_t carry);
uint32_t arm_set_nzcv_add(uint32_t a, uint32_t b, uint32_t result);
uint32_t arm_set_nzcv_adc(uint32_t a, uint32_t b, uint32_t carry_in, uint32_t result);
uint32_t arm_set_nzcv_sub(uint32_t a, uint32_t b, uint32_t result);
uint32_t arm_set_nzcv_sbc(uint32_t a, uint32_t b, uint32_t carry_in, uint32_t result);
void runtime_dispatch(uint32_t target);
void runtime_dispatch_with_exchange(uint32_t target);
void runtime_call_push_return(uint32_t return_pc);
uint32_t runtime_call_should_return(uint32_t target);
void runtime_call_cancel_return(uint32_t return_pc);
void runtime_tick(uint32_t cycles);
uint32_t runtime_should_yield(void);
uint32_t runtime_mem_cycles(uint32_t address, uint32_t width_bytes, uint32_t sequential);
uint32_t runtime_mul_cycles(uint32_t rs, uint32_t is_signed, uint32_t base);
void runtime_swi(uint32_t comment);
uint32_t runtime_mrs_cpsr(void);
uint32_t runtime_mrs_spsr(void);
void runtime_msr_cpsr(uint32_t value, uint32_t field_mask);
void runtime_msr_spsr(uint32_t value, uint32_t field_mask);
uint32_t runtime_read_user_reg(uint32_t reg);
void runtime_write_user_reg(uint32_t reg, uint32_t value);
void runtime_exception_return(uint32_t target);
void runtime_restore_cpsr_from_spsr(void);
uint32_t runtime_insn_fp(void);
uint32_t runtime_trace_enabled(void);
void runtime_trace_event(uint32_t kind, uint32_t pc, uint32_t addr, uint32_t value, uint32_t aux);
void runtime_unimplemented_op(const char* name, uint32_t pc);
void runtime_idle_backedge(uint32_t loop_head);
int tova_mod_function_entry(uint32_t address, uint32_t thumb, TovaArmCpuState* cpu);
/* The runtime's quiet spans (see guest_time.h): while one lasts, a tick only adds its cycles and
 * the yield test answers 0 without a call, as the runtime's own functions would. */
extern uint64_t g_runtime_cycles;
extern uint64_t g_pending_cycles;
extern int64_t g_event_budget;
extern int64_t g_tick_quiet_cycles;
extern uint32_t g_yield_quiet;
extern uint32_t g_runtime_break_pc;
extern uintptr_t g_host_stack_mark;
extern uint64_t g_runtime_vblank_starts;
extern uint64_t g_runtime_yielded_vblank_start;
uint32_t runtime_should_yield_at(uintptr_t frame);
/* The yield test with its fast path; the host-stack guard measures this function's frame. */
static inline int tova_should_yield(void) {
    const uintptr_t frame = (uintptr_t)__builtin_frame_address(0);
    if (g_yield_quiet != 0u && g_runtime_break_pc == 0u && g_cpu.R[15] > 0x3FFFu && frame >= g_host_stack_mark &&
        g_runtime_vblank_starts == g_runtime_yielded_vblank_start)
        return 0;
    /* Only the low byte of the yield answer counts. */
    return (runtime_should_yield_at(frame) & 0xFFu) != 0u;
}
#define runtime_should_yield() tova_should_yield()

/* Generated instructions are counted where each one ends: every executed instruction closes with one
 * tick of its cycles (never 0; a call instruction ticks once more with 0 after its callee returned),
 * except a software interrupt, which leaves the function without one. Overlay libraries reach these
 * two through their callback record. */
extern uint64_t g_exec_generated;
static inline void tova_counted_tick(uint32_t cycles) {
    g_exec_generated += cycles != 0u ? 1u : 0u;
    if ((int64_t)cycles < g_tick_quiet_cycles) {
        g_tick_quiet_cycles -= cycles;
        g_runtime_cycles += cycles;
        g_pending_cycles += cycles;
        g_event_budget -= cycles;
        return;
    }
    (runtime_tick)(cycles);
}
static inline void tova_counted_swi(uint32_t comment) {
    ++g_exec_generated;
    (runtime_swi)(comment);
}
#define runtime_tick(c) tova_counted_tick(c)
#define runtime_swi(c) tova_counted_swi(c)


#else /* an overlay library */

extern const TovaOverlayCallbacks* g_ovl;
/* The library's own resume address: never set, so a healed function always starts at its entry. */
static uint32_t g_runtime_resume_pc = 0u;
#define g_cpu (*g_ovl->cpu)
#define g_runtime_insn_trace (*g_ovl->insn_trace)
#define g_runtime_fn_entry_hook (*g_ovl->fn_entry_hook)
#define bus_read_u8(a) (g_ovl->bus_read_u8(a))
#define bus_read_u16(a) (g_ovl->bus_read_u16(a))
#define bus_read_u32(a) (g_ovl->bus_read_u32(a))
#define bus_write_u8(a, v) (g_ovl->bus_write_u8((a), (v)))
#define bus_write_u16(a, v) (g_ovl->bus_write_u16((a), (v)))
#define bus_write_u32(a, v) (g_ovl->bus_write_u32((a), (v)))
#define arm_shift_lsl(v, n, s) (g_ovl->arm_shift_lsl((v), (n), (s)))
#define arm_shift_lsr(v, n, s) (g_ovl->arm_shift_lsr((v), (n), (s)))
#define arm_shift_asr(v, n, s) (g_ovl->arm_shift_asr((v), (n), (s)))
#define arm_shift_ror(v, n, s) (g_ovl->arm_shift_ror((v), (n), (s)))
#define runtime_dispatch(t) (g_ovl->runtime_dispatch(t))
#define runtime_dispatch_with_exchange(t) (g_ovl->runtime_dispatch_with_exchange(t))
#define runtime_call_push_return(r) (g_ovl->runtime_call_push_return(r))
#define runtime_call_should_return(t) (g_ovl->runtime_call_should_return(t))
#define runtime_call_cancel_return(r) (g_ovl->runtime_call_cancel_return(r))
#define runtime_tick(c) (g_ovl->runtime_tick(c))
#define runtime_should_yield() (g_ovl->ovl_should_yield())
#define runtime_mem_cycles(a, w, s) (g_ovl->runtime_mem_cycles((a), (w), (s)))
#define runtime_mul_cycles(r, s, b) (g_ovl->runtime_mul_cycles((r), (s), (b)))
#define runtime_swi(c) (g_ovl->runtime_swi(c))
#define runtime_irq(r) (g_ovl->runtime_irq(r))
#define runtime_mrs_cpsr() (g_ovl->runtime_mrs_cpsr())
#define runtime_mrs_spsr() (g_ovl->runtime_mrs_spsr())
#define runtime_msr_cpsr(v, m) (g_ovl->runtime_msr_cpsr((v), (m)))
#define runtime_msr_spsr(v, m) (g_ovl->runtime_msr_spsr((v), (m)))
#define runtime_read_user_reg(r) (g_ovl->runtime_read_user_reg(r))
#define runtime_write_user_reg(r, v) (g_ovl->runtime_write_user_reg((r), (v)))
#define runtime_exception_return(t) (g_ovl->runtime_exception_return(t))
#define runtime_restore_cpsr_from_spsr() (g_ovl->runtime_restore_cpsr_from_spsr())
#define runtime_insn_fp() (g_ovl->runtime_insn_fp())
#define runtime_trace_enabled() (*g_ovl->trace_enabled)
#define runtime_trace_event(k, p, a, v, x) (g_ovl->runtime_trace_event((k), (p), (a), (v), (x)))
#define runtime_unimplemented_op(n, p) (g_ovl->runtime_unimplemented_op((n), (p)))
#define runtime_idle_backedge(h) (g_ovl->runtime_idle_backedge(h))
#define tova_mod_function_entry(a, t, c) (g_ovl->tova_mod_function_entry((a), (t), (c)))

#endif /* TOVA_OVERLAY_LINKED */

/* The condition test and the flag setters work on g_cpu.cpsr alone; inline copies of the runtime's
 * functions (same results, the generated-code tests compare them with the interpreter) let the
 * compiler fold a constant condition and keep the flags in registers, in linked code and overlay
 * libraries alike (the record's members for them stay for libraries built before). */
static inline uint32_t tova_cond_passes(uint32_t cond) {
    const uint32_t cpsr = g_cpu.cpsr;
    const uint32_t n = (cpsr >> 31) & 1u, z = (cpsr >> 30) & 1u, c = (cpsr >> 29) & 1u, v = (cpsr >> 28) & 1u;
    switch (cond & 0xFu) {
    case 0: return z;
    case 1: return !z;
    case 2: return c;
    case 3: return !c;
    case 4: return n;
    case 5: return !n;
    case 6: return v;
    case 7: return !v;
    case 8: return c && !z;
    case 9: return !c || z;
    case 10: return n == v;
    case 11: return n != v;
    case 12: return !z && n == v;
    case 13: return z || n != v;
    case 14: return 1u;
    default: return 0u;
    }
}
static inline uint32_t tova_with_nz(uint32_t cpsr, uint32_t result) {
    return (cpsr & ~(CPSR_N_BIT | CPSR_Z_BIT)) | (result & CPSR_N_BIT) | (result == 0u ? CPSR_Z_BIT : 0u);
}
static inline uint32_t tova_set_nzcv(uint32_t result, uint32_t carry, uint32_t overflow_bit31) {
    uint32_t cpsr = tova_with_nz(g_cpu.cpsr, result) & ~(CPSR_C_BIT | CPSR_V_BIT);
    cpsr |= (carry ? CPSR_C_BIT : 0u) | ((overflow_bit31 >> 31) ? CPSR_V_BIT : 0u);
    g_cpu.cpsr = cpsr;
    return cpsr;
}
static inline uint32_t tova_set_nz(uint32_t result) { return g_cpu.cpsr = tova_with_nz(g_cpu.cpsr, result); }
static inline uint32_t tova_set_nzc_logic(uint32_t result, uint32_t carry) {
    return g_cpu.cpsr = (tova_with_nz(g_cpu.cpsr, result) & ~CPSR_C_BIT) | (carry ? CPSR_C_BIT : 0u);
}
static inline uint32_t tova_set_nzcv_add(uint32_t a, uint32_t b, uint32_t result) {
    return tova_set_nzcv(result, result < a, ~(a ^ b) & (a ^ result));
}
static inline uint32_t tova_set_nzcv_adc(uint32_t a, uint32_t b, uint32_t carry_in, uint32_t result) {
    const uint64_t sum = (uint64_t)a + b + (carry_in ? 1u : 0u);
    return tova_set_nzcv(result, (uint32_t)(sum >> 32), ~(a ^ b) & (a ^ result));
}
static inline uint32_t tova_set_nzcv_sub(uint32_t a, uint32_t b, uint32_t result) {
    return tova_set_nzcv(result, a >= b, (a ^ b) & (a ^ result));
}
static inline uint32_t tova_set_nzcv_sbc(uint32_t a, uint32_t b, uint32_t carry_in, uint32_t result) {
    const uint64_t sum = (uint64_t)a + (uint32_t)~b + (carry_in ? 1u : 0u);
    return tova_set_nzcv(result, (uint32_t)(sum >> 32), (a ^ b) & (a ^ result));
}
#define arm_cond_passes(c) tova_cond_passes(c)
#define arm_set_nz(r) tova_set_nz(r)
#define arm_set_nzc_logic(r, c) tova_set_nzc_logic((r), (c))
#define arm_set_nzcv_add(a, b, r) tova_set_nzcv_add((a), (b), (r))
#define arm_set_nzcv_adc(a, b, c, r) tova_set_nzcv_adc((a), (b), (c), (r))
#define arm_set_nzcv_sub(a, b, r) tova_set_nzcv_sub((a), (b), (r))
#define arm_set_nzcv_sbc(a, b, c, r) tova_set_nzcv_sbc((a), (b), (c), (r))

/* The carry flag as 0 or 1. */
static inline uint32_t cpsr_c(void) { return (g_cpu.cpsr >> 29) & 1u; }

#ifdef __cplusplus
}
#endif

#endif /* TOVA_OVERLAY_RUNTIME_ARM_H */
