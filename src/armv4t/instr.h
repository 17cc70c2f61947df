// The decoded-instruction record shared by the decoders, interpreter, function finder and code generator.
#pragma once

#include <cstdint>

namespace armv4t {

// ARM condition field (bits 28-31 of an ARM word; bits 8-11 of a Thumb conditional branch).
enum class Cond : uint8_t { EQ, NE, CS, CC, MI, PL, VS, VC, HI, LS, GE, LT, GT, LE, AL, NV };

// Operations, listed with their names, classes and cycles in ir_ops.inc. 1-16 are the ARM data-processing
// opcodes in encoding order plus one.
enum class IrOp : uint16_t {
#define TOVA_IR_OP(name, text, op_class, base_cycles, pc_write_cycles, handler) name,
#include "armv4t/ir_ops.inc"
#undef TOVA_IR_OP
};
// Number of operations (values 0 to kIrOpCount - 1).
inline constexpr uint16_t kIrOpCount = 0
#define TOVA_IR_OP(name, text, op_class, base_cycles, pc_write_cycles, handler) +1
#include "armv4t/ir_ops.inc"
#undef TOVA_IR_OP
    ;
// The decoders compute these values from the encoding.
static_assert(static_cast<uint16_t>(IrOp::And) == 1 && static_cast<uint16_t>(IrOp::Mvn) == 16,
              "data processing must follow the ARM opcode order");
static_assert(static_cast<uint16_t>(IrOp::Smlal) - static_cast<uint16_t>(IrOp::Umull) == 3,
              "long multiplies must follow bits 21-22 of their encoding");

// Shift kinds. Rrx stands for the ROR #0 encoding; an immediate Lsr/Asr amount of 0 means 32.
enum class ShiftType : uint8_t { Lsl = 0, Lsr = 1, Asr = 2, Ror = 3, Rrx = 4 };

// Carry-out value of an immediate operand meaning "the carry flag is left unchanged".
inline constexpr uint32_t kImmCarryUnchanged = 2;

// Second operand of data processing and MSR.
struct Op2 {
    bool is_reg = false;        // false: immediate; true: register, optionally shifted
    uint32_t imm = 0;           // immediate value, already rotated
    uint32_t imm_carry = 0;     // shifter carry-out of the immediate: 0, 1 or kImmCarryUnchanged
    uint8_t rm = 0;             // register to shift
    uint8_t shift = 0;          // ShiftType
    bool shift_by_reg = false;  // amount comes from a register
    uint8_t shift_amount = 0;   // immediate amount 0-31, or the amount register's number

    bool operator==(const Op2&) const = default;
};

// Memory operand of single loads and stores (the access size is carried by the operation).
struct MemOperand {
    uint8_t base = 0;
    bool pre_index = false;
    bool up = false;
    bool writeback = false;
    bool byte = false;  // informational only
    bool reg_offset = false;
    uint32_t offset_imm = 0;
    uint8_t offset_rm = 0;
    uint8_t offset_shift = 0;  // ShiftType
    uint8_t offset_amount = 0;

    bool operator==(const MemOperand&) const = default;
};

// Block operand of LDM/STM (and Thumb PUSH/POP).
struct BlockOperand {
    uint8_t base = 0;
    bool pre_index = false;
    bool up = false;
    bool user_bank = false;  // S bit: user-mode registers, or CPSR restore when r15 is loaded
    bool writeback = false;
    bool load = false;
    uint16_t reg_list = 0;  // bit n = register n

    bool operator==(const BlockOperand&) const = default;
};

// One decoded guest instruction. Decoders clear the whole record first, so any field a form does
// not name is zero.
struct Instr {
    uint32_t addr = 0;   // guest address of the instruction
    bool thumb = false;  // decoded from Thumb state
    uint32_t raw = 0;    // the instruction word (a Thumb halfword zero-extended)
    Cond cond = Cond::EQ;
    IrOp op = IrOp::Und;
    bool set_flags = false;
    uint8_t rd = 0;  // destination; RdHi of long multiplies
    uint8_t rn = 0;  // first operand; MLA accumulator; RdLo of long multiplies; SWP address
    uint8_t rs = 0;  // multiplier register
    uint8_t rm = 0;  // multiplicand; SWP source; BX target
    Op2 op2;
    MemOperand mem;
    BlockOperand block;
    uint32_t target = 0;  // direct branch target; partial link value of the Thumb BlHi half
    bool link = false;
    bool exchange = false;
    uint32_t imm = 0;        // SWI comment, or the offset of the Thumb BlLo half
    uint8_t psr_fields = 0;  // MSR field mask: bit 0 c, bit 1 x, bit 2 s, bit 3 f
    bool use_spsr = false;
    bool is_branch = false;
    bool is_call = false;
    bool is_return = false;
    bool is_indirect = false;
    bool writes_pc = false;
    bool undefined = false;  // not a supported ARMv4T instruction

    // Field-by-field equality (two decodes of one word compare equal).
    bool operator==(const Instr&) const = default;
};

}  // namespace armv4t
