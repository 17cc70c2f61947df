// Emission of LDM and STM: the four addressing modes, write-back, the user-bank (S) forms, loads
// of r15 with the exception return, and the ARM7TDMI empty-list behaviour.
#include <bit>

#include "armv4t/codegen/arm_codegen.h"
#include "armv4t/codegen/codegen_text.h"

namespace armv4t {

void emit_block_transfer(std::string& out, const Instr& in, const std::string& I) {
    const BlockOperand& blk = in.block;
    const uint32_t addr = in.addr;
    const std::string A = hex_u(addr);
    const std::string b = temp_name("_b", addr), a = temp_name("_a", addr), fb = temp_name("_fb", addr);
    const std::string pc = temp_name("_pc", addr), cyc = cyc_var_for(addr);
    const std::string rn = dec(blk.base);
    const bool load = in.op == IrOp::Ldm;
    const uint32_t pc_value = in.thumb ? ((addr + 4) & ~2u) + 4 : addr + 12;
    const std::string trace =
        I + "if (runtime_trace_enabled()) runtime_trace_event(RUNTIME_TRACE_MEM_WRITE, " + A + ", ";
    const std::string exception_return = I + "if (" + kPrivilegedTest + ") { runtime_tick(" + cyc +
                                         "); runtime_exception_return(" + pc + " & ~1u); return; }\n";
    out += I + "uint32_t " + b + " = g_cpu.R[" + rn + "];\n";

    if (blk.reg_list == 0) {
        if (blk.up) {
            out += I + "uint32_t " + a + " = " + b + (blk.pre_index ? " + 4u" : "") + ";\n";
            out += I + "uint32_t " + fb + " = " + b + " + 0x40u;\n";
        } else {
            out += I + "uint32_t " + a + " = " + b + (blk.pre_index ? " - 0x40u" : " - 0x3Cu") + ";\n";
            out += I + "uint32_t " + fb + " = " + b + " - 0x40u;\n";
        }
        out += I + cyc + " += runtime_mem_cycles(" + a + " & ~3u, 4u, 0u);\n";
        if (load) {
            out += I + "uint32_t " + pc + " = bus_read_u32(" + a + " & ~3u);\n";
            if (blk.writeback) out += I + "g_cpu.R[" + rn + "] = " + fb + ";\n";
            if (blk.user_bank) out += exception_return;
            out += I + "g_cpu.R[15] = " + pc + " & ~1u;\n";
            out += I + "runtime_tick(" + cyc + ");\n";
            out += I + "runtime_dispatch(g_cpu.R[15]);\n";
            out += I + "return;\n";
        } else {
            out += trace + a + " & ~3u, " + hex_u(pc_value) + ", 4u);\n";
            out += I + "bus_write_u32(" + a + " & ~3u, " + hex_u(pc_value) + ");\n";
            if (blk.writeback) out += I + "g_cpu.R[" + rn + "] = " + fb + ";\n";
        }
        return;
    }

    const uint32_t n = static_cast<uint32_t>(std::popcount(static_cast<unsigned>(blk.reg_list)));
    if (blk.up)
        out += I + "uint32_t " + a + " = " + b + (blk.pre_index ? " + 4u" : "") + ";\n";
    else
        out += I + "uint32_t " + a + " = " + b + " - " + dec(blk.pre_index ? n * 4 : (n - 1) * 4) + "u;\n";
    out += I + "uint32_t " + fb + " = " + b + (blk.up ? " + " : " - ") + dec(n * 4) + "u;\n";
    const bool has_pc = (blk.reg_list & 0x8000u) != 0;
    const bool base_in_list = (blk.reg_list >> blk.base) & 1u;
    // Write-back of a load whose list holds r15 also happens on the exception-return path, in the
    // mode that executes the instruction (before the CPSR restore switches the bank).
    const bool load_writes_back = load && blk.writeback && !base_in_list;
    bool first = true;
    for (uint32_t j = 0; j < 16; ++j) {
        if (!((blk.reg_list >> j) & 1u)) continue;
        out += I + cyc + " += runtime_mem_cycles(" + a + " & ~3u, 4u, " + (first ? "0u" : "1u") + ");\n";
        first = false;
        if (load && j == 15) {
            out += I + "uint32_t " + pc + " = bus_read_u32(" + a + " & ~3u);\n";
            if (blk.user_bank) {
                const std::string wb = load_writes_back ? "g_cpu.R[" + rn + "] = " + fb + "; " : "";
                out += I + "if (" + kPrivilegedTest + ") { " + wb + "runtime_tick(" + cyc +
                       "); runtime_exception_return(" + pc + " & ~1u); return; }\n";
            }
            out += I + "g_cpu.R[15] = " + pc + " & ~1u;\n";
        } else if (load) {
            if (blk.user_bank && !has_pc)
                out += I + "runtime_write_user_reg(" + dec(j) + "u, bus_read_u32(" + a + " & ~3u));\n";
            else
                out += I + "g_cpu.R[" + dec(j) + "] = bus_read_u32(" + a + " & ~3u);\n";
        } else {
            std::string x;
            const bool lower_in_list = (blk.reg_list & ((1u << j) - 1u)) != 0;
            if (j == 15)
                x = hex_u(pc_value);
            else if (blk.writeback && j == blk.base && lower_in_list)
                x = fb;
            else if (blk.user_bank)
                x = "runtime_read_user_reg(" + dec(j) + "u)";
            else
                x = "g_cpu.R[" + dec(j) + "]";
            out += trace + a + " & ~3u, " + x + ", 4u);\n";
            out += I + "bus_write_u32(" + a + " & ~3u, " + x + ");\n";
        }
        out += I + a + " += 4u;\n";
    }
    if (blk.writeback && !(load && base_in_list)) out += I + "g_cpu.R[" + rn + "] = " + fb + ";\n";
    if (load && has_pc) {
        out += I + "runtime_tick(" + cyc + ");\n";
        if (blk.base == 13) out += I + "if (runtime_call_should_return(g_cpu.R[15])) return;\n";
        out += I + "runtime_dispatch(g_cpu.R[15]);\n";
        out += I + "return;\n";
    }
}

} // namespace armv4t
