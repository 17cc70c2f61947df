// The text form of decoded instructions, condition names, and the multiplier cycle rule; operation names
// and base cycles come from the operation table.
#include "armv4t/ir_format.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "armv4t/ir_op_class.h"

namespace armv4t {

namespace {

constexpr const char* kCondText[16] = {"eq", "ne", "cs", "cc", "mi", "pl", "vs", "vc",
                                       "hi", "ls", "ge", "lt", "gt", "le", "",   "nv"};

constexpr const char* kShiftNames[5] = {"lsl", "lsr", "asr", "ror", "rrx"};

// printf-style append to `out`.
[[gnu::format(printf, 2, 3)]] void append(std::string& out, const char* format, ...) {
    char buffer[64];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length <= 0) return;
    out.append(buffer, std::min(static_cast<size_t>(length), sizeof buffer - 1));
}

// Second operand of data processing: "#0x.." or "rM[,shift [rS|#n]]".
void append_op2(std::string& out, const Op2& op2) {
    if (!op2.is_reg) {
        append(out, "#0x%x", op2.imm);
        return;
    }
    append(out, "r%u", static_cast<unsigned>(op2.rm));
    if (op2.shift == static_cast<uint8_t>(ShiftType::Lsl) && !op2.shift_by_reg && op2.shift_amount == 0)
        return;
    const char* name = op2.shift < 5 ? kShiftNames[op2.shift] : "?";
    append(out, ",%s", name);
    if (op2.shift == static_cast<uint8_t>(ShiftType::Rrx)) return;
    if (op2.shift_by_reg) {
        append(out, " r%u", static_cast<unsigned>(op2.shift_amount));
    } else {
        append(out, " #%u", static_cast<unsigned>(op2.shift_amount));
    }
}

void append_mem(std::string& out, const Instr& instr) {
    const MemOperand& mem = instr.mem;
    append(out, "r%u,[r%u", static_cast<unsigned>(instr.rd), static_cast<unsigned>(mem.base));
    if (!mem.pre_index) out += ']';
    if (mem.reg_offset) {
        append(out, ",%sr%u", mem.up ? "+" : "-", static_cast<unsigned>(mem.offset_rm));
    } else if (mem.offset_imm != 0) {
        append(out, ",#%s0x%x", mem.up ? "" : "-", mem.offset_imm);
    }
    if (mem.pre_index) {
        out += ']';
        if (mem.writeback) out += '!';
    }
}

void append_block(std::string& out, const BlockOperand& block) {
    append(out, "r%u%s%s,{", static_cast<unsigned>(block.base), block.writeback ? "!" : "",
           block.user_bank ? "^" : "");
    bool first = true;
    for (unsigned reg = 0; reg < 16; ++reg) {
        if ((block.reg_list & (1u << reg)) == 0) continue;
        if (!first) out += ',';
        append(out, "r%u", reg);
        first = false;
    }
    out += '}';
}

void append_msr(std::string& out, const Instr& instr) {
    append(out, "%s_", instr.use_spsr ? "spsr" : "cpsr");
    static constexpr char kFieldLetters[4] = {'c', 'x', 's', 'f'};
    for (unsigned field = 0; field < 4; ++field) {
        if ((instr.psr_fields & (1u << field)) != 0) out += kFieldLetters[field];
    }
    out += ',';
    if (instr.op2.is_reg) {
        append(out, "r%u", static_cast<unsigned>(instr.op2.rm));
    } else {
        append(out, "#0x%x", instr.op2.imm);
    }
}

} // namespace

const char* cond_text(Cond cond) {
    const auto index = static_cast<unsigned>(cond);
    return index < 16 ? kCondText[index] : "??";
}

const char* ir_op_name(IrOp op) {
    return ir_op_info(op).name;
}

std::string format_ir(const Instr& instr) {
    std::string out;
    out.reserve(64);
    append(out, "%08x %s %s%s%s ", instr.addr, instr.thumb ? "T" : "A", ir_op_name(instr.op),
           cond_text(instr.cond), instr.set_flags ? "s" : "");
    if (instr.undefined) {
        append(out, "raw=0x%08x", instr.raw);
        return out;
    }
    const auto rd = static_cast<unsigned>(instr.rd);
    const auto rn = static_cast<unsigned>(instr.rn);
    switch (instr.op) {
    case IrOp::And:
    case IrOp::Eor:
    case IrOp::Sub:
    case IrOp::Rsb:
    case IrOp::Add:
    case IrOp::Adc:
    case IrOp::Sbc:
    case IrOp::Rsc:
    case IrOp::Orr:
    case IrOp::Bic:
        append(out, "r%u,r%u,", rd, rn);
        append_op2(out, instr.op2);
        break;
    case IrOp::Tst:
    case IrOp::Teq:
    case IrOp::Cmp:
    case IrOp::Cmn:
        append(out, "r%u,", rn);
        append_op2(out, instr.op2);
        break;
    case IrOp::Mov:
    case IrOp::Mvn:
        append(out, "r%u,", rd);
        append_op2(out, instr.op2);
        break;
    case IrOp::B:
    case IrOp::Bl:
    case IrOp::BlHi:
        append(out, "0x%08x", instr.target);
        break;
    case IrOp::BlLo: // the target is only known at run time
        append(out, "0x%08x", 0u);
        break;
    case IrOp::Bx:
    case IrOp::Blx:
        append(out, "r%u", static_cast<unsigned>(instr.rm));
        break;
    case IrOp::Ldr:
    case IrOp::Str:
    case IrOp::Ldrb:
    case IrOp::Strb:
    case IrOp::Ldrh:
    case IrOp::Strh:
    case IrOp::Ldrsb:
    case IrOp::Ldrsh:
        append_mem(out, instr);
        break;
    case IrOp::Ldm:
    case IrOp::Stm:
        append_block(out, instr.block);
        break;
    case IrOp::Mul:
        append(out, "r%u,r%u,r%u", rd, static_cast<unsigned>(instr.rm), static_cast<unsigned>(instr.rs));
        break;
    case IrOp::Mla:
        append(out, "r%u,r%u,r%u,r%u", rd, static_cast<unsigned>(instr.rm), static_cast<unsigned>(instr.rs),
               rn);
        break;
    case IrOp::Swi:
        append(out, "#0x%x", instr.imm);
        break;
    case IrOp::Mrs:
        append(out, "r%u,%s", rd, instr.use_spsr ? "spsr" : "cpsr");
        break;
    case IrOp::Msr:
        append_msr(out, instr);
        break;
    default: // Und without the flag, swaps and long multiplies show their raw word
        append(out, "raw=0x%08x", instr.raw);
        break;
    }
    return out;
}

uint32_t instr_cycle_base(IrOp op) {
    return ir_op_info(op).base_cycles;
}

uint32_t mul_wait_cycles(uint32_t multiplier, bool signed_form, uint32_t base) {
    uint32_t steps = 4;
    if (signed_form) {
        // Early termination when the remaining upper bits are all zeros or all ones.
        for (uint32_t k = 1; k <= 3; ++k) {
            const uint32_t upper = static_cast<uint32_t>(static_cast<int32_t>(multiplier) >> (8 * k));
            if (upper == 0 || upper == 0xFFFFFFFFu) {
                steps = k;
                break;
            }
        }
    } else if (multiplier < 0x100u) {
        steps = 1;
    } else if (multiplier < 0x10000u) {
        steps = 2;
    } else if (multiplier < 0x1000000u) {
        steps = 3;
    }
    return base + steps;
}

} // namespace armv4t
