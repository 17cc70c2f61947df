// The per-instruction frame of generated code: r15 store, yield test, fingerprint, condition, cycle
// accounting and the dispatch to the per-kind emitters; SWI, MRS, MSR and the stops are emitted here.
#include "armv4t/codegen/arm_codegen.h"

#include "armv4t/codegen/codegen_text.h"
#include "armv4t/ir_format.h"
#include "armv4t/ir_op_class.h"

namespace armv4t {
namespace {

// True when the instruction's form says it writes r15: destination r15 of a register-writing data
// operation or single load, or r15 loaded by a block load (an empty list loads r15 alone).
bool writes_pc_by_form(const Instr& in) {
    if (in.rd == 15 && (is_alu_write(in.op) || is_single_load(in.op))) return true;
    return in.op == IrOp::Ldm && (in.block.reg_list == 0 || (in.block.reg_list & 0x8000u));
}

// Cycles of the instruction before wait states and multiplier steps, by the operation table's rules
// (the interpreter adds the same r15-write cycles when its step writes r15).
uint32_t base_cycles(const Instr& in) {
    const IrOpInfo info = ir_op_info(in.op);
    uint32_t cycles = info.base_cycles;
    if (in.op2.is_reg && in.op2.shift_by_reg) cycles += 1;
    if (writes_pc_by_form(in)) cycles += info.pc_write_cycles;
    return cycles;
}

// SWI, MRS and MSR lines.
void emit_system(std::string& out, const Instr& in, const std::string& I) {
    const uint32_t next = in.addr + (in.thumb ? 2u : 4u);
    if (in.op == IrOp::Swi) {
        out += I + "g_cpu.R[15] = " + hex_u(next) + ";\n";
        out += I + "runtime_swi(" + hex_u(in.imm & (in.thumb ? 0xFFu : 0xFFFFFFu)) + ");\n";
        out += I + "return;\n";
    } else if (in.op == IrOp::Mrs) {
        out += I + "g_cpu.R[" + dec(in.rd) +
               "] = " + (in.use_spsr ? "runtime_mrs_spsr" : "runtime_mrs_cpsr") + "();\n";
    } else {
        const std::string v = temp_name("_msrv", in.addr);
        out += I + "uint32_t " + v + ";\n";
        if (in.op2.is_reg)
            out += I + v + " = g_cpu.R[" + dec(in.op2.rm) + "];\n";
        else
            out += I + v + " = " + hex_u(in.op2.imm) + ";\n";
        out += I + (in.use_spsr ? "runtime_msr_spsr" : "runtime_msr_cpsr") + "(" + v + ", " +
               dec(in.psr_fields & 15u) + "u);\n";
    }
}

} // namespace

const uint32_t* link_branch_target(const CodegenCtx& ctx, uint32_t address) {
    if (ctx.link_jumps == nullptr) return nullptr;
    auto it = ctx.link_jumps->find(address);
    return it == ctx.link_jumps->end() ? nullptr : &it->second;
}

std::string read_reg_expr(const Instr& instr, uint8_t reg) {
    if (reg == 15) return hex_u(instr.addr + (instr.thumb ? 4u : 8u));
    return "g_cpu.R[" + dec(reg) + "]";
}

std::string cyc_var_for(uint32_t address) {
    return temp_name("_cyc", address);
}

std::string ArmCodegen::emit_instr(const Instr& in, const CodegenCtx& ctx, bool* unimplemented) {
    if (unimplemented) *unimplemented = false;
    std::string out;
    const std::string A = hex_u(in.addr);
    const std::string N = hex_u(in.addr + (in.thumb ? 2u : 4u));
    if (in.undefined) {
        appendf(out, "    /* undefined instruction at 0x%x */\n", in.addr);
        out += "    runtime_unimplemented_op(\"undefined\", " + A + ");\n";
        out += "    return;\n";
        return out;
    }
    if (in.cond == Cond::NV) {
        out += "    /* cond NV: never executes */\n";
        out += "    g_cpu.R[15] = " + A + ";\n";
        out += "    if (g_runtime_insn_trace) runtime_insn_fp();\n";
        out += "    g_cpu.R[15] = " + N + ";\n";
        out += "    runtime_tick(1u);\n";
        return out;
    }
    const std::string cyc = cyc_var_for(in.addr);
    out += "    g_cpu.R[15] = " + A + ";\n";
    out += "    if (runtime_should_yield()) return;\n";
    out += "    if (g_runtime_insn_trace) runtime_insn_fp();\n";
    out += "    uint32_t " + cyc + " = 1u;\n";
    const bool conditional = in.cond != Cond::AL;
    if (conditional) appendf(out, "    if (arm_cond_passes(0x%xu)) {\n", static_cast<unsigned>(in.cond));
    const std::string I = conditional ? "        " : "    ";
    if (in.op != IrOp::Swi) out += I + cyc + " = " + dec(base_cycles(in)) + "u;\n";

    // The emitter by the operation's class in the operation table; an emitter that has no lowering for
    // the operation (BLX, say) returns false with nothing appended.
    bool lowered = true;
    switch (ir_op_class(in.op)) {
    case IrOpClass::System:
        emit_system(out, in, I);
        break;
    case IrOpClass::Block:
        emit_block_transfer(out, in, I);
        break;
    case IrOpClass::Swap:
        lowered = emit_swap(out, in, I);
        break;
    case IrOpClass::Branch:
        lowered = emit_branch(out, in, ctx, I);
        break;
    case IrOpClass::Alu:
    case IrOpClass::Compare:
        lowered = emit_data_processing(out, in, ctx, I);
        break;
    case IrOpClass::Load:
    case IrOpClass::Store:
        lowered = emit_memory(out, in, I);
        break;
    case IrOpClass::Multiply:
        lowered = emit_multiply(out, in, I);
        break;
    case IrOpClass::None:
        lowered = false;
        break;
    }
    if (!lowered) {
        out += I + "runtime_unimplemented_op(\"" + ir_op_name(in.op) + "\", " + A + ");\n";
        out += I + "return;\n";
        if (unimplemented) *unimplemented = true;
    }
    if (conditional) out += "    }\n";
    out += "    g_cpu.R[15] = " + N + ";\n";
    out += "    runtime_tick(" + cyc + ");\n";
    return out;
}

CodegenBlockResult ArmCodegen::emit_block(const std::vector<Instr>& instrs, const CodegenCtx& ctx) {
    CodegenBlockResult result;
    for (const Instr& in : instrs) {
        bool flag = false;
        result.text += emit_instr(in, ctx, &flag);
        result.unimplemented = result.unimplemented || flag;
        ++result.count;
    }
    return result;
}

} // namespace armv4t
