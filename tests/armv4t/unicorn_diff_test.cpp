// Differential tests: decoder + interpreter against the Unicorn emulator library (TI925T, an ARMv4T
// core), on random ARM/Thumb instruction streams and on compiled guest programs. Registers, flags and
// memory are compared after every instruction.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "armv4t/arm_decoder.h"
#include "armv4t/interpreter.h"
#include "armv4t/ir_format.h"
#include "armv4t/thumb_decoder.h"
#include "armv4t/unicorn_cpu.h" // tests/armv4t
#include "support/guest_program.h"

namespace {

using namespace armv4t;
using tovaquarn::test::RamBus;
using tovaquarn::test::UnicornCpu;

constexpr uint32_t kCodeBase = 0x08000000; // random streams: instructions are written here
constexpr uint32_t kCodeSize = 0x1000;
constexpr uint32_t kDataBase = 0x03000000; // random streams: every data access must land here
constexpr uint32_t kDataSize = 0x8000;

bool is_valid_mode(uint32_t mode) {
    switch (mode) {
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13:
    case 0x17:
    case 0x1B:
    case 0x1F:
        return true;
    default:
        return false;
    }
}
bool user_or_system(const CPUState& s) {
    return (s.cpsr & 0x1Fu) == 0x10 || (s.cpsr & 0x1Fu) == 0x1F;
}
bool is_load(IrOp op) {
    return op == IrOp::Ldr || op == IrOp::Ldrb || op == IrOp::Ldrh || op == IrOp::Ldrsb || op == IrOp::Ldrsh;
}
bool is_single(IrOp op) {
    return op >= IrOp::Ldr && op <= IrOp::Ldrsh;
}
bool is_dp(IrOp op) {
    return op >= IrOp::And && op <= IrOp::Mvn;
}
bool is_long_mul(IrOp op) {
    return op >= IrOp::Umull && op <= IrOp::Smlal;
}

// Where this interpreter deliberately differs from the library: the ARMv4T (ARM7TDMI) behaviour the
// design asks for, or architecturally UNPREDICTABLE forms where the two models pick different outcomes.
// Random streams never execute an instruction matching a row; guest programs must match none.
struct Divergence {
    const char* what;
    const char* reason;
    std::function<bool(const Instr&, const CPUState&)> matches;
};

uint32_t single_address(const Instr& in, const CPUState& s) {
    uint32_t base = in.mem.base == 15 ? (in.thumb ? (in.addr + 4) & ~3u : in.addr + 8) : s.R[in.mem.base];
    if (!in.mem.pre_index) return base;
    uint32_t offset = in.mem.offset_imm;
    if (in.mem.reg_offset) {
        // The shifted register offset, evaluated the simple way (the candidates are filtered further by
        // probing).
        const uint32_t v = s.R[in.mem.offset_rm];
        const uint32_t n = in.mem.offset_amount;
        switch (in.mem.offset_shift) {
        case 0:
            offset = v << n;
            break;
        case 1:
            offset = n ? v >> n : 0;
            break;
        case 2:
            offset = static_cast<uint32_t>(static_cast<int32_t>(v) >> (n ? n : 31));
            break;
        case 3:
            offset = n ? (v >> n) | (v << (32 - n)) : v;
            break;
        default:
            offset = (uint32_t{((s.cpsr >> 29) & 1u)} << 31) | (v >> 1);
            break;
        }
    }
    return in.mem.up ? base + offset : base - offset;
}

const std::vector<Divergence>& divergences() {
    static const std::vector<Divergence> table = {
        {"unaligned LDR/LDRH/LDRSH/STR/STRH and SWP",
         "ARM7TDMI rotates or force-aligns; the library accesses unaligned memory",
         [](const Instr& in, const CPUState& s) {
             if (in.op == IrOp::Swp) return (s.R[in.rn] & 3) != 0;
             const uint32_t a = single_address(in, s);
             if (in.op == IrOp::Ldr || in.op == IrOp::Str) return (a & 3) != 0;
             if (in.op == IrOp::Ldrh || in.op == IrOp::Ldrsh || in.op == IrOp::Strh) return (a & 1) != 0;
             return false;
         }},
        {"block transfer from a base that is not word aligned",
         "ARM7TDMI ignores address bits 1-0 of each word; the library accesses unaligned memory",
         [](const Instr& in, const CPUState& s) {
             return (in.op == IrOp::Ldm || in.op == IrOp::Stm) && (s.R[in.block.base] & 3) != 0;
         }},
        {"ARM condition NV",
         "reserved in ARMv4T; this interpreter never executes it, the library treats the word as undefined",
         [](const Instr& in, const CPUState&) { return !in.thumb && in.cond == Cond::NV; }},
        {"data-processing exception return other than MOVS/SUBS pc (ADDS, MVNS, RSBS ... with rd 15)",
         "a library defect: it restores the CPSR only for MOV and SUB; ARM7TDMI restores it for every opcode",
         [](const Instr& in, const CPUState&) {
             return !in.thumb && is_dp(in.op) && in.rd == 15 && in.set_flags && in.op != IrOp::Mov &&
                    in.op != IrOp::Sub && !(in.op >= IrOp::Tst && in.op <= IrOp::Cmn);
         }},
        {"MRS/MSR of the SPSR in user or system mode",
         "UNPREDICTABLE (no SPSR): this interpreter uses slot 0, the library raises undefined",
         [](const Instr& in, const CPUState& s) {
             return (in.op == IrOp::Mrs || in.op == IrOp::Msr) && in.use_spsr && user_or_system(s);
         }},
        {"Thumb conditional branch with condition AL (0xDExx)",
         "decoded as an unconditional B by design; undefined in the library",
         [](const Instr& in, const CPUState&) { return in.thumb && (in.raw & 0xFF00) == 0xDE00; }},
        {"Thumb BX with bit 7 or bits 2-0 set",
         "should-be-zero in ARMv4T (bit 7 is the later BLX): ignored here by design, undefined in the "
         "library",
         [](const Instr& in, const CPUState&) {
             return in.thumb && in.op == IrOp::Bx && (in.raw & 0x87) != 0;
         }},
        {"a lone Thumb BL low half (not right after its high half)",
         "the library runs a BL pair as one instruction and gives a lone low half a different meaning; pairs "
         "are compared whole",
         [](const Instr& in, const CPUState&) { return in.op == IrOp::BlLo; }},
        {"BX to ARM state with address bit 1 set",
         "UNPREDICTABLE in ARMv4T (the ARM target is not word aligned)",
         [](const Instr& in, const CPUState& s) {
             const uint32_t target = Interpreter::read_reg(s, in.rm, in);
             return in.op == IrOp::Bx && (target & 3) == 2;
         }},
        {"MSR of the SPSR writing bits 8-27",
         "reserved in ARMv4T: the library drops them, this interpreter keeps the saved word as written",
         [](const Instr& in, const CPUState& s) {
             if (in.op != IrOp::Msr || !in.use_spsr) return false;
             const uint32_t v = in.op2.is_reg ? s.R[in.op2.rm] : in.op2.imm;
             uint32_t mask = 0;
             for (int i = 0; i < 4; ++i)
                 mask |= (in.psr_fields & (1u << i)) ? 0xFFu << (8 * i) : 0;
             return (v & mask & 0x0FFFFF00u) != 0;
         }},
        {"a Thumb BL pair split over a 1 KiB boundary",
         "the library translates in 1 KiB pages and then runs the halves separately",
         [](const Instr& in, const CPUState&) {
             return in.op == IrOp::BlHi && ((in.addr + 2) & 0x3FF) == 0;
         }},
        {"LDM^ loading r15 with write-back of a banked base register (r8-r14)",
         "this interpreter writes the base back into the restored mode's register (as designed); the library "
         "into the old mode's",
         [](const Instr& in, const CPUState&) {
             return in.op == IrOp::Ldm && in.block.user_bank && (in.block.reg_list & 0x8000) &&
                    in.block.writeback && in.block.base >= 8;
         }},
        {"block transfer with an empty list",
         "ARM7TDMI transfers r15 and moves the base by 64; the library rejects the word",
         [](const Instr& in, const CPUState&) {
             return (in.op == IrOp::Ldm || in.op == IrOp::Stm) && in.block.reg_list == 0;
         }},
        {"MSR changing the T bit or writing a reserved mode",
         "UNPREDICTABLE; the library masks T, this interpreter follows the word",
         [](const Instr& in, const CPUState& s) {
             if (in.op != IrOp::Msr || in.use_spsr) return false;
             const uint32_t v = in.op2.is_reg ? s.R[in.op2.rm] : in.op2.imm;
             if (!(in.psr_fields & 1) || (s.cpsr & 0x1Fu) == 0x10) return false;
             return ((v >> 5) & 1) != armv4t::is_thumb(s) || !is_valid_mode(v & 0x1F);
         }},
        {"ARM word with should-be-zero or should-be-one fields not as the encoding asks (MOV/MVN rn, test "
         "rd, MUL rn, MUL/MLA bit 22, SWP and halfword register bits 11-8, PSR transfer fields)",
         "ARM7TDMI ignores those fields; the library decodes such words as undefined. The decoder keeps the "
         "loose match, so later-architecture words in the PSR-transfer space decode as MSR/MRS",
         [](const Instr& in, const CPUState&) {
             if (in.thumb) return false;
             const uint32_t w = in.raw;
             if (in.op == IrOp::Mov || in.op == IrOp::Mvn) return in.rn != 0;
             if (in.op >= IrOp::Tst && in.op <= IrOp::Cmn) return in.rd != 0 && in.rd != 15; // 15: own row
             if (in.op == IrOp::Mul || in.op == IrOp::Mla)
                 return (in.op == IrOp::Mul && in.rn != 0) || (w & (1u << 22));
             if (in.op == IrOp::Swp || in.op == IrOp::Swpb) return (w & 0xF00) != 0;
             if ((in.op == IrOp::Ldrh || in.op == IrOp::Strh || in.op == IrOp::Ldrsb ||
                  in.op == IrOp::Ldrsh) &&
                 in.mem.reg_offset)
                 return (w & 0xF00) != 0;
             if (in.op == IrOp::Mrs) return (w & 0x000F0FFF) != 0x000F0000;
             if (in.op == IrOp::Msr) return (w & 0xF000) != 0xF000 || (!(w & (1u << 25)) && (w & 0xFF0) != 0);
             return false;
         }},
        {"ARM test with destination field 15 (TSTP and kin)",
         "ARM7TDMI never writes r15 and goes on at the next instruction: in a privileged mode it copies the "
         "SPSR into the CPSR (mode and bank switch), in user and system mode it sets the flags as the test "
         "does; the library decodes the word as undefined in every mode",
         [](const Instr& in, const CPUState&) {
             return !in.thumb && is_dp(in.op) && in.op >= IrOp::Tst && in.op <= IrOp::Cmn && in.rd == 15;
         }},
        {"STR/STM of r15", "ARM7TDMI stores address + 12; the library stores address + 8",
         [](const Instr& in, const CPUState&) {
             return (in.op == IrOp::Str || in.op == IrOp::Strb || in.op == IrOp::Strh) ? in.rd == 15
                    : in.op == IrOp::Stm ? (in.block.reg_list & 0x8000) != 0
                                         : false;
         }},
        {"r15 as the target of LDRH/LDRSB/LDRSH, a MUL/MRS/SWP operand, a shift-by-register operand, an "
         "offset register or a written-back base",
         "UNPREDICTABLE in ARMv4T",
         [](const Instr& in, const CPUState&) {
             if (in.thumb) return false;
             if (is_dp(in.op) && in.op2.is_reg && in.op2.shift_by_reg)
                 return in.rn == 15 || in.rd == 15 || in.op2.rm == 15 || in.op2.shift_amount == 15;
             if (is_single(in.op)) {
                 if (in.mem.writeback && in.mem.base == 15) return true;
                 if (in.mem.reg_offset && in.mem.offset_rm == 15) return true;
                 return in.rd == 15 && in.op != IrOp::Ldr && in.op != IrOp::Ldrb && in.op != IrOp::Str;
             }
             if (in.op == IrOp::Mul || in.op == IrOp::Mla || is_long_mul(in.op) || in.op == IrOp::Swp ||
                 in.op == IrOp::Swpb)
                 return in.rd == 15 || in.rn == 15 || in.rm == 15 || in.rs == 15;
             if (in.op == IrOp::Mrs) return in.rd == 15;
             if (in.op == IrOp::Msr) return in.op2.is_reg && in.op2.rm == 15;
             if (in.op == IrOp::Ldm || in.op == IrOp::Stm) return in.block.base == 15;
             return false;
         }},
        {"load with write-back into its own base; MUL with rd = rm; long multiply with equal result or rm "
         "registers; SWP with rn equal to rd or rm",
         "UNPREDICTABLE in ARMv4T",
         [](const Instr& in, const CPUState&) {
             if (is_single(in.op) && is_load(in.op)) return in.mem.writeback && in.rd == in.mem.base;
             if (in.op == IrOp::Mul || in.op == IrOp::Mla) return !in.thumb && in.rd == in.rm;
             if (is_long_mul(in.op)) return in.rd == in.rn || in.rd == in.rm || in.rn == in.rm;
             if (in.op == IrOp::Swp || in.op == IrOp::Swpb) return in.rn == in.rd || in.rn == in.rm;
             return false;
         }},
        {"block transfer with the S bit in user or system mode, or with the S bit, write-back and no r15",
         "UNPREDICTABLE in ARMv4T",
         [](const Instr& in, const CPUState& s) {
             if ((in.op != IrOp::Ldm && in.op != IrOp::Stm) || !in.block.user_bank) return false;
             return user_or_system(s) ||
                    (in.block.writeback && !(in.block.load && (in.block.reg_list & 0x8000)));
         }},
        {"STM with write-back whose base is listed but not lowest; LDM with write-back whose base is listed",
         "UNPREDICTABLE in ARMv4T (this interpreter stores the final base and keeps the loaded value)",
         [](const Instr& in, const CPUState&) {
             if ((in.op != IrOp::Ldm && in.op != IrOp::Stm) || !in.block.writeback) return false;
             const uint32_t list = in.block.reg_list, bit = 1u << in.block.base;
             if (!(list & bit)) return false;
             return in.block.load || (list & (bit - 1)) != 0;
         }},
        {"exception return (S to r15) in user or system mode", "UNPREDICTABLE: there is no SPSR",
         [](const Instr& in, const CPUState& s) {
             if (!user_or_system(s)) return false;
             if (is_dp(in.op) && !in.thumb) return in.rd == 15 && in.set_flags;
             return false;
         }},
        {"Thumb BX pc at a halfword-aligned address", "UNPREDICTABLE: the ARM target is not word aligned",
         [](const Instr& in, const CPUState&) {
             return in.thumb && in.op == IrOp::Bx && in.rm == 15 && (in.addr & 2);
         }},
    };
    return table;
}

const Divergence* divergence_of(const Instr& in, const CPUState& s) {
    for (const Divergence& d : divergences()) {
        if (d.matches(in, s)) return &d;
    }
    return nullptr;
}

// Forwards to a RamBus, records every data address and, in probe mode, drops writes.
class WatchBus : public Bus {
  public:
    explicit WatchBus(RamBus& ram) : ram_(ram) {}
    bool probe = false;
    bool out_of_window = false;
    std::vector<std::pair<uint32_t, uint32_t>> writes; // address, width

