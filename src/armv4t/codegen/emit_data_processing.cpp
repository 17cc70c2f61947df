// Emission of the sixteen data-processing operations: operand 2 with its shifter carry, the
// operation, the flag update and the write of the result (a write of r15 is a jump).
#include "armv4t/codegen/arm_codegen.h"
#include "armv4t/codegen/codegen_text.h"
#include "armv4t/ir_op_class.h"

namespace armv4t {
namespace {

// Operand 2 as the lines that compute it, its value expression and its carry-out expression.
struct Op2Code {
    std::string prelude;
    std::string value;
    std::string carry;
};

// The shift-by-immediate lines of a register operand 2.
void shift_by_immediate(std::string& p, const std::string& I, uint8_t shift, uint32_t n,
                        const std::string& rm, const std::string& op2, const std::string& co) {
    const auto kind = static_cast<ShiftType>(shift);
    if (kind == ShiftType::Rrx || (kind == ShiftType::Ror && n == 0)) {
        p += I + op2 + " = (" + rm + " >> 1) | (cpsr_c() << 31);\n";
        p += I + co + " = " + rm + " & 1u;\n";
    } else if (kind == ShiftType::Lsl) {
        if (n > 0) {
            p += I + op2 + " = " + rm + " << " + dec(n) + ";\n";
            p += I + co + " = (" + rm + " >> " + dec(32 - n) + ") & 1u;\n";
        } else {
            p += I + op2 + " = " + rm + ";\n";
            p += I + co + " = cpsr_c();\n";
        }
    } else if (kind == ShiftType::Lsr) {
        if (n > 0) {
            p += I + op2 + " = " + rm + " >> " + dec(n) + ";\n";
            p += I + co + " = (" + rm + " >> " + dec(n - 1) + ") & 1u;\n";
        } else {
            p += I + op2 + " = 0u;\n";
            p += I + co + " = (" + rm + " >> 31) & 1u;\n";
        }
    } else if (kind == ShiftType::Asr) {
        if (n > 0) {
            p += I + op2 + " = (uint32_t)((int32_t)" + rm + " >> " + dec(n) + ");\n";
            p += I + co + " = (" + rm + " >> " + dec(n - 1) + ") & 1u;\n";
        } else {
            p += I + op2 + " = (" + rm + " & 0x80000000u) ? 0xFFFFFFFFu : 0u;\n";
            p += I + co + " = (" + rm + " >> 31) & 1u;\n";
        }
    } else { // ROR, n > 0
        p += I + op2 + " = (" + rm + " >> " + dec(n) + ") | (" + rm + " << " + dec(32 - n) + ");\n";
        p += I + co + " = (" + op2 + " >> 31) & 1u;\n";
    }
}

// The shift-by-register lines (amount in the low byte of register Rs).
void shift_by_register(std::string& p, const std::string& I, const Instr& in, const std::string& rm,
                       const std::string& op2, const std::string& co) {
    const std::string cnt = temp_name("_cnt", in.addr);
    const uint8_t rs = in.op2.shift_amount;
    const std::string rs_value =
        rs == 15 ? hex_u(in.addr + (in.thumb ? 8u : 12u)) : "g_cpu.R[" + dec(rs) + "]";
    p += I + "uint32_t " + cnt + " = (" + rs_value + ") & 0xFFu;\n";
    p += I + "if (" + cnt + " == 0)      { " + op2 + " = " + rm + "; " + co + " = cpsr_c(); }\n";
    switch (static_cast<ShiftType>(in.op2.shift)) {
    case ShiftType::Lsl:
        p += I + "else if (" + cnt + " < 32) { " + op2 + " = " + rm + " << " + cnt + "; " + co + " = (" + rm +
             " >> (32u - " + cnt + ")) & 1u; }\n";
        p += I + "else if (" + cnt + " == 32){ " + op2 + " = 0u; " + co + " = " + rm + " & 1u; }\n";
        p += I + "else                                { " + op2 + " = 0u; " + co + " = 0u; }\n";
        break;
    case ShiftType::Lsr:
        p += I + "else if (" + cnt + " < 32) { " + op2 + " = " + rm + " >> " + cnt + "; " + co + " = (" + rm +
             " >> (" + cnt + " - 1u)) & 1u; }\n";
        p += I + "else if (" + cnt + " == 32){ " + op2 + " = 0u; " + co + " = (" + rm + " >> 31) & 1u; }\n";
        p += I + "else                                { " + op2 + " = 0u; " + co + " = 0u; }\n";
        break;
    case ShiftType::Asr:
        p += I + "else if (" + cnt + " < 32) { " + op2 + " = (uint32_t)((int32_t)" + rm + " >> " + cnt +
             "); " + co + " = (" + rm + " >> (" + cnt + " - 1u)) & 1u; }\n";
        p += I + "else                                { " + op2 + " = (" + rm +
             " & 0x80000000u) ? 0xFFFFFFFFu : 0u; " + co + " = (" + rm + " >> 31) & 1u; }\n";
        break;
    default: // ROR (RRX has no register form)
        p += I + "else { uint32_t _n = " + cnt + " & 31u; " + "if (_n == 0) { " + op2 + " = " + rm + "; " +
             co + " = (" + rm + " >> 31) & 1u; } " + "else { " + op2 + " = (" + rm + " >> _n) | (" + rm +
             " << (32u - _n)); " + co + " = (" + op2 + " >> 31) & 1u; } }\n";
        break;
    }
}

Op2Code operand2(const Instr& in, const CodegenCtx& ctx, const std::string& I) {
    Op2Code code;
    if (!in.op2.is_reg) {
        code.value = hex_u(in.op2.imm);
        if (ctx.imm_overrides != nullptr && ctx.imm_overrides->count(in.addr) != 0) {
            const std::string imm = temp_name("_imm", in.addr);
            code.prelude = I + "uint32_t " + imm + " = runtime_thumb_alu_immediate(" + hex_u(in.addr) + ", " +
                           hex_u(in.op2.imm) + ");\n";
            code.value = imm;
        }
        code.carry = in.op2.imm_carry == kImmCarryUnchanged ? "cpsr_c()"
                     : in.op2.imm_carry == 1                ? "1u"
                                                            : "0u";
        return code;
    }
    const std::string rm = temp_name("_rm", in.addr);
    const std::string op2 = temp_name("_op2", in.addr);
    const std::string co = temp_name("_co", in.addr);
    const std::string rm_value = (!in.thumb && in.op2.shift_by_reg && in.op2.rm == 15)
                                     ? hex_u(in.addr + 12)
                                     : read_reg_expr(in, in.op2.rm);
    std::string& p = code.prelude;
    p += I + "uint32_t " + rm + " = " + rm_value + ";\n";
    p += I + "uint32_t " + op2 + ";\n";
    p += I + "uint32_t " + co + ";\n";
    if (in.op2.shift_by_reg)
        shift_by_register(p, I, in, rm, op2, co);
    else
        shift_by_immediate(p, I, in.op2.shift, in.op2.shift_amount, rm, op2, co);
    code.value = op2;
    code.carry = co;
    return code;
}

} // namespace

bool emit_data_processing(std::string& out, const Instr& in, const CodegenCtx& ctx, const std::string& I) {
    if (!is_data_processing(in.op)) return false;
    const Op2Code op2 = operand2(in, ctx, I);
    const std::string& V = op2.value;
    const std::string rn = temp_name("_rn", in.addr);
    const std::string r = temp_name("_r", in.addr);
    out += op2.prelude;
    if (in.op != IrOp::Mov && in.op != IrOp::Mvn) {
        std::string rn_value = (!in.thumb && in.rn == 15 && in.op2.is_reg && in.op2.shift_by_reg)
                                   ? hex_u(in.addr + 12)
                                   : read_reg_expr(in, in.rn);
        if (in.thumb && in.rn == 15 && !in.op2.is_reg) rn_value += " & ~3u";
        out += I + "uint32_t " + rn + " = " + rn_value + ";\n";
    }
    out += I + "uint32_t " + r + ";\n";
    switch (in.op) {
    case IrOp::And:
    case IrOp::Tst:
        out += I + r + " = " + rn + " & " + V + ";\n";
        break;
    case IrOp::Eor:
    case IrOp::Teq:
        out += I + r + " = " + rn + " ^ " + V + ";\n";
        break;
    case IrOp::Sub:
    case IrOp::Cmp:
        out += I + r + " = " + rn + " - " + V + ";\n";
        break;
    case IrOp::Rsb:
        out += I + r + " = " + V + " - " + rn + ";\n";
        break;
    case IrOp::Add:
    case IrOp::Cmn:
        out += I + r + " = " + rn + " + " + V + ";\n";
        break;
    case IrOp::Adc:
        out += I + r + " = " + rn + " + " + V + " + cpsr_c();\n";
        break;
    case IrOp::Sbc:
        out += I + r + " = " + rn + " - " + V + " - (1u - cpsr_c());\n";
        break;
    case IrOp::Rsc:
        out += I + r + " = " + V + " - " + rn + " - (1u - cpsr_c());\n";
        break;
    case IrOp::Orr:
        out += I + r + " = " + rn + " | " + V + ";\n";
        break;
    case IrOp::Mov:
        out += I + r + " = " + V + ";\n";
        break;
    case IrOp::Bic:
        out += I + r + " = " + rn + " & ~(" + V + ");\n";
        break;
    default:
        out += I + r + " = ~(" + V + ");\n";
        break; // mvn
    }
    const bool compare = is_compare(in.op);
    if (in.set_flags) {
        if (!compare && in.rd == 15) {
            out += I + "if (" + kPrivilegedTest + ") {\n";
            out += I + "    runtime_tick(" + cyc_var_for(in.addr) + ");\n";
            out += I + "    runtime_exception_return(" + r + ");\n";
            out += I + "    return;\n";
            out += I + "}\n";
        }
        switch (in.op) {
        case IrOp::Sub:
        case IrOp::Cmp:
            out += I + "arm_set_nzcv_sub(" + rn + ", " + V + ", " + r + ");\n";
            break;
        case IrOp::Rsb:
            out += I + "arm_set_nzcv_sub(" + V + ", " + rn + ", " + r + ");\n";
            break;
        case IrOp::Add:
        case IrOp::Cmn:
            out += I + "arm_set_nzcv_add(" + rn + ", " + V + ", " + r + ");\n";
            break;
        case IrOp::Adc:
            out += I + "arm_set_nzcv_adc(" + rn + ", " + V + ", cpsr_c(), " + r + ");\n";
            break;
        case IrOp::Sbc:
            out += I + "arm_set_nzcv_sbc(" + rn + ", " + V + ", cpsr_c(), " + r + ");\n";
            break;
        case IrOp::Rsc:
            out += I + "arm_set_nzcv_sbc(" + V + ", " + rn + ", cpsr_c(), " + r + ");\n";
            break;
        default:
            out += I + "arm_set_nzc_logic(" + r + ", " + op2.carry + ");\n";
            break;
        }
        // An ARM test with destination field 15 copies the SPSR into the CPSR when privileged (r15
        // is not written); a Thumb CMP with r15 as its first operand carries 15 in rd only through the
        // operand mapping and is a plain compare.
        if (compare && in.rd == 15 && !in.thumb) {
            out += I + "if (" + kPrivilegedTest + ") {\n";
            out += I + "    runtime_restore_cpsr_from_spsr();\n";
            out += I + "}\n";
        }
    }
    if (compare) return true;
    if (in.rd != 15) {
        out += I + "g_cpu.R[" + dec(in.rd) + "] = " + r + ";\n";
        return true;
    }
    const std::string pc = temp_name("_pc", in.addr);
    out += I + "uint32_t " + pc + " = " + r + (in.thumb ? " & ~1u" : " & ~3u") + ";\n";
    out += I + "g_cpu.R[15] = " + pc + ";\n";
    out += I + "runtime_tick(" + cyc_var_for(in.addr) + ");\n";
    if (in.op == IrOp::Mov && in.op2.is_reg && in.op2.rm == 14 && !in.op2.shift_by_reg &&
        in.op2.shift_amount == 0)
        out += I + "if (runtime_call_should_return(" + pc + ")) return;\n";
    out += I + "runtime_dispatch(" + pc + ");\n";
    out += I + "return;\n";
    return true;
}

} // namespace armv4t
