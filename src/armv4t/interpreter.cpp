// The reference interpreter's execution of each operation of the instruction record.
#include "armv4t/interpreter.h"

#include <array>
#include <bit>
#include <type_traits>

#include "armv4t/ir_format.h"
#include "armv4t/ir_op_class.h"

namespace armv4t {

namespace {

bool user_or_system(const CPUState& s) {
    return is_user_or_system(cpu_mode(s));
}

uint32_t ror32(uint32_t value, uint32_t amount) {
    return std::rotr(value, static_cast<int>(amount & 31));
}

// A new status word; the core keeps no bits 8-27.
void set_cpsr_word(CPUState& s, uint32_t word) {
    s.cpsr = word & kCpsrDefinedBits;
}

// CPSR = SPSR of the current bank, with the bank switch; nothing in user or system mode.
void restore_cpsr_from_spsr(CPUState& s) {
    if (user_or_system(s)) return;
    const uint32_t old_mode = cpu_mode(s);
    const uint32_t saved = s.spsr[bank_index(old_mode)];
    switch_bank(s, old_mode, saved & 0x1F);
    set_cpsr_word(s, saved);
}

// r15 is aligned for the restored instruction set: an ARM7TDMI ignores the low address bits on fetch,
// and an unaligned r15 would make every later fetch of this model unaligned.
void exception_return(CPUState& s, uint32_t new_pc) {
    restore_cpsr_from_spsr(s);
    s.R[15] = new_pc & (is_thumb(s) ? ~1u : ~3u);
}

// The carry flag as 0 or 1.
inline uint32_t carry_flag(const CPUState& s) {
    return (s.cpsr >> 29) & 1;
}

// r15 as the first operand of data processing.
uint32_t read_dp_rn(const CPUState& s, const Instr& in) {
    if (in.rn != 15) return s.R[in.rn];
    if (!in.thumb) return in.addr + (in.op2.is_reg && in.op2.shift_by_reg ? 12 : 8);
    const bool arithmetic = in.op >= IrOp::Sub && in.op <= IrOp::Rsc;
    const bool compare = in.op == IrOp::Cmp || in.op == IrOp::Cmn;
    if (!in.op2.is_reg && (arithmetic || compare)) return (in.addr + 4) & ~3u;
    return in.addr + 4;
}

inline Shifted eval_op2(const CPUState& s, const Instr& in) {
    const Op2& op2 = in.op2;
    const uint32_t carry = carry_flag(s);
    if (!op2.is_reg) return {op2.imm, op2.imm_carry == kImmCarryUnchanged ? carry : op2.imm_carry & 1};
    uint32_t value = s.R[op2.rm];
    if (op2.rm == 15) value = in.addr + (in.thumb ? 4 : (op2.shift_by_reg ? 12 : 8));
    if (!op2.shift_by_reg && op2.shift_amount == 0 && op2.shift == static_cast<uint8_t>(ShiftType::Lsl)) {
        return {value, carry}; // a plain register operand
    }
    uint32_t amount = op2.shift_amount;
    if (op2.shift_by_reg) {
        const uint32_t amount_reg = op2.shift_amount & 15;
        amount = (amount_reg == 15 ? in.addr + (in.thumb ? 8 : 12) : s.R[amount_reg]) & 0xFF;
    }
    if (op2.shift_by_reg) return shift_by_register(value, op2.shift, amount, carry);
    return shift_by_immediate(value, op2.shift, amount, carry);
}

uint32_t pc_mask(const Instr& in) {
    return in.thumb ? ~1u : ~3u;
}

// Sets N and Z from `result`, keeping every other bit.
void set_nz(CPUState& s, uint32_t result) {
    s.cpsr = (s.cpsr & ~(kCpsrN | kCpsrZ)) | (result & kCpsrN) | (result == 0 ? kCpsrZ : 0);
}

// Per-step bookkeeping shared by the operation handlers.
struct Outcome {
    uint32_t extra_cycles = 0;
    bool pc_written = false;
    bool restored = false;
};

// Data processing, instantiated per operation so each one compiles to straight-line code.
template <IrOp OP> void data_processing(CPUState& s, Bus&, const Instr& in, Outcome& out) {
    constexpr bool kTest = is_compare(OP);
    constexpr bool kArithmetic = (OP >= IrOp::Sub && OP <= IrOp::Rsc) || OP == IrOp::Cmp || OP == IrOp::Cmn;
    const Shifted op2 = eval_op2(s, in);
    uint32_t rn = 0;
    if constexpr (OP != IrOp::Mov && OP != IrOp::Mvn) rn = read_dp_rn(s, in);
    uint32_t result = 0;
    uint32_t carry = op2.carry;
    uint32_t overflow = (s.cpsr >> 28) & 1;
    if constexpr (kArithmetic) {
        uint32_t a = rn, b = op2.value, carry_in = 0;
        if constexpr (OP == IrOp::Sub || OP == IrOp::Cmp) b = ~op2.value, carry_in = 1;
        if constexpr (OP == IrOp::Rsb) a = op2.value, b = ~rn, carry_in = 1;
        if constexpr (OP == IrOp::Adc) carry_in = carry_flag(s);
        if constexpr (OP == IrOp::Sbc) b = ~op2.value, carry_in = carry_flag(s);
        if constexpr (OP == IrOp::Rsc) a = op2.value, b = ~rn, carry_in = carry_flag(s);
        const uint64_t sum = uint64_t{a} + b + carry_in;
        result = static_cast<uint32_t>(sum);
        carry = static_cast<uint32_t>(sum >> 32);
        overflow = ((a ^ result) & (b ^ result)) >> 31;
    } else if constexpr (OP == IrOp::And || OP == IrOp::Tst) {
        result = rn & op2.value;
    } else if constexpr (OP == IrOp::Eor || OP == IrOp::Teq) {
        result = rn ^ op2.value;
    } else if constexpr (OP == IrOp::Orr) {
        result = rn | op2.value;
    } else if constexpr (OP == IrOp::Bic) {
        result = rn & ~op2.value;
    } else if constexpr (OP == IrOp::Mov) {
        result = op2.value;
    } else {
        static_assert(OP == IrOp::Mvn);
        result = ~op2.value;
    }
    auto write_flags = [&] {
        s.cpsr = (s.cpsr & ~(kCpsrN | kCpsrZ | kCpsrC | kCpsrV)) | (result & kCpsrN) | (result == 0 ? kCpsrZ : 0) |
                 (carry << 29) | (overflow << 28);
    };
    if (in.rd != 15 || (kTest && in.thumb)) [[likely]] {
        // A Thumb compare with r15 as first operand only carries 15 in rd by the operand mapping.
        if (in.set_flags) write_flags();
        if constexpr (!kTest) s.R[in.rd] = result;
        return;
    }
    if constexpr (kTest) {
        // An ARM test with destination field 15 never writes r15 and execution goes on at the next
        // instruction. In a privileged mode the CPU copies the SPSR into the CPSR (flags, mode and bank
        // switch included, as an exception return without the jump); in user or system mode, which
        // have no SPSR, the test only sets the flags.
        if (in.set_flags) {
            write_flags();
            restore_cpsr_from_spsr(s);
        }
        return;
    } else {
        out.pc_written = true;
        if (in.set_flags && !user_or_system(s)) {
            exception_return(s, result);
            out.restored = true;
            return;
        }
        if (in.set_flags) write_flags();
        s.R[15] = result & pc_mask(in);
    }
}

// Base write-back; a write-back into r15 (an unpredictable encoding) counts as a PC write.
void write_back(CPUState& s, const Instr& in, uint8_t base, uint32_t value, Outcome& out) {
    if (base != 15) {
        s.R[base] = value;
        return;
    }
    s.R[15] = value & pc_mask(in);
    out.pc_written = true;
}

// Single loads and stores, instantiated per operation.
template <IrOp OP> void single_transfer(CPUState& s, Bus& bus, const Instr& in, Outcome& out) {
    constexpr bool kLoad = is_single_load(OP);
    constexpr uint8_t kWidth = (OP == IrOp::Ldr || OP == IrOp::Str)                          ? 4
                               : (OP == IrOp::Ldrh || OP == IrOp::Strh || OP == IrOp::Ldrsh) ? 2
                                                                                             : 1;
    const MemOperand& m = in.mem;
    uint32_t base = s.R[m.base];
    if (m.base == 15) base = in.thumb ? (in.addr + 4) & ~3u : in.addr + 8;
    uint32_t offset = m.offset_imm;
    if (m.reg_offset) {
        offset = shift_by_immediate(s.R[m.offset_rm], m.offset_shift, m.offset_amount, carry_flag(s)).value;
    }
    const uint32_t moved = m.up ? base + offset : base - offset;
    const uint32_t address = m.pre_index ? moved : base;
    out.extra_cycles = bus.access_cycles(address, kWidth, false);

    uint32_t value = 0;
    if constexpr (!kLoad) {
        const uint32_t stored = in.rd == 15 ? in.addr + 12 : s.R[in.rd];
        if constexpr (OP == IrOp::Str)
            bus.write32(address & ~3u, stored);
        else if constexpr (OP == IrOp::Strh)
            bus.write16(address & ~1u, static_cast<uint16_t>(stored));
        else
            bus.write8(address, static_cast<uint8_t>(stored));
    } else if constexpr (OP == IrOp::Ldr) {
        value = ror32(bus.read32(address & ~3u), 8 * (address & 3));
    } else if constexpr (OP == IrOp::Ldrb) {
        value = bus.read8(address);
    } else if constexpr (OP == IrOp::Ldrsb) {
        value = static_cast<uint32_t>(static_cast<int8_t>(bus.read8(address)));
    } else if constexpr (OP == IrOp::Ldrh) {
        value = ror32(bus.read16(address & ~1u), 8 * (address & 1));
    } else {
        value = (address & 1) ? static_cast<uint32_t>(static_cast<int8_t>(bus.read8(address)))
                              : static_cast<uint32_t>(static_cast<int16_t>(bus.read16(address)));
    }
    if (m.writeback && !(kLoad && in.rd == m.base)) write_back(s, in, m.base, moved, out);
    if constexpr (kLoad) {
        if (in.rd == 15) {
            s.R[15] = value & pc_mask(in);
            out.pc_written = true;
        } else {
            s.R[in.rd] = value;
        }
    }
}

// Register `reg` of the user bank (block transfers with the S bit).
uint32_t& user_reg(CPUState& s, unsigned reg) {
    if ((reg == 13 || reg == 14) && !user_or_system(s)) return reg == 13 ? s.r13_bank[0] : s.r14_bank[0];
    if (reg >= 8 && reg <= 12 && cpu_mode(s) == kModeFiq) return s.usr_r8_r12[reg - 8];
    return s.R[reg];
}

// Loads r15 from a block transfer: a CPSR restore with the S bit outside user and system mode. The
// value is aligned for the instruction set it runs in (ARM: bits 1-0 cleared), as the core ignores them.
void block_load_pc(CPUState& s, const Instr& in, uint32_t value, Outcome& out) {
    out.pc_written = true;
    if (in.block.user_bank && !user_or_system(s)) {
        exception_return(s, value & ~1u); // aligned there for the restored instruction set
        out.restored = true;
    } else {
        s.R[15] = value & pc_mask(in);
    }
}

// Number of registers in a 16-bit list (a plain bit count: the default target has no count instruction).
uint32_t register_count(uint32_t list) {
    list = list - ((list >> 1) & 0x5555u);
    list = (list & 0x3333u) + ((list >> 2) & 0x3333u);
    list = (list + (list >> 4)) & 0x0F0Fu;
    return (list + (list >> 8)) & 0x1Fu;
}

template <IrOp OP> void block_transfer(CPUState& s, Bus& bus, const Instr& in, Outcome& out) {
    const BlockOperand& b = in.block;
    const uint32_t base = s.R[b.base];
    const uint32_t list = b.reg_list;
    const bool load = in.op == IrOp::Ldm;
    const uint32_t n = list == 0 ? 16 : register_count(list);
    uint32_t address =
        b.up ? (b.pre_index ? base + 4 : base) : (b.pre_index ? base - 4 * n : base - 4 * n + 4);
    const uint32_t final_base = b.up ? base + 4 * n : base - 4 * n;

    if (list == 0) {
        out.extra_cycles = bus.access_cycles(address, 4, false);
        if (!load) {
            bus.write32(address & ~3u, stm_pc_store_value(s, in));
            if (b.writeback) write_back(s, in, b.base, final_base, out);
            return;
        }
        const uint32_t value = bus.read32(address & ~3u);
        if (b.writeback && b.base != 15) s.R[b.base] = final_base;
        block_load_pc(s, in, value, out);
        return;
    }

    const bool user = b.user_bank && !(load && (list & 0x8000));
    bool sequential = false;
    uint32_t extra = 0;
    if (load) {
        // Every read comes before the first register write: the register file may be the guest's
        // live record, which device work run by an I/O read (frame hooks) can observe.
        uint32_t values[16];
        for (uint32_t bits = list & 0x7FFF; bits != 0; bits &= bits - 1) {
            const unsigned reg = static_cast<unsigned>(std::countr_zero(bits));
            extra += bus.access_cycles(address, 4, sequential);
            sequential = true;
            values[reg] = bus.read32(address & ~3u);
            address += 4;
        }
        uint32_t pc_value = 0;
        if (list & 0x8000) {
            extra += bus.access_cycles(address, 4, sequential);
            pc_value = bus.read32(address & ~3u);
        }
        for (uint32_t bits = list & 0x7FFF; bits != 0; bits &= bits - 1) {
            const unsigned reg = static_cast<unsigned>(std::countr_zero(bits));
            (user ? user_reg(s, reg) : s.R[reg]) = values[reg];
        }
        // The base is written back before r15 is loaded: with the S bit, loading r15 restores the
        // CPSR and switches banks, and the write-back belongs to the mode that ran the instruction
        // (otherwise an exception handler's `ldmfd sp!, {..., pc}^` would leave its stack unpopped
        // and move the interrupted mode's stack pointer instead).
        if (b.writeback && !(list & (1u << b.base))) write_back(s, in, b.base, final_base, out);
        if (list & 0x8000) block_load_pc(s, in, pc_value, out);
    } else {
        const uint32_t lowest = static_cast<uint32_t>(std::countr_zero(list));
        for (uint32_t bits = list; bits != 0; bits &= bits - 1) {
            const unsigned reg = static_cast<unsigned>(std::countr_zero(bits));
            extra += bus.access_cycles(address, 4, sequential);
            sequential = true;
            uint32_t value;
            if (reg == 15)
                value = stm_pc_store_value(s, in);
            else if (b.writeback && reg == b.base && reg != lowest)
                value = final_base;
            else
                value = user ? user_reg(s, reg) : s.R[reg];
            bus.write32(address & ~3u, value);
            address += 4;
        }
        if (b.writeback) write_back(s, in, b.base, final_base, out);
    }
    out.extra_cycles = extra;
}

template <IrOp OP> void multiply(CPUState& s, Bus&, const Instr& in, Outcome& out) {
    const uint32_t rm = s.R[in.rm];
    const uint32_t rs = s.R[in.rs];
    switch (in.op) {
    case IrOp::Mul:
    case IrOp::Mla: {
        const bool accumulate = in.op == IrOp::Mla;
        const uint32_t result = rm * rs + (accumulate ? s.R[in.rn] : 0);
        const uint32_t multiplier = in.op == IrOp::Mul && in.thumb ? rm : rs;
        out.extra_cycles = mul_wait_cycles(multiplier, true, accumulate ? 1 : 0);
        s.R[in.rd] = result;
        if (in.set_flags) set_nz(s, result);
        return;
    }
    default:
        break;
    }
    const bool is_signed = in.op == IrOp::Smull || in.op == IrOp::Smlal;
    const bool accumulate = in.op == IrOp::Umlal || in.op == IrOp::Smlal;
    uint64_t product =
        is_signed ? static_cast<uint64_t>(int64_t{static_cast<int32_t>(rm)} * static_cast<int32_t>(rs))
                  : uint64_t{rm} * rs;
    if (accumulate) product += (uint64_t{s.R[in.rd]} << 32) | s.R[in.rn];
    out.extra_cycles = mul_wait_cycles(rs, is_signed, accumulate ? 2 : 1);
    s.R[in.rn] = static_cast<uint32_t>(product);
    s.R[in.rd] = static_cast<uint32_t>(product >> 32);
    if (in.set_flags) {
        s.cpsr = (s.cpsr & ~(kCpsrN | kCpsrZ)) | (static_cast<uint32_t>(product >> 32) & kCpsrN) |
                 (product == 0 ? kCpsrZ : 0);
    }
}

template <IrOp OP> void status_transfer(CPUState& s, Bus&, const Instr& in, Outcome&) {
    const int bank = bank_index(cpu_mode(s));
    if (in.op == IrOp::Mrs) {
        s.R[in.rd] = in.use_spsr ? s.spsr[bank] : s.cpsr & kCpsrDefinedBits;
        return;
    }
    const uint32_t value = in.op2.is_reg ? s.R[in.op2.rm] : in.op2.imm;
    uint32_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        if (in.psr_fields & (1u << i)) mask |= 0xFFu << (8 * i);
    }
    if (in.use_spsr) {
        s.spsr[bank] = (value & mask) | (s.spsr[bank] & ~mask);
        return;
    }
    const uint32_t old_mode = cpu_mode(s);
    if (old_mode == kModeUser) mask &= 0xFF000000u;
    const uint32_t word = (value & mask) | (s.cpsr & ~mask);
    const uint32_t new_mode = word & kCpsrModeMask;
    if (bank_index(old_mode) != bank_index(new_mode)) switch_bank(s, old_mode, new_mode);
    set_cpsr_word(s, word);
}

StepResult not_implemented_result(uint32_t* cycles) {
    if (cycles) *cycles = 1;
    return StepResult::NotImplemented;
}

using Handler = StepResult (*)(CPUState&, Bus&, const Instr&, uint32_t*);

// Handlers of the operations the interpreter does not run (UND without the undefined flag, BLX).
template <IrOp OP> StepResult not_implemented(CPUState&, Bus&, const Instr&, uint32_t* cycles) {
    return not_implemented_result(cycles);
}

// SWI: the caller enters the exception.
template <IrOp OP> StepResult software_interrupt(CPUState&, Bus&, const Instr&, uint32_t* cycles) {
    if (cycles) *cycles = ir_op_info(OP).base_cycles;
    return StepResult::SoftwareInterrupt;
}

// Branches: B, BL, BX and the two Thumb BL halves.
template <IrOp OP> void branch(CPUState& s, Bus&, const Instr& in, Outcome& out) {
    if constexpr (OP == IrOp::BlHi) {
        s.R[14] = in.target;
        return;
    } else {
        out.pc_written = true;
        if constexpr (OP == IrOp::B) {
            s.R[15] = in.target;
        } else if constexpr (OP == IrOp::Bl) {
            s.R[14] = in.addr + (in.thumb ? 2 : 4);
            s.R[15] = in.target;
        } else if constexpr (OP == IrOp::Bx) {
            const uint32_t value = in.rm == 15 ? in.addr + (in.thumb ? 4 : 8) : s.R[in.rm];
            set_thumb(s, (value & 1) != 0);
            s.R[15] = value & ~1u;
        } else {
            static_assert(OP == IrOp::BlLo);
            const uint32_t target = (s.R[14] + in.imm) & ~1u;
            s.R[14] = (in.addr + 2) | 1;
            s.R[15] = target;
        }
    }
}

template <IrOp OP> void swap(CPUState& s, Bus& bus, const Instr& in, Outcome&) {
    const uint32_t a = s.R[in.rn];
    if constexpr (OP == IrOp::Swp) {
        const uint32_t old = ror32(bus.read32(a & ~3u), 8 * (a & 3));
        bus.write32(a & ~3u, s.R[in.rm]);
        s.R[in.rd] = old;
    } else {
        const uint32_t old = bus.read8(a);
        bus.write8(a, static_cast<uint8_t>(s.R[in.rm]));
        s.R[in.rd] = old;
    }
}

// The body of an operation: does its work and records in `out` what `execute` needs to finish the step.
using Body = void (*)(CPUState&, Bus&, const Instr&, Outcome&);

// Runs operation OP's body and finishes the step (r15, cycles, outcome). Each operation has its own
// function so the dispatch in `step` is one indexed jump and simple operations carry no large frame.
template <IrOp OP, Body kBody> StepResult execute(CPUState& s, Bus& bus, const Instr& in, uint32_t* cycles) {
    constexpr IrOpInfo kInfo = ir_op_info(OP);
    const uint32_t pc = s.R[15];
    Outcome out;
    kBody(s, bus, in, out);
    if (!out.pc_written && s.R[15] != pc) {
        // r15 as the destination of a form that does not name it (MRS, multiplies, swaps: unpredictable
        // encodings) still ends the sequential path, aligned like any other PC write.
        s.R[15] &= pc_mask(in);
        out.pc_written = true;
    }
    if (cycles) {
        uint32_t count = kInfo.base_cycles + out.extra_cycles;
        if (in.op2.is_reg && in.op2.shift_by_reg) count += 1;
        if (out.pc_written) count += kInfo.pc_write_cycles;
        *cycles = count;
    }
    if (out.restored) return StepResult::ExceptionReturn;
    if (out.pc_written) return StepResult::PcWritten;
    s.R[15] += in.thumb ? 2 : 4;
    return StepResult::Normal;
}

// The step function of table entry OP: its handler when that finishes the step itself, else `execute`
// over the handler as the operation's body.
template <IrOp OP, auto kHandler> constexpr Handler step_for() {
    if constexpr (std::is_same_v<decltype(kHandler), Handler>)
        return kHandler;
    else
        return &execute<OP, kHandler>;
}

// One step function per operation, in the order of the operation table.
constexpr std::array<Handler, kIrOpCount> kHandlers = {
#define TOVA_IR_OP(name, text, op_class, base_cycles, pc_write_cycles, handler)                              \
    step_for<IrOp::name, &handler<IrOp::name>>(),
#include "armv4t/ir_ops.inc"
#undef TOVA_IR_OP
};

} // namespace