    uint8_t read8(uint32_t a) override { return check(a, 1), ram_.read8(a); }
    uint16_t read16(uint32_t a) override { return check(a, 2), ram_.read16(a); }
    uint32_t read32(uint32_t a) override { return check(a, 4), ram_.read32(a); }
    void write8(uint32_t a, uint8_t v) override {
        if (note(a, 1)) ram_.write8(a, v);
    }
    void write16(uint32_t a, uint16_t v) override {
        if (note(a, 2)) ram_.write16(a, v);
    }
    void write32(uint32_t a, uint32_t v) override {
        if (note(a, 4)) ram_.write32(a, v);
    }

    std::function<bool(uint32_t)> allowed;

  private:
    void check(uint32_t a, uint32_t w) {
        if (allowed && !(allowed(a) && allowed(a + w - 1))) out_of_window = true;
    }
    bool note(uint32_t a, uint32_t w) {
        check(a, w);
        writes.emplace_back(a, w);
        return !probe;
    }
    RamBus& ram_;
};

std::string describe(const Instr& in) {
    std::ostringstream out;
    out << format_ir(in) << " (raw 0x" << std::hex << in.raw << ")";
    return out.str();
}

// The library keeps its reset-time A bit (CPSR bit 8, a later-architecture bit that ARMv4T reads as 0);
// after an MRS of the CPSR the harness clears it in the library's result before comparing.
void mask_library_cpsr_extras(const Instr& in, const CPUState& before, UnicornCpu& uc) {
    if (in.op == IrOp::Mrs && !in.use_spsr && in.rd != 15 && Interpreter::cond_passes(in.cond, before.cpsr)) {
        const int id = UnicornCpu::reg_id(in.rd);
        uc.set_reg(id, uc.reg(id) & ~0x0FFFFF00u);
    }
}

// Compares registers, status and (optionally) the listed bytes; returns a non-empty text on mismatch.
std::string compare(const CPUState& s, UnicornCpu& uc) {
    std::ostringstream diff;
    for (int r = 0; r < 16; ++r) {
        const uint32_t theirs = uc.reg(UnicornCpu::reg_id(r));
        if (theirs != s.R[r]) diff << " r" << r << " ours=0x" << std::hex << s.R[r] << " theirs=0x" << theirs;
    }
    const uint32_t ours_cpsr = s.cpsr;
    const uint32_t their_cpsr = uc.reg(UC_ARM_REG_CPSR) & 0xF00000FFu;
    if (ours_cpsr != their_cpsr)
        diff << " cpsr ours=0x" << std::hex << ours_cpsr << " theirs=0x" << their_cpsr;
    const int bank = (s.cpsr & 0x1Fu) == 0x11   ? 1
                     : (s.cpsr & 0x1Fu) == 0x12 ? 2
                     : (s.cpsr & 0x1Fu) == 0x13 ? 3
                     : (s.cpsr & 0x1Fu) == 0x17 ? 4
                     : (s.cpsr & 0x1Fu) == 0x1B ? 5
                                           : 0;
    if (bank != 0 && uc.reg(UC_ARM_REG_SPSR) != s.spsr[bank]) {
        diff << " spsr ours=0x" << std::hex << s.spsr[bank] << " theirs=0x" << uc.reg(UC_ARM_REG_SPSR);
    }
    return diff.str();
}

std::string compare_bytes(RamBus& ram, UnicornCpu& uc, uint32_t address, uint32_t size) {
    std::vector<uint8_t> theirs(size);
    uc.read(address, theirs.data(), size);
    const uint8_t* ours = ram.find(address, size);
    if (!ours || std::memcmp(ours, theirs.data(), size) != 0) {
        std::ostringstream diff;
        diff << " memory differs in [0x" << std::hex << address << ", +0x" << size << ")";
        return diff.str();
    }
    return {};
}

// Random streams: one evolving state, each step a fresh random instruction at r15.
class RandomStream {
  public:
    std::set<int> seen; // IrOp values executed
    RandomStream(uint32_t seed, bool thumb, uint32_t mode) : rng_(seed) {
        ram_.add_region(kCodeBase, kCodeSize);
        ram_.add_region(kDataBase, kDataSize);
        uc_.map(kCodeBase, kCodeSize);
        uc_.map(kDataBase, kDataSize);
        std::vector<uint8_t> noise(kDataSize);
        for (uint8_t& b : noise)
            b = static_cast<uint8_t>(rng_());
        ram_.load(kDataBase, noise);
        uc_.write(kDataBase, noise.data(), noise.size());
        armv4t::set_mode(state_, mode);
        armv4t::set_thumb(state_, thumb);
        state_.cpsr |= armv4t::kCpsrN;
        state_.cpsr |= armv4t::kCpsrC;
        for (int bank = 0; bank < 6; ++bank) {
            state_.r13_bank[bank] = pointer();
            state_.r14_bank[bank] = kCodeBase + (rng_() % kCodeSize & ~3u);
            static const uint32_t kSaved[] = {0x1F, 0x10, 0x1F, 0x13, 0x10, 0x1F};
            state_.spsr[bank] = (rng_() & 0xF0000000u) | kSaved[bank] | ((rng_() & 1) ? 0x20 : 0);
        }
        for (int i = 0; i < 5; ++i)
            state_.usr_r8_r12[i] = value(), state_.fiq_r8_r12[i] = value();
        for (int r = 0; r < 15; ++r)
            state_.R[r] = value();
        state_.R[15] = kCodeBase + 0x800;
        uc_.load(state_);
        watch_.allowed = [](uint32_t a) { return a - kDataBase < kDataSize || a - kCodeBase < kCodeSize; };
    }

