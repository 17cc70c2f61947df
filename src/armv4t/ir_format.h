// The one-line text form of the instruction record, operation and condition names, and the cycle tables.
#pragma once

#include <cstdint>
#include <string>

#include "armv4t/instr.h"

namespace armv4t {

// Condition suffix: "eq".."le" for 0-13, "" for AL, "nv" for NV, "??" for any other value.
const char* cond_text(Cond cond);

// Operation name from the operation table: "UND", "and", ..., "bl.hi", "bl.lo", ..., "msr"; "?" for a
// value outside the table.
const char* ir_op_name(IrOp op);

// One-line text of `instr`: "<addr %08x> <A|T> <op><cond><s> <operands>" (no trailing newline).
std::string format_ir(const Instr& instr);

// Base cycle count of an operation before memory and multiplier cycles (1, 2 or 3 cycles), from the
// operation table; 1 for a value outside it.
uint32_t instr_cycle_base(IrOp op);

// `base` plus the multiplier's early-termination steps (1-4 cycles) for multiplier value
// `multiplier`; `signed_form` picks the MUL/MLA/SMULL/SMLAL rule over the UMULL/UMLAL one.
uint32_t mul_wait_cycles(uint32_t multiplier, bool signed_form, uint32_t base);

} // namespace armv4t
