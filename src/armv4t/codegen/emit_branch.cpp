// Emission of branches: direct jumps (goto inside the function, tail call by name, or dispatch),
// calls with the call-return protocol, the Thumb BL pair, and BX with the return test.
#include <algorithm>

#include "armv4t/codegen/arm_codegen.h"
#include "armv4t/codegen/codegen_text.h"

namespace armv4t {

std::string emit_direct_branch(uint32_t target, uint32_t address, bool link, uint32_t return_address,
                               bool thumb, const CodegenCtx& ctx, const std::string& I) {
    std::string out;
    const std::string cyc = cyc_var_for(address);
    const std::string T = hex_u(target);
    const std::string R = hex_u(return_address & ~1u);
    if (link) out += I + "g_cpu.R[14] = " + hex_u(thumb ? return_address | 1u : return_address) + ";\n";
    out += I + "g_cpu.R[15] = " + T + ";\n";
    if (link && target == return_address) return out; // a call of the next instruction (reads the PC)
    if (link) out += I + "runtime_call_push_return(" + R + ");\n";
    if (!link && ctx.start <= target && target < std::min(ctx.end, address)) {
        char label[16];
        std::snprintf(label, sizeof label, "L_%08X", target);
        out += I + "if (runtime_trace_enabled()) runtime_trace_event(RUNTIME_TRACE_BRANCH, " +
               hex_u(address) + ", " + T + ", 0u, 0u);\n";
        out += I + "runtime_tick(" + cyc + ");\n";
        if (ctx.idle_backedges != nullptr && ctx.idle_backedges->count(address) != 0)
            out += I + "runtime_idle_backedge(" + T + ");\n";
        out += I + "goto " + label + ";\n";
        return out;
    }
    out += I + "runtime_tick(" + cyc + ");\n";
    if (link) out += I + cyc + " = 0u;\n";
    if (!link && target == ctx.start) {
        out += I + "return;\n";
        return out;
    }
    const std::string* name = nullptr;
    if (ctx.function_names != nullptr) {
        auto it = ctx.function_names->find(static_cast<uint64_t>(target) * 2u + (thumb ? 1u : 0u));
        if (it != ctx.function_names->end()) name = &it->second;
    }
    if (name != nullptr)
        out += I + *name + "();\n";
    else
        out += I + "runtime_dispatch(" + T + ");\n";
    if (!link) {
        out += I + "return;\n";
        return out;
    }
    out += I + "if (g_cpu.R[15] != " + R + ") { runtime_call_cancel_return(" + R + "); return; }\n";
    return out;
}

bool emit_branch(std::string& out, const Instr& in, const CodegenCtx& ctx, const std::string& I) {
    const uint32_t addr = in.addr;
    const std::string cyc = cyc_var_for(addr);
    switch (in.op) {
    case IrOp::B:
        out += emit_direct_branch(in.target, addr, false, 0, in.thumb, ctx, I);
        return true;
    case IrOp::Bl:
        if (const uint32_t* mapped = link_branch_target(ctx, addr)) {
            out += I + "g_cpu.R[14] = " + hex_u(addr + 4) + ";\n";
            out += emit_direct_branch(*mapped, addr, false, 0, in.thumb, ctx, I);
        } else {
            out += emit_direct_branch(in.target, addr, true, addr + 4, in.thumb, ctx, I);
        }
        return true;
    case IrOp::BlHi:
        out += I + "g_cpu.R[14] = " + hex_u(in.target) + ";\n";
        return true;
    case IrOp::BlLo: {
        const uint32_t ret = addr + 2;
        if (const uint32_t* mapped = link_branch_target(ctx, addr)) {
            out += I + "g_cpu.R[14] = " + hex_u(ret | 1u) + ";\n";
            out += emit_direct_branch(*mapped, addr, false, 0, in.thumb, ctx, I);
            return true;
        }
        const std::string blt = temp_name("_blt", addr), R = hex_u(ret);
        out += I + "uint32_t " + blt + " = (g_cpu.R[14] + " + hex_u(in.imm) + ") & ~1u;\n";
        out += I + "g_cpu.R[14] = " + hex_u(ret | 1u) + ";\n";
        out += I + "g_cpu.R[15] = " + blt + ";\n";
        out += I + "runtime_call_push_return(" + R + ");\n";
        out += I + "runtime_tick(" + cyc + ");\n";
        out += I + cyc + " = 0u;\n";
        out += I + "runtime_dispatch(" + blt + ");\n";
        out += I + "if (g_cpu.R[15] != " + R + ") { runtime_call_cancel_return(" + R + "); return; }\n";
        return true;
    }
    case IrOp::Bx: {
        const std::string bxt = temp_name("_bxt", addr);
        out += I + "uint32_t " + bxt + " = " + read_reg_expr(in, in.rm) + ";\n";
        out += I + "g_cpu.R[15] = " + bxt + " & ~1u;\n";
        out += I + "if (" + bxt + " & 1u) g_cpu.cpsr |= CPSR_T_BIT; else g_cpu.cpsr &= ~CPSR_T_BIT;\n";
        out += I + "runtime_tick(" + cyc + ");\n";
        if (in.rm == 14 || ctx.bx_returns)
            out += I + "if (runtime_call_should_return(g_cpu.R[15])) return;\n";
        out += I + "runtime_dispatch_with_exchange(" + bxt + ");\n";
        out += I + "return;\n";
        return true;
    }
    default:
        return false;
    }
}

} // namespace armv4t
