// The reference interpreter: executes one decoded ARMv4T instruction on its own register state over a bus.
#pragma once

#include <cstdint>

#include "armv4t/bus.h"
#include "armv4t/instr.h"

namespace armv4t {

// The status register as bit fields; packed it is N 31, Z 30, C 29, V 28, I 7, F 6, T 5, mode 0-4.
struct CPSR {
    uint32_t n : 1;
    uint32_t z : 1;
    uint32_t c : 1;
    uint32_t v : 1;
    uint32_t i : 1; // IRQ disabled
    uint32_t f : 1; // FIQ disabled
    uint32_t t : 1; // Thumb state
    uint32_t unused : 1;
    uint32_t mode : 5;
};

// Architectural word of `cpsr` (bits 8-27 zero).
inline uint32_t cpsr_pack(const CPSR& c) {
    return (uint32_t{c.n} << 31) | (uint32_t{c.z} << 30) | (uint32_t{c.c} << 29) | (uint32_t{c.v} << 28) |
           (uint32_t{c.i} << 7) | (uint32_t{c.f} << 6) | (uint32_t{c.t} << 5) | c.mode;
}
// Fields of the architectural word `word` (bits 8-27 are dropped).
inline CPSR cpsr_unpack(uint32_t w) {
    CPSR c{};
    c.n = w >> 31;
    c.z = (w >> 30) & 1;
    c.c = (w >> 29) & 1;
    c.v = (w >> 28) & 1;
    c.i = (w >> 7) & 1;
    c.f = (w >> 6) & 1;
    c.t = (w >> 5) & 1;
    c.mode = w & 0x1F;
    return c;
}

// Register file of the interpreter; banks are indexed like the runtime's (FIQ 1, IRQ 2, SVC 3, ABT 4, UND 5).
struct CPUState {
    uint32_t r[16]; // r0-r15 of the current mode; r15 is the address of the instruction about to execute
    CPSR cpsr;
    uint32_t r13_bank[6];
    uint32_t r14_bank[6];
    uint32_t spsr[6];       // saved status words per bank, architectural layout
    uint32_t usr_r8_r12[5]; // r8-r12 of the non-FIQ modes while FIQ is current
    uint32_t fiq_r8_r12[5]; // r8-r12 of FIQ mode while another mode is current
    bool thumb;             // current instruction set; always equal to cpsr.t
};

// Outcome of one step.
enum class StepResult : uint8_t {
    Normal = 0,            // executed or condition failed; r15 advanced by 4 or 2
    PcWritten = 1,         // r15 holds the new address
    ExceptionReturn = 2,   // r15 written and CPSR restored from SPSR
    SoftwareInterrupt = 3, // SWI reached; nothing changed
    Undefined = 4,         // undefined encoding; nothing changed
    NotImplemented = 5,    // operation the interpreter does not execute; nothing changed
};

// Stateless executor of decoded instructions (an ARM7TDMI model).
class Interpreter {
  public:
    // Executes `instr`, the instruction at state.r[15] in the state's instruction set; `cycles`
    // (when not null) receives its cycle count. Bus traffic is only the instruction's data accesses.
    static StepResult step(CPUState& state, Bus& bus, const Instr& instr, uint32_t* cycles = nullptr);
    // Whether `cond` passes against the flags of `cpsr` (AL always, NV never).
    static bool cond_passes(Cond cond, const CPSR& cpsr);
    // Value of register `reg` as an operand of `instr`: r15 reads as address + 8 (ARM) or + 4 (Thumb).
    static uint32_t read_reg(const CPUState& state, uint8_t reg, const Instr& instr);
    // IRQ entry: SPSR_irq = CPSR, r14_irq = next_pc + 4, IRQ mode, ARM state, I set, r15 = 0x18.
    static void enter_irq(CPUState& state, uint32_t next_pc);
    // SWI entry: SPSR_svc = CPSR, r14_svc = return_address, supervisor mode, ARM state, I set, r15 = 0x08.
    static void enter_swi(CPUState& state, uint32_t return_address);
};

// Value a block store writes for r15: address + 12 (ARM), ((address + 4) AND NOT 2) + 4 (Thumb).
uint32_t stm_pc_store_value(const CPUState& state, const Instr& instr);

} // namespace armv4t
