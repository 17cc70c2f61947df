// The reference interpreter: executes one decoded ARMv4T instruction on the guest register file over a bus.
#pragma once

#include <cstdint>

#include "armv4t/bus.h"
#include "armv4t/cpu_registers.h"
#include "armv4t/instr.h"

namespace armv4t {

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
    // Executes `instr`, the instruction at state.R[15] in the state's instruction set; `cycles`
    // (when not null) receives its cycle count. Bus traffic is only the instruction's data accesses.
    static StepResult step(CPUState& state, Bus& bus, const Instr& instr, uint32_t* cycles = nullptr);
    // Whether `cond` passes against the flags of the status word `cpsr` (AL always, NV never).
    static bool cond_passes(Cond cond, uint32_t cpsr);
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