    // Runs `steps` instructions; returns the first mismatch as text (empty when all agree).
    std::string run(int steps, int& executed) {
        executed = 0;
        for (int i = 0; i < steps; ++i) {
            if (i % 16 == 0) refresh_pointers();
            std::vector<Instr> group;
            if (!pick(group)) continue;
            const Instr& in = group.front();
            for (const Instr& part : group)
                seen.insert(static_cast<int>(part.op));
            const uint32_t pc = state_.R[15];
            for (const Instr& part : group) {
                if (part.thumb) {
                    const uint16_t half = static_cast<uint16_t>(part.raw);
                    ram_.write16(part.addr, half);
                    uc_.write(part.addr, &half, 2);
                } else {
                    ram_.write32(part.addr, part.raw);
                    uc_.write(part.addr, &part.raw, 4);
                }
            }
            watch_.probe = false;
            watch_.writes.clear();
            const CPUState before = state_;
            for (const Instr& part : group)
                Interpreter::step(state_, watch_, part, nullptr);
            const uc_err err = uc_.step(pc, in.thumb);
            mask_library_cpsr_extras(in, before, uc_);
            ++executed;
            std::string diff =
                err == UC_ERR_OK ? compare(state_, uc_) : std::string(" library: ") + uc_strerror(err);
            for (const auto& [a, w] : watch_.writes)
                diff += compare_bytes(ram_, uc_, a & ~3u, 4);
            if (!diff.empty()) {
                std::ostringstream out;
                out << describe(in) << " mode 0x" << std::hex << (before.cpsr & 0x1Fu) << " cpsr 0x"
                    << before.cpsr << ":" << diff;
                return out.str();
            }
            if (state_.R[15] - kCodeBase < 0x40 || state_.R[15] - kCodeBase >= kCodeSize - 0x40) relocate();
        }
        // Every byte of both windows at the end, beyond the words checked after each store.
        return compare_bytes(ram_, uc_, kCodeBase, kCodeSize) +
               compare_bytes(ram_, uc_, kDataBase, kDataSize);
    }

