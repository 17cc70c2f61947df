// Emission of single loads and stores (address, wait states, ARM7TDMI unaligned rules, write-back,
// loads into r15 as jumps, the write trace) and of the two swaps.
#include "armv4t/codegen/arm_codegen.h"
#include "armv4t/codegen/codegen_text.h"
#include "armv4t/ir_op_class.h"

namespace armv4t {
namespace {

uint32_t access_width(IrOp op) {
    switch (op) {
    case IrOp::Ldr:
    case IrOp::Str:
        return 4;
    case IrOp::Ldrh:
    case IrOp::Strh:
    case IrOp::Ldrsh:
        return 2;
    default:
        return 1;
    }
}

// The register-offset line by shift type and amount (immediate shifts only).
std::string offset_line(const std::string& off, const std::string& m, uint8_t shift, uint32_t n) {
    const auto kind = static_cast<ShiftType>(shift);
    if (kind == ShiftType::Rrx || (kind == ShiftType::Ror && n == 0))
        return off + " = (" + m + " >> 1) | (cpsr_c() << 31);\n";
    switch (kind) {
    case ShiftType::Lsl:
        return n > 0 ? off + " = " + m + " << " + dec(n) + ";\n" : off + " = " + m + ";\n";
    case ShiftType::Lsr:
        return n > 0 ? off + " = " + m + " >> " + dec(n) + ";\n" : off + " = 0u;\n";
    case ShiftType::Asr:
        return n > 0 ? off + " = (uint32_t)((int32_t)" + m + " >> " + dec(n) + ");\n"
                     : off + " = (" + m + " & 0x80000000u) ? 0xFFFFFFFFu : 0u;\n";
    default:
        return off + " = (" + m + " >> " + dec(n) + ") | (" + m + " << " + dec(32 - n) + ");\n";
    }
}

} // namespace

bool emit_memory(std::string& out, const Instr& in, const std::string& I) {
    if (in.op < IrOp::Ldr || in.op > IrOp::Ldrsh) return false;
    const MemOperand& m = in.mem;
    const uint32_t a = in.addr;
    const std::string A = hex_u(a);
    const std::string base = temp_name("_base", a), off = temp_name("_off", a), ea = temp_name("_ea", a);
    const std::string post = temp_name("_post", a), v = temp_name("_v", a);
    const char* sign = m.up ? " + " : " - ";
    out += I + "uint32_t " + base + " = " + read_reg_expr(in, m.base) +
           (in.thumb && m.base == 15 ? " & ~3u" : "") + ";\n";
    out += I + "uint32_t " + off + ";\n";
    if (!m.reg_offset) {
        out += I + off + " = " + hex_u(m.offset_imm) + ";\n";
    } else {
        const std::string morm = temp_name("_morm", a);
        out += I + "uint32_t " + morm + " = " + read_reg_expr(in, m.offset_rm) + ";\n";
        out += I + offset_line(off, morm, m.offset_shift, m.offset_amount);
    }
    out += I + "uint32_t " + ea + " = " + (m.pre_index ? base + sign + off : base) + ";\n";
    out += I + "uint32_t " + post + " = " + base + sign + off + ";\n";
    const uint32_t width = access_width(in.op);
    out += I + cyc_var_for(a) + " += runtime_mem_cycles(" + ea + ", " + dec(width) + "u, 0u);\n";
    const bool writes_back = m.writeback || !m.pre_index;
    const std::string new_base = m.pre_index ? ea : post;
    const bool load = is_single_load(in.op);
    if (load) {
        out += I + "uint32_t " + v + ";\n";
        switch (in.op) {
        case IrOp::Ldr:
            out += I + "{ uint32_t _w = bus_read_u32(" + ea + " & ~3u); uint32_t _rot = (" + ea +
                   " & 3u) * 8u; " + v + " = (_rot == 0u) ? _w : ((_w >> _rot) | (_w << (32u - _rot))); }\n";
            break;
        case IrOp::Ldrb:
            out += I + v + " = bus_read_u8(" + ea + ");\n";
            break;
        case IrOp::Ldrh:
            out += I + "{ uint32_t _h = bus_read_u16(" + ea + " & ~1u); if (" + ea + " & 1u) " + v +
                   " = ((_h >> 8) | (_h << 24)); else " + v + " = _h; }\n";
            break;
        case IrOp::Ldrsb:
            out += I + v + " = (uint32_t)(int32_t)(int8_t)bus_read_u8(" + ea + ");\n";
            break;
        default:
            out +=
                I + "if (" + ea + " & 1u) " + v + " = (uint32_t)(int32_t)(int8_t)bus_read_u8(" + ea + ");\n";
            out += I + "else " + v + " = (uint32_t)(int32_t)(int16_t)bus_read_u16(" + ea + ");\n";
            break;
        }
        if (writes_back)
            out += I + "if (" + dec(m.base) + "u != " + dec(in.rd) + "u) g_cpu.R[" + dec(m.base) +
                   "] = " + new_base + ";\n";
        if (in.rd != 15) {
            out += I + "g_cpu.R[" + dec(in.rd) + "] = " + v + ";\n";
        } else {
            out += I + "g_cpu.R[15] = " + v + " & ~1u;\n";
            out += I + "runtime_tick(" + cyc_var_for(a) + ");\n";
            out += I + "runtime_dispatch(" + v + " & ~1u);\n";
            out += I + "return;\n";
        }
        return true;
    }
    const std::string S = in.rd == 15 ? hex_u(a + 12) : "g_cpu.R[" + dec(in.rd) + "]";
    const std::string trace =
        I + "if (runtime_trace_enabled()) runtime_trace_event(RUNTIME_TRACE_MEM_WRITE, " + A + ", ";
    if (in.op == IrOp::Strb) {
        out += trace + ea + ", (uint32_t)(" + S + " & 0xFFu), 1u);\n";
        out += I + "bus_write_u8(" + ea + ", (uint8_t)(" + S + " & 0xFFu));\n";
    } else if (in.op == IrOp::Strh) {
        out += trace + ea + " & ~1u, (uint32_t)(" + S + " & 0xFFFFu), 2u);\n";
        out += I + "bus_write_u16(" + ea + " & ~1u, (uint16_t)(" + S + " & 0xFFFFu));\n";
    } else {
        out += trace + ea + " & ~3u, " + S + ", 4u);\n";
        out += I + "bus_write_u32(" + ea + " & ~3u, " + S + ");\n";
    }
    if (writes_back) out += I + "g_cpu.R[" + dec(m.base) + "] = " + new_base + ";\n";
    return true;
}

bool emit_swap(std::string& out, const Instr& in, const std::string& I) {
    if (in.op != IrOp::Swp && in.op != IrOp::Swpb) return false;
    const uint32_t addr = in.addr;
    const std::string a = temp_name("_a", addr), o = temp_name("_o", addr);
    const std::string rm = "g_cpu.R[" + dec(in.rm) + "]";
    const std::string trace =
        I + "if (runtime_trace_enabled()) runtime_trace_event(RUNTIME_TRACE_MEM_WRITE, " + hex_u(addr) + ", ";
    out += I + "uint32_t " + a + " = g_cpu.R[" + dec(in.rn) + "];\n";
    if (in.op == IrOp::Swp) {
        out += I + "uint32_t " + o + " = bus_read_u32(" + a + " & ~3u);\n";
        out += I + "{ uint32_t _rot = (" + a + " & 3u) * 8u; if (_rot) " + o + " = (" + o + " >> _rot) | (" +
               o + " << (32u - _rot)); }\n";
        out += trace + a + " & ~3u, " + rm + ", 4u);\n";
        out += I + "bus_write_u32(" + a + " & ~3u, " + rm + ");\n";
    } else {
        out += I + "uint8_t " + o + " = bus_read_u8(" + a + ");\n";
        out += trace + a + ", (uint32_t)(" + rm + " & 0xFFu), 1u);\n";
        out += I + "bus_write_u8(" + a + ", (uint8_t)(" + rm + " & 0xFFu));\n";
    }
    out += I + "g_cpu.R[" + dec(in.rd) + "] = " + o + ";\n";
    return true;
}

} // namespace armv4t
