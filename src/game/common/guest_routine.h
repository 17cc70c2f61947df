// The helpers every hand-written guest routine (gf_...) is built from: entry, guest calls and
// returns, software interrupts, safe points, costed memory accesses, stack pushes and pops, and
// cartridge literal-pool and table reads. The rules they serve are in docs/guest-routines.md.
#pragma once

#include <cstdint>

#include "runtime/runtime.h"

namespace tovaquarn::game {

// Guest register r`n` of the current mode (0-15).
inline uint32_t& reg(int n) { return g_cpu.R[n]; }
inline uint32_t& sp() { return g_cpu.R[13]; }
inline uint32_t& lr() { return g_cpu.R[14]; }

// Result of `routine_entry` when a mod performed the routine: return at once. Odd, so never a
// resume address (those are instruction addresses, bit 0 clear).
inline constexpr uint32_t kModPerformed = 1;

// First statement of every routine: takes and clears the resume address and returns it when it is
// set (jump to that resume label; the hooks are skipped); otherwise runs the mod hook and the entry
// hook and returns 0. When a mod performed the routine it returns kModPerformed after treating the
// mod's r15 as the routine's return (the caller's record is consumed, or r15 is dispatched).
uint32_t routine_entry(uint32_t entry, bool thumb);

// Guest time of `instructions` data-processing instructions (1 cycle each).
inline void cost(uint32_t instructions) { runtime_tick(instructions); }

// Costed guest memory accesses: the access through the runtime's bus entry points, then its
// cycles (a load 1 + wait states, a store the wait states). Values are zero-extended.
uint32_t load8(uint32_t address);
uint32_t load16(uint32_t address);
uint32_t load32(uint32_t address);
void store8(uint32_t address, uint32_t value);
void store16(uint32_t address, uint32_t value);
void store32(uint32_t address, uint32_t value);

// A word of the routine's literal pool or of a cartridge table, read from the cartridge when the
// routine runs (never a host constant).
inline uint32_t pool_word(uint32_t address) { return load32(address); }
inline uint32_t table_word(uint32_t base, uint32_t index) { return load32(base + 4 * index); }
inline uint32_t table_half(uint32_t base, uint32_t index) { return load16(base + 2 * index); }
inline uint32_t table_byte(uint32_t base, uint32_t index) { return load8(base + index); }

// Register-list bits for push and pop: bit n = rn.
inline constexpr uint32_t kR0 = 1u << 0, kR1 = 1u << 1, kR2 = 1u << 2, kR3 = 1u << 3;
inline constexpr uint32_t kR4 = 1u << 4, kR5 = 1u << 5, kR6 = 1u << 6, kR7 = 1u << 7;
inline constexpr uint32_t kR8 = 1u << 8, kR9 = 1u << 9, kR10 = 1u << 10;
inline constexpr uint32_t kLr = 1u << 14, kPc = 1u << 15;
// PUSH / STMDB sp!: stores the listed registers below sp, lowest register at the lowest address.
void push(uint32_t registers);
// POP / LDMIA sp!: loads the listed registers from sp upwards; a listed pc is not written to r15
// but returned (give it to `ret`). Returns 0 when pc is not listed.
uint32_t pop(uint32_t registers);

// Guest call (BL) to `target` in the current instruction set, `return_address` being the
// instruction after the BL: r14 = return address (bit 0 set in Thumb state), r15 = target, the
// return record is pushed, 3 cycles are ticked and the target is dispatched. True when the callee
// came back to the return address (continue); false when the host stack is unwinding (return at
// once: the guest resumes at r15 later, and reaches this routine's rest through its resume point
// at `return_address` or, without one, through the interpreter).
[[nodiscard]] bool call(uint32_t target, uint32_t return_address);

// Guest return to `target` (lr or a popped pc): r15 = target without bit 0; `exchange` (BX) also
// sets the Thumb bit from bit 0. Ticks 3 cycles; returns at once when the target is a pending
// return address, else dispatches it. The routine returns right after calling this.
void ret(uint32_t target, bool exchange);

// Branch through a register (BX rN that is not a return): r15 and the Thumb bit from `target`,
// 3 cycles, then the exchange dispatch. The routine returns right after calling this.
void jump(uint32_t target);

// Software interrupt `comment` whose next instruction is `return_address`: r15 = return address,
// then the runtime's software interrupt. True when control came straight back (r15 is the return
// address and the yield test lets the guest go on there): continue. False: return at once; the
// guest resumes at the return address, which must be a resume point of the routine.
[[nodiscard]] bool swi(uint32_t comment, uint32_t return_address);

// A safe point at guest address `address` (a resume point of the routine): r15 = address and the
// yield test. True: continue; false: return at once (the guest resumes at `address`).
[[nodiscard]] bool safe_point(uint32_t address);

}  // namespace tovaquarn::game