  private:
    uint32_t pointer() { return kDataBase + 0x1000 + (rng_() % (kDataSize - 0x2000)); }
    uint32_t value() {
        switch (rng_() % 4) {
        case 0:
            return pointer() & ~3u;
        case 1:
            return rng_() % 64;
        case 2:
            return rng_() | 0x80000000u;
        default:
            return static_cast<uint32_t>(rng_());
        }
    }
    void refresh_pointers() {
        for (int k = 0; k < 4; ++k) {
            const int r = static_cast<int>(rng_() % 13);
            state_.R[r] = (rng_() & 1) ? pointer() & ~3u : pointer();
            uc_.set_reg(UnicornCpu::reg_id(r), state_.R[r]);
        }
        state_.R[13] = pointer() & ~3u;
        uc_.set_reg(UC_ARM_REG_R13, state_.R[13]);
        // One register (and often r14) pointing into the code window, for BX and BL targets.
        const int r = static_cast<int>(rng_() % 8);
        state_.R[r] = kCodeBase + 0x100 + (rng_() % 0xD00);
        uc_.set_reg(UnicornCpu::reg_id(r), state_.R[r]);
        if (rng_() & 1) {
            state_.R[14] = kCodeBase + 0x100 + (rng_() % 0xD00 & ~1u);
            uc_.set_reg(UC_ARM_REG_R14, state_.R[14]);
        }
    }
    void relocate() {
        state_.R[15] = kCodeBase + 0x100 + (rng_() % 0xC00 & ~3u);
        uc_.set_reg(UC_ARM_REG_R15, state_.R[15]);
    }
    // Draws a word that decodes to a supported instruction outside every divergence row, whose data
    // accesses stay inside the mapped windows and whose outcome is a valid mode.
    // A Thumb BL high half comes with a random low half: the library runs the pair as one instruction.
    bool pick(std::vector<Instr>& group) {
        const uint32_t pc = state_.R[15];
        for (int attempt = 0; attempt < 400; ++attempt) {
            group.clear();
            // Rare encodings come from templates: fixed bits over random ones.
            struct Template {
                uint32_t fixed_mask, fixed_bits;
            };
            static const Template kArmTemplates[] = {
                {0x0FFFFFF0u, 0x012FFF10u}, // BX
                {0x0FB00FF0u, 0x01000090u}, // SWP, SWPB
                {0x0FBF0FFFu, 0x010F0000u}, // MRS
            };
            static const Template kThumbTemplates[] = {
                {0xFF87u, 0x4700u}, // BX
                {0xFFFFu, 0xF000u}, // BL high half, offset 0
                {0xFFFFu, 0xF7FFu}, // BL high half, offset -1
            };
            const bool use_template = rng_() % 6 == 0;
            if (armv4t::is_thumb(state_)) {
                uint16_t half = static_cast<uint16_t>(rng_());
                if (use_template) {
                    const Template& t = kThumbTemplates[rng_() % 3];
                    half = static_cast<uint16_t>((half & ~t.fixed_mask) | t.fixed_bits);
                }
                group.push_back(ThumbDecoder::decode(half, pc));
                if (group[0].op == IrOp::BlHi) {
                    group.push_back(
                        ThumbDecoder::decode(static_cast<uint16_t>(0xF800 | (rng_() & 0x7FF)), pc + 2));
                }
            } else {
                uint32_t word = static_cast<uint32_t>(rng_());
                if (use_template) {
                    const Template& t = kArmTemplates[rng_() % 3];
                    word = (word & ~t.fixed_mask) | t.fixed_bits;
                }
                if (rng_() % 4 != 0) word = (word & 0x0FFFFFFFu) | 0xE0000000u; // mostly unconditional
                if ((word & 0x0E000000u) == 0x0A000000u) {
                    word = (word & 0xFF000000u) | ((rng_() % 0x300 - 0x180) & 0x00FFFFFFu); // branch near
                }
                group.push_back(ArmDecoder::decode(word, pc));
            }
            CPUState probe_state = state_;
            bool usable = true;
            watch_.probe = true;
            watch_.out_of_window = false;
            watch_.writes.clear();
            for (const Instr& in : group) {
                const bool paired_low = &in != &group.front();
                if (in.undefined || in.op == IrOp::Swi || in.op == IrOp::Und ||
                    (!paired_low && divergence_of(in, probe_state))) {
                    usable = false;
                    break;
                }
                const StepResult result = Interpreter::step(probe_state, watch_, in, nullptr);
                if (result >= StepResult::SoftwareInterrupt) usable = false;
            }
            if (!usable || watch_.out_of_window || !is_valid_mode((probe_state.cpsr & 0x1Fu))) continue;
            // The library fetches at the new r15: keep it inside the code window.
            if (probe_state.R[15] - kCodeBase >= kCodeSize - 8) continue;
            return true;
        }
        return false;
    }

