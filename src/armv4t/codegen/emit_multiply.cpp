// Emission of the six multiplies: data-dependent multiplier cycles, 32- or 64-bit product, N and Z.
#include "armv4t/codegen/arm_codegen.h"
#include "armv4t/codegen/codegen_text.h"

namespace armv4t {

bool emit_multiply(std::string& out, const Instr& in, const std::string& I) {
    if (in.op < IrOp::Mul || in.op > IrOp::Smlal) return false;
    const uint32_t addr = in.addr;
    const std::string r = temp_name("_r", addr), p = temp_name("_p", addr);
    const std::string acc = temp_name("_acc", addr), sum = temp_name("_sum", addr);
    auto R = [](uint8_t reg) { return "g_cpu.R[" + dec(reg) + "]"; };
    const char* tail = "";
    uint8_t multiplier = in.rs;
    switch (in.op) {
    case IrOp::Mul:
        tail = "], 1u, 0u);\n";
        multiplier = in.thumb ? in.rm : in.rs;
        break;
    case IrOp::Mla:
        tail = "], 1u, 1u);\n";
        break;
    case IrOp::Umull:
        tail = "], 0u, 1u);\n";
        break;
    case IrOp::Umlal:
        tail = "], 0u, 2u);\n";
        break;
    case IrOp::Smull:
        tail = "], 1u, 1u);\n";
        break;
    default:
        tail = "], 1u, 2u);\n";
        break;
    }
    out += I + cyc_var_for(addr) + " += runtime_mul_cycles(g_cpu.R[" + dec(multiplier) + tail;
    // N and Z of a 64-bit value `x` (`cast` makes a signed product unsigned for the sign test).
    auto flags64 = [&](const std::string& x, const char* cast) {
        out += I + "{ uint32_t _c = g_cpu.cpsr & ~(CPSR_N_BIT|CPSR_Z_BIT); " + "if (" + cast + x +
               " >> 63) _c |= CPSR_N_BIT; " + "if (" + x + " == 0) _c |= CPSR_Z_BIT; " +
               "g_cpu.cpsr = _c; }\n";
    };
    const std::string lo = R(in.rn), hi = R(in.rd);
    switch (in.op) {
    case IrOp::Mul:
    case IrOp::Mla:
        out += I + "uint32_t " + r + " = " + R(in.rm) + " * " + R(in.rs) +
               (in.op == IrOp::Mla ? " + " + R(in.rn) : "") + ";\n";
        out += I + R(in.rd) + " = " + r + ";\n";
        if (in.set_flags) out += I + "arm_set_nz(" + r + ");\n";
        break;
    case IrOp::Umull:
        out += I + "uint64_t " + p + " = (uint64_t)" + R(in.rm) + " * (uint64_t)" + R(in.rs) + ";\n";
        out += I + lo + " = (uint32_t)(" + p + " & 0xFFFFFFFFu);\n";
        out += I + hi + " = (uint32_t)(" + p + " >> 32);\n";
        if (in.set_flags) flags64(p, "");
        break;
    case IrOp::Smull:
        out += I + "int64_t " + p + " = (int64_t)(int32_t)" + R(in.rm) + " * (int64_t)(int32_t)" + R(in.rs) +
               ";\n";
        out += I + lo + " = (uint32_t)((uint64_t)" + p + " & 0xFFFFFFFFu);\n";
        out += I + hi + " = (uint32_t)((uint64_t)" + p + " >> 32);\n";
        if (in.set_flags) flags64(p, "(uint64_t)");
        break;
    default: { // umlal, smlal
        if (in.op == IrOp::Umlal)
            out += I + "uint64_t " + p + " = (uint64_t)" + R(in.rm) + " * (uint64_t)" + R(in.rs) + ";\n";
        else
            out += I + "int64_t " + p + " = (int64_t)(int32_t)" + R(in.rm) + " * (int64_t)(int32_t)" +
                   R(in.rs) + ";\n";
        out += I + "uint64_t " + acc + " = ((uint64_t)" + hi + " << 32) | " + lo + ";\n";
        out += I + "uint64_t " + sum + " = " + acc + " + " + (in.op == IrOp::Umlal ? "" : "(uint64_t)") + p +
               ";\n";
        out += I + lo + " = (uint32_t)(" + sum + " & 0xFFFFFFFFu);\n";
        out += I + hi + " = (uint32_t)(" + sum + " >> 32);\n";
        if (in.set_flags) flags64(sum, "");
        break;
    }
    }
    return true;
}

} // namespace armv4t
