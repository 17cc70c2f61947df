// Classes, names and cycles of IR operations, made from the operation table (ir_ops.inc), shared by the
// decoders, the interpreter, the code generator and the function finder.
#pragma once

#include <array>
#include <cstdint>

#include "armv4t/instr.h"

namespace armv4t {

// What kind of work an operation does; the code generator picks its emitter by class.
enum class IrOpClass : uint8_t {
    None,     // UND: no operation
    Alu,      // data processing that writes rd
    Compare,  // TST, TEQ, CMP, CMN: data processing that sets flags and writes no register
    Branch,   // B, BL, BX, BLX, the two Thumb BL halves
    Load,     // single loads
    Store,    // single stores
    Block,    // LDM, STM
    Swap,     // SWP, SWPB
    Multiply, // the 32- and 64-bit multiplies
    System,   // SWI, MRS, MSR
};

// One row of the operation table.
struct IrOpInfo {
    const char* name; // text name ("UND", "and", ..., "msr")
    IrOpClass op_class;
    uint8_t base_cycles;     // before wait states, multiplier steps and a register-specified shift
    uint8_t pc_write_cycles; // added when the operation writes r15 other than by branching
};

inline constexpr std::array<IrOpInfo, kIrOpCount> kIrOpTable = {{
#define TOVA_IR_OP(name, text, op_class, base_cycles, pc_write_cycles, handler)                              \
    {text, IrOpClass::op_class, base_cycles, pc_write_cycles},
#include "armv4t/ir_ops.inc"
#undef TOVA_IR_OP
}};

// The table row of `op`; a value outside the table reads as UND's class with one base cycle, no
// r15-write cycles and the name "?".
constexpr IrOpInfo ir_op_info(IrOp op) {
    const auto index = static_cast<uint16_t>(op);
    return index < kIrOpCount ? kIrOpTable[index] : IrOpInfo{"?", IrOpClass::None, 1, 0};
}

constexpr IrOpClass ir_op_class(IrOp op) {
    return ir_op_info(op).op_class;
}

// AND..MVN: the sixteen data-processing operations.
constexpr bool is_data_processing(IrOp op) {
    return ir_op_class(op) == IrOpClass::Alu || ir_op_class(op) == IrOpClass::Compare;
}

// TST, TEQ, CMP, CMN: data processing that sets flags and writes no register.
constexpr bool is_compare(IrOp op) {
    return ir_op_class(op) == IrOpClass::Compare;
}

// Data processing that writes its rd register (every one but the compares).
constexpr bool is_alu_write(IrOp op) {
    return ir_op_class(op) == IrOpClass::Alu;
}

// LDR, LDRB, LDRH, LDRSB, LDRSH.
constexpr bool is_single_load(IrOp op) {
    return ir_op_class(op) == IrOpClass::Load;
}

// STR, STRB, STRH.
constexpr bool is_single_store(IrOp op) {
    return ir_op_class(op) == IrOpClass::Store;
}

} // namespace armv4t