    std::mt19937 rng_;
    RamBus ram_;
    WatchBus watch_{ram_};
    UnicornCpu uc_;
    CPUState state_{};
};

struct StreamCase {
    uint32_t seed;
    bool thumb;
    uint32_t mode;
};

TEST(UnicornDiff, random_arm_and_thumb_streams_match) {
    // Fixed seeds; a wider sweep (80 seeds of 20,000 steps) passed when the table was last changed.
    const StreamCase cases[] = {{1, false, 0x1F}, {2, false, 0x13}, {3, false, 0x12}, {4, false, 0x10},
                                {5, false, 0x11}, {6, false, 0x17}, {7, false, 0x1B}, {8, true, 0x1F},
                                {9, true, 0x13},  {10, true, 0x10}, {11, true, 0x12}, {12, true, 0x11}};
    std::set<int> seen;
    for (const StreamCase& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        RandomStream stream(c.seed, c.thumb, c.mode);
        int executed = 0;
        const std::string diff = stream.run(4000, executed);
        EXPECT_EQ(diff, "");
        EXPECT_GT(executed, 3500);
        seen.insert(stream.seen.begin(), stream.seen.end());
    }
    // Every operation the decoders produce, except SWI (it ends a program), took part.
    for (int op = static_cast<int>(IrOp::And); op < kIrOpCount; ++op) {
        if (op == static_cast<int>(IrOp::Swi) || op == static_cast<int>(IrOp::Blx)) continue;
        EXPECT_TRUE(seen.count(op)) << "never executed: " << ir_op_name(static_cast<IrOp>(op));
    }
}

TEST(UnicornDiff, divergence_table_rows_have_reasons) {
    for (const Divergence& d : divergences()) {
        EXPECT_GT(std::strlen(d.reason), 10u) << d.what;
    }
}

// Runs a compiled guest program in both engines in lockstep.
std::string run_guest_in_lockstep(const std::string& name, uint64_t max_steps, uint64_t& steps,
                                  int& resynced) {
    resynced = 0;
    tovaquarn::test::GuestImage image;
    std::string error;
    if (!tovaquarn::test::load_guest_image(name, image, error)) return error;
    tovaquarn::test::GuestMachine machine(image);
    UnicornCpu uc;
    for (const RamBus::Region& r : machine.bus().regions()) {
        uc.map(r.base, static_cast<uint32_t>(r.bytes.size()));
        uc.write(r.base, r.bytes.data(), r.bytes.size());
    }
    CPUState& s = machine.state();
    uc.load(s);
    WatchBus watch(machine.bus());
    for (steps = 0; steps < max_steps; ++steps) {
        const Instr in = tovaquarn::test::fetch_decode(machine.bus(), s.R[15], armv4t::is_thumb(s));
        const CPUState before = s;
        watch.writes.clear();
        const StepResult result = Interpreter::step(s, watch, in, nullptr);
        if (result == StepResult::SoftwareInterrupt) {
            std::string diff; // the whole memory at the end
            for (const RamBus::Region& r : machine.bus().regions())
                diff += compare_bytes(machine.bus(), uc, r.base, static_cast<uint32_t>(r.bytes.size()));
            return diff;
        }
        if (result != StepResult::Normal && result != StepResult::PcWritten &&
            result != StepResult::ExceptionReturn)
            return describe(in) + ": interpreter stopped";
        if (divergence_of(in, before)) {
            // A deliberate difference: carry this interpreter's outcome over into the library.
            ++resynced;
            uc.load(s);
            for (const auto& [a, w] : watch.writes)
                uc.write(a & ~3u, machine.bus().find(a & ~3u, 4), 4);
            continue;
        }
        if (in.op == IrOp::BlHi) {
            // The library runs both halves of a Thumb BL as one instruction.
            const Instr low = tovaquarn::test::fetch_decode(machine.bus(), s.R[15], armv4t::is_thumb(s));
            if (low.op == IrOp::BlLo) Interpreter::step(s, watch, low, nullptr), ++steps;
        }
        const uc_err err = uc.step(before.R[15], armv4t::is_thumb(before));
        mask_library_cpsr_extras(in, before, uc);
        std::string diff = err == UC_ERR_OK ? compare(s, uc) : std::string(" library: ") + uc_strerror(err);
        for (const auto& [a, w] : watch.writes)
            diff += compare_bytes(machine.bus(), uc, a & ~3u, 4);
        if (!diff.empty()) return describe(in) + ":" + diff;
    }
    return "did not finish";
}

TEST(UnicornDiff, compiled_guest_programs_match) {
    for (const char* name : {"asm_edges", "demo", "workload_thumb", "workload_arm"}) {
        SCOPED_TRACE(name);
        uint64_t steps = 0;
        int resynced = 0;
        EXPECT_EQ(run_guest_in_lockstep(name, 2'000'000, steps, resynced), "");
        EXPECT_GT(steps, 100u);
        // Only the hand-written program reaches divergence rows (its unaligned loads, on purpose).
        if (std::string(name) != "asm_edges") {
            EXPECT_EQ(resynced, 0);
        }
    }
}

} // namespace