uint32_t stm_pc_store_value(const CPUState& state, const Instr& instr) {
    return is_thumb(state) ? ((instr.addr + 4) & ~2u) + 4 : instr.addr + 12;
}

bool Interpreter::cond_passes(Cond cond, uint32_t cpsr) {
    return condition_passes(static_cast<uint32_t>(cond), cpsr);
}

uint32_t Interpreter::read_reg(const CPUState& state, uint8_t reg, const Instr& instr) {
    if ((reg & 15) == 15) return instr.addr + (instr.thumb ? 4 : 8);
    return state.R[reg & 15];
}

namespace {

// Exception entry: SPSR of `mode` = CPSR, the bank switch, ARM state, I set, r14 and the vector.
void enter_exception(CPUState& s, uint32_t mode, uint32_t link, uint32_t vector) {
    const uint32_t old = s.cpsr & kCpsrDefinedBits;
    s.spsr[bank_index(mode)] = old;
    switch_bank(s, old & kCpsrModeMask, mode);
    s.R[14] = link;
    s.cpsr = (old & ~(kCpsrT | kCpsrModeMask)) | kCpsrI | mode;
    s.R[15] = vector;
}

} // namespace

void Interpreter::enter_irq(CPUState& s, uint32_t next_pc) {
    enter_exception(s, kModeIrq, next_pc + 4, 0x18);
}

void Interpreter::enter_swi(CPUState& s, uint32_t return_address) {
    enter_exception(s, kModeSupervisor, return_address, 0x08);
}

StepResult Interpreter::step(CPUState& s, Bus& bus, const Instr& in, uint32_t* cycles) {
    if (in.cond != Cond::AL && !condition_passes(static_cast<uint32_t>(in.cond), s.cpsr)) {
        s.R[15] += in.thumb ? 2 : 4;
        if (cycles) *cycles = 1;
        return StepResult::Normal;
    }
    if (in.undefined) {
        if (cycles) *cycles = 1;
        return StepResult::Undefined;
    }
    const auto index = static_cast<uint16_t>(in.op);
    if (index >= kHandlers.size()) return not_implemented_result(cycles);
    return kHandlers[index](s, bus, in, cycles);
}

} // namespace armv4t
