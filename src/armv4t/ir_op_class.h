// Classes of IR operations (data processing, compares, single loads and stores) shared by the decoders,
// the interpreter, the code generator and the function finder.
#pragma once

#include "armv4t/instr.h"

namespace armv4t {

// AND..MVN: the sixteen data-processing operations.
constexpr bool is_data_processing(IrOp op) {
    return op >= IrOp::And && op <= IrOp::Mvn;
}

// TST, TEQ, CMP, CMN: data processing that sets flags and writes no register.
constexpr bool is_compare(IrOp op) {
    return op >= IrOp::Tst && op <= IrOp::Cmn;
}

// Data processing that writes its rd register (every one but the compares).
constexpr bool is_alu_write(IrOp op) {
    return is_data_processing(op) && !is_compare(op);
}

// LDR, LDRB, LDRH, LDRSB, LDRSH.
constexpr bool is_single_load(IrOp op) {
    return op == IrOp::Ldr || op == IrOp::Ldrb || op == IrOp::Ldrh || op == IrOp::Ldrsb || op == IrOp::Ldrsh;
}

// STR, STRB, STRH.
constexpr bool is_single_store(IrOp op) {
    return op == IrOp::Str || op == IrOp::Strb || op == IrOp::Strh;
}

} // namespace armv4t