// The tests with destination field 15 (TST, TEQ, CMP, CMN; register and immediate operand) in every mode,
// in lockstep: wherever the library's result differs from this interpreter's (which follows the console's
// CPU), the divergence table must list the case; where the table lists a case, the library must differ.
TEST(UnicornDiff, tests_with_destination_15_are_listed_exactly_where_the_library_differs) {
    const uint32_t words[8] = {0xE111F002, 0xE131F002, 0xE151F002, 0xE171F002,
                               0xE311F001, 0xE331F001, 0xE351F001, 0xE371F001};
    const uint32_t modes[7] = {0x10, 0x1F, 0x11, 0x12, 0x13, 0x17, 0x1B};
    for (uint32_t word : words) {
        for (uint32_t mode : modes) {
            SCOPED_TRACE(::testing::Message() << "word 0x" << std::hex << word << " mode 0x" << mode);
            RamBus ram;
            ram.add_region(kCodeBase, kCodeSize);
            const uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                                      static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
            ram.write32(kCodeBase, word);
            CPUState s{};
            s.cpsr = (0x200000C0u | mode);
            s.R[1] = 0x80000000;
            s.R[2] = 0x80000000;
            s.R[8] = 0x8888;
            s.R[13] = 0x1313;
            s.R[14] = 0x1414;
            s.usr_r8_r12[0] = 0x0808;
            s.r13_bank[0] = 0x0D0D;
            s.r14_bank[0] = 0x0E0E;
            for (int bank = 1; bank < 6; ++bank)
                s.spsr[bank] = 0x900000DF;
            s.R[15] = kCodeBase;
            UnicornCpu uc;
            uc.map(kCodeBase, kCodeSize);
            uc.write(kCodeBase, bytes, 4);
            uc.load(s);
            const Instr in = ArmDecoder::decode(word, kCodeBase);
            const Divergence* row = divergence_of(in, s);
            const bool listed = row != nullptr;
            if (listed) {
                EXPECT_NE(std::strstr(row->what, "destination field 15"), nullptr) << row->what;
            }
            ASSERT_EQ(Interpreter::step(s, ram, in, nullptr), StepResult::Normal);
            const uc_err err = uc.step(kCodeBase, false);
            const std::string diff = err == UC_ERR_OK ? compare(s, uc) : std::string(" ") + uc_strerror(err);
            // The table of the cases: the CPU's result (this interpreter) and the library's.
            std::printf(
                "  0x%08X mode 0x%02X: CPU cpsr 0x%08X r8 0x%04X r13 0x%04X r15 0x%08X | library:%s\n", word,
                mode, s.cpsr, s.R[8], s.R[13], s.R[15], diff.empty() ? " agrees" : diff.c_str());
            EXPECT_EQ(listed, !diff.empty()) << diff;
        }
    }
}
