// Value tracking during discovery: register facts per instruction, computed targets, literal pointers, table
// loads.
#include <bit>

#include "armv4t/finder/function_finder.h"
#include "armv4t/finder/value_tracker.h"
#include "armv4t/ir_op_class.h"
#include "armv4t/thumb_decoder.h"

namespace tovaquarn {
namespace {

using armv4t::Cond;
using armv4t::Instr;
using armv4t::IrOp;
using armv4t::ShiftType;

constexpr uint8_t kPc = 15;
constexpr uint8_t kLr = 14;

// r15 read as an ordinary operand: address + 8 in ARM, + 4 in Thumb.
uint32_t pc_operand(const Instr& in) {
    return in.addr + (in.thumb ? 4u : 8u);
}
// r15 as the base of a pc-relative load or ADD rd, pc, #imm: word-aligned in Thumb.
uint32_t pc_relative(const Instr& in) {
    return in.thumb ? (in.addr & ~3u) + 4u : in.addr + 8u;
}

// A register operand without any shift.
bool plain_register(const armv4t::Op2& op2) {
    return op2.is_reg && !op2.shift_by_reg && op2.shift == static_cast<uint8_t>(ShiftType::Lsl) &&
           op2.shift_amount == 0;
}
// A register operand shifted left by an immediate (0 included).
bool lsl_by_immediate(const armv4t::Op2& op2) {
    return op2.is_reg && !op2.shift_by_reg && op2.shift == static_cast<uint8_t>(ShiftType::Lsl);
}
// A word load with an immediate offset and no write-back.
bool is_plain_word_load(const Instr& in) {
    return in.op == IrOp::Ldr && !in.mem.reg_offset && !in.mem.writeback;
}
// The effective address of an immediate-offset transfer from `base_value`.
uint32_t immediate_address(const Instr& in, uint32_t base_value) {
    if (!in.mem.pre_index) return base_value;
    return in.mem.up ? base_value + in.mem.offset_imm : base_value - in.mem.offset_imm;
}
// The signed immediate offset of a pre-indexed transfer (0 when post-indexed).
uint32_t immediate_offset(const Instr& in) {
    if (!in.mem.pre_index) return 0;
    return in.mem.up ? in.mem.offset_imm : 0u - in.mem.offset_imm;
}
// Combines a data-processing operation into r15; false for operations that give no target.
bool combine(IrOp op, uint32_t rn, uint32_t operand, uint32_t& out) {
    switch (op) {
    case IrOp::And:
        out = rn & operand;
        return true;
    case IrOp::Eor:
        out = rn ^ operand;
        return true;
    case IrOp::Sub:
        out = rn - operand;
        return true;
    case IrOp::Rsb:
        out = operand - rn;
        return true;
    case IrOp::Add:
        out = rn + operand;
        return true;
    case IrOp::Orr:
        out = rn | operand;
        return true;
    case IrOp::Bic:
        out = rn & ~operand;
        return true;
    case IrOp::Mov:
        out = operand;
        return true;
    case IrOp::Mvn:
        out = ~operand;
        return true;
    default:
        return false;
    }
}
// Word at a possibly unaligned address as the core loads it: the aligned word rotated right by 8 x (address
// mod 4).
uint32_t rotate_loaded(uint32_t aligned_word, uint32_t address) {
    return std::rotr(aligned_word, static_cast<int>(8 * (address & 3)));
}
// Offset of the lowest transferred word of a block transfer from the base, and the base's change.
void block_layout(const armv4t::BlockOperand& block, uint32_t count, uint32_t& lowest, uint32_t& delta) {
    if (block.up) {
        lowest = block.pre_index ? 4u : 0u;
        delta = 4 * count;
    } else {
        lowest = block.pre_index ? 0u - 4 * count : 0u - 4 * (count - 1);
        delta = 0u - 4 * count;
    }
}

} // namespace

void FunctionFinder::track_instruction(Function& fn, ValueTracker& vt, const Instr& in) {
    auto& regs = vt.regs;
    const CpuMode own = fn.mode;
    const uint32_t width = instruction_width(own);
    auto mode_of = [&](uint32_t value) { return (value & 1) ? CpuMode::Thumb : own; };
    auto value_of = [&](uint8_t r, uint32_t& out) {
        if (r == kPc) {
            out = pc_operand(in);
            return true;
        }
        if (r > 15 || !regs[r].known) return false;
        out = regs[r].value;
        return true;
    };
    auto points_into_image = [&](uint32_t v) {
        uint32_t x = 0;
        return map_addr_to_source(v, x);
    };
    // Word at `address` as loaded, or false when it is not readable.
    auto load_word = [&](uint32_t address, uint32_t& out) {
        const uint32_t aligned = address & ~3u;
        if (!can_read_at(aligned, 4)) return false;
        out = rotate_loaded(read_u32(aligned), address);
        return true;
    };

    // --- computed targets of indirect transfers (state before this instruction) ---
    if (in.is_branch && in.is_indirect) {
        if (in.op == IrOp::Bx) {
            if (in.rm == kPc) {
                note_target(fn, pc_operand(in), CpuMode::Arm); // bit 0 of r15 is clear: ARM
            } else if (in.rm <= 15 && regs[in.rm].known) {
                const uint32_t v = regs[in.rm].value;
                note_target(fn, v, (v & 1) ? CpuMode::Thumb : CpuMode::Arm);
            }
            if (in.rm != kLr && regs[kLr].known) note_target(fn, regs[kLr].value, mode_of(regs[kLr].value));
        } else if (is_data_processing(in.op) && in.rd == kPc) {
            uint32_t operand = 0;
            bool have_operand = false;
            if (!in.op2.is_reg) {
                operand = in.op2.imm;
                have_operand = true;
            } else if (plain_register(in.op2)) {
                have_operand = value_of(in.op2.rm, operand);
            }
            if (have_operand) {
                if (in.op == IrOp::Mov || in.op == IrOp::Mvn) {
                    uint32_t t = 0;
                    combine(in.op, 0, operand, t);
                    note_target(fn, t, in.op2.is_reg ? own : mode_of(t));
                } else {
                    uint32_t rn = 0;
                    uint32_t t = 0;
                    if (value_of(in.rn, rn) && combine(in.op, rn, operand, t))
                        note_target(fn, t, in.rn == kPc ? own : mode_of(t));
                }
            }
        } else if (in.op == IrOp::Ldr && !in.mem.reg_offset && in.rd == kPc && in.mem.base <= 15) {
            const uint8_t base = in.mem.base;
            uint32_t word = 0;
            bool have = false;
            if (base == kPc) {
                have = load_word(immediate_address(in, pc_relative(in)), word);
            } else if (regs[base].known) {
                have = load_word(immediate_address(in, regs[base].value), word);
            }
            if (!have && base != kPc) {
                uint8_t key_base = 0;
                uint32_t key_offset = 0;
                vt.resolve(base, immediate_offset(in), key_base, key_offset);
                if (const auto* slot = vt.find_slot(key_base, key_offset)) {
                    word = slot->value;
                    have = true;
                }
            }
            if (have) note_target(fn, word, mode_of(word));
        } else if (in.op == IrOp::Ldm && in.block.load && (in.block.reg_list & 0x8000u) &&
                   in.block.base < 15) {
            const uint32_t count = static_cast<uint32_t>(std::popcount(in.block.reg_list));
            uint32_t lowest = 0;
            uint32_t delta = 0;
            block_layout(in.block, count, lowest, delta);
            uint8_t key_base = 0;
            uint32_t key_offset = 0;
            vt.resolve(in.block.base, lowest + 4 * (count - 1), key_base, key_offset);
            if (const auto* slot = vt.find_slot(key_base, key_offset)) note_target(fn, slot->value, own);
        }
    }

    // --- jump-table dispatch through a pending table load ---
    if (jump_tables_enabled) {
        const auto& pending = vt.table_load;
        if (pending.active) {
            bool dispatch = false;
            bool bx_style = false;
            if (in.op == IrOp::Bx && in.rm == pending.reg) {
                dispatch = bx_style = true;
            } else if (in.writes_pc && is_data_processing(in.op) && plain_register(in.op2) &&
                       in.op2.rm == pending.reg) {
                dispatch = true;
            } else if (in.is_call) {
                // A call to a stub that is BX r (the call-through-register helpers).
                auto stub_is_bx = [&](uint32_t stub) {
                    if (!can_read_at(stub, 2)) return false;
                    const Instr s = armv4t::ThumbDecoder::decode(read_u16(stub), stub);
                    return s.op == IrOp::Bx && s.rm == pending.reg;
                };
                if (in.op == IrOp::BlHi) {
                    uint32_t combined = 0;
                    bool have_combined = false;
                    if (can_read_at(in.addr + 2, 2)) {
                        const Instr lo = armv4t::ThumbDecoder::decode(read_u16(in.addr + 2), in.addr + 2);
                        if (lo.op == IrOp::BlLo) {
                            combined = (in.target + lo.imm) & ~1u;
                            have_combined = true;
                        }
                    }
                    dispatch = stub_is_bx(in.target) || (have_combined && stub_is_bx(combined));
                } else if (in.op == IrOp::Bl) {
                    dispatch = stub_is_bx(in.target);
                }
                bx_style = dispatch;
            }
            if (dispatch) {
                ++jt_candidates;
                const auto load = pending;
                vt.table_load.active = false;
                try_jump_table(fn, load.base, load.entry_size, in.addr, bx_style,
                               load.bounded ? load.want : 0);
            }
        }
        // LDR pc, [pc, rm, LSL #2]: the table follows the dispatch, bounded by a CMP rm, #n just before an
        // LDRLS.
        if (in.op == IrOp::Ldr && in.rd == kPc && in.mem.base == kPc && in.mem.reg_offset &&
            in.mem.pre_index && in.mem.up && !in.mem.writeback &&
            in.mem.offset_shift == static_cast<uint8_t>(ShiftType::Lsl) && in.mem.offset_amount == 2) {
            uint32_t want = 0;
            const auto& cmp = vt.compare;
            if (cmp.active && cmp.addr + width == in.addr && cmp.reg == in.mem.offset_rm) {
                if (in.cond == Cond::LS && cmp.imm != 0xFFFFFFFFu) want = cmp.imm + 1;
                if (in.cond == Cond::CC) want = cmp.imm;
            }
            ++jt_candidates;
            try_jump_table(fn, pc_operand(in), 4, in.addr, false, want);
        }
    }

    // --- bounds from a compare right before a conditional direct branch ---
    if (vt.compare.active && vt.compare.addr + width == in.addr && in.op == IrOp::B && in.cond != Cond::AL &&
        in.is_branch && !in.is_indirect) {
        const auto cmp = vt.compare;
        bool have_max = false;
        uint32_t max = 0;
        if (in.cond == Cond::HI || in.cond == Cond::LS) {
            max = cmp.imm;
            have_max = true;
        } else if ((in.cond == Cond::CS || in.cond == Cond::CC) && cmp.imm != 0) {
            max = cmp.imm - 1;
            have_max = true;
        }
        if (have_max && cmp.reg <= 15) {
            if (in.cond == Cond::HI || in.cond == Cond::CS) {
                regs[cmp.reg].bounded = true;
                regs[cmp.reg].max = max;
            } else if (in.target != 0) {
                seed_bounds[in.target] = SeedBound{cmp.reg, max};
            }
        }
    }
    vt.compare.active = false;

    // --- a load from a table (judged on the state before this instruction) ---
    ValueTracker::PendingTableLoad new_load{};
    if (jump_tables_enabled && in.op == IrOp::Ldr && in.rd != kPc && in.mem.base < 15) {
        const uint8_t base = in.mem.base;
        if (in.mem.reg_offset && in.mem.pre_index && in.mem.up && !in.mem.writeback &&
            in.mem.offset_rm < 15 && in.mem.offset_shift == static_cast<uint8_t>(ShiftType::Lsl)) {
            const uint8_t rm = in.mem.offset_rm;
            uint32_t base_value = 0;
            uint32_t index_value = 0;
            const bool base_known = value_of(base, base_value) && points_into_image(base_value);
            const bool index_known = value_of(rm, index_value) && points_into_image(index_value);
            if (in.mem.offset_amount == 2 && base_known) {
                // LDR rd, [rn, rm, LSL #2]
                new_load = {true, in.rd, base_value, 4, regs[rm].bounded, regs[rm].max + 1};
            } else if (in.mem.offset_amount == 0 && base_known && regs[rm].has_index &&
                       regs[rm].index_shift == 2) {
                // LDR rd, [rn, rm] with rm = index << 2 (the Thumb form, which has no shifted offset)
                new_load = {true, in.rd, base_value, 4, regs[rm].index_bounded, regs[rm].index_max + 1};
            } else if (in.mem.offset_amount == 0 && index_known && regs[base].has_index &&
                       regs[base].index_shift == 2) {
                new_load = {true, in.rd, index_value, 4, regs[base].index_bounded, regs[base].index_max + 1};
            }
        } else if (!in.mem.reg_offset && regs[base].has_table && regs[base].table_scale == 4) {
            // LDR rd, [rn, #imm] with rn = table base + index x 4
            new_load = {true,
                        in.rd,
                        immediate_address(in, regs[base].table_base),
                        4,
                        regs[base].table_bounded,
                        regs[base].table_max + 1};
        }
        // A bound of 0xFFFFFFFF says nothing: the count would wrap to 0.
        if (new_load.active && new_load.bounded && new_load.want == 0) new_load.bounded = false;
    }

    // --- register facts ---
    const uint8_t rd = in.rd;
    ValueTracker::Register result{}; // the new facts of rd when a rule sets them
    bool covered = false;            // a rule below describes the instruction
    bool sets_known = false, sets_copy = false, sets_index = false, sets_table = false;
    bool writes_rd = false; // the instruction writes its rd register

    if (is_alu_write(in.op)) writes_rd = true;
    if (is_single_load(in.op) || in.op == IrOp::Mul || in.op == IrOp::Mla || in.op == IrOp::Mrs ||
        in.op == IrOp::Swp || in.op == IrOp::Swpb || in.op == IrOp::Umull || in.op == IrOp::Umlal ||
        in.op == IrOp::Smull || in.op == IrOp::Smlal)
        writes_rd = true;

    if (in.op == IrOp::Mov && !in.op2.is_reg) {
        covered = sets_known = true;
        result.known = true;
        result.value = in.op2.imm;
    } else if (in.op == IrOp::Mov && plain_register(in.op2)) {
        covered = true;
        const uint8_t rm = in.op2.rm;
        if (rm == kPc) {
            // The core reads r15 here as address + 4 (Thumb) or + 8 (ARM), without alignment.
            result.known = sets_known = true;
            result.value = pc_operand(in);
        } else if (regs[rm].known) {
            result.known = sets_known = true;
            result.value = regs[rm].value;
        }
        if (rm != kPc) {
            sets_copy = true;
            result.has_copy = true;
            result.copy_source = regs[rm].has_copy ? regs[rm].copy_source : rm;
            result.copy_offset = regs[rm].has_copy ? regs[rm].copy_offset : 0;
            if (result.copy_source == rd) sets_copy = result.has_copy = false; // MOV r, r: no self relation
            if (regs[rm].has_index) {
                sets_index = true;
                result.has_index = true;
                result.index_shift = regs[rm].index_shift;
                result.index_bounded = regs[rm].index_bounded;
                result.index_max = regs[rm].index_max;
                result.index_register = regs[rm].index_register;
            }
            if (regs[rm].has_table) {
                sets_table = true;
                result.has_table = true;
                result.table_base = regs[rm].table_base;
                result.table_scale = regs[rm].table_scale;
                result.table_bounded = regs[rm].table_bounded;
                result.table_max = regs[rm].table_max;
            }
        }
    } else if (in.op == IrOp::Mov && lsl_by_immediate(in.op2)) {
        covered = sets_index = true;
        const uint8_t rm = in.op2.rm;
        result.has_index = true;
        result.index_shift = in.op2.shift_amount;
        result.index_register = rm;
        result.index_bounded = rm <= 15 && regs[rm].bounded;
        result.index_max = rm <= 15 ? regs[rm].max : 0;
    } else if ((in.op == IrOp::Add || in.op == IrOp::Sub) && !in.op2.is_reg) {
        covered = true;
        uint32_t rn = 0;
        const bool have = in.rn == kPc ? (rn = pc_relative(in), true) : value_of(in.rn, rn);
        if (have) {
            result.known = sets_known = true;
            result.value = in.op == IrOp::Add ? rn + in.op2.imm : rn - in.op2.imm;
        }
    } else if (in.op == IrOp::Add && lsl_by_immediate(in.op2)) {
        const uint8_t rm = in.op2.rm;
        uint32_t rn_value = 0;
        const bool rn_known = in.rn != kPc && value_of(in.rn, rn_value) && points_into_image(rn_value);
        uint32_t rm_value = 0;
        const bool rm_known = rm != kPc && value_of(rm, rm_value) && points_into_image(rm_value);
        const bool plain = in.op2.shift_amount == 0;
        if (plain && rn_known && rm <= 15 && regs[rm].has_index) {
            covered = sets_table = true;
            result.has_table = true;
            result.table_base = rn_value;
            result.table_scale = 1u << regs[rm].index_shift;
            result.table_bounded = regs[rm].index_bounded;
            result.table_max = regs[rm].index_max;
        } else if (plain && rm_known && in.rn <= 15 && regs[in.rn].has_index) {
            covered = sets_table = true;
            result.has_table = true;
            result.table_base = rm_value;
            result.table_scale = 1u << regs[in.rn].index_shift;
            result.table_bounded = regs[in.rn].index_bounded;
            result.table_max = regs[in.rn].index_max;
        } else if (rn_known && rm <= 15) {
            covered = sets_table = true;
            result.has_table = true;
            result.table_base = rn_value;
            result.table_scale = 1u << in.op2.shift_amount;
            result.table_bounded = regs[rm].bounded;
            result.table_max = regs[rm].max;
        }
    } else if (is_plain_word_load(in) &&
               (in.mem.base == kPc || (in.mem.base <= 15 && regs[in.mem.base].known))) {
        covered = true;
        const uint32_t base_value = in.mem.base == kPc ? pc_relative(in) : regs[in.mem.base].value;
        const uint32_t address = immediate_address(in, base_value);
        uint32_t word = 0;
        if (load_word(address, word)) {
            result.known = sets_known = true;
            result.value = word;
            if (in.mem.base == kPc) {
                if (harvest_literal_pointers) {
                    ++literal_loads;
                    uint32_t candidate = 0;
                    CpuMode mode = CpuMode::Arm;
                    bool have = true;
                    if (word & 1) {
                        candidate = word & ~1u;
                        mode = CpuMode::Thumb;
                    } else if ((word & 3) == 0) {
                        candidate = word;
                    } else {
                        have = false;
                    }
                    uint32_t x = 0;
                    if (have && in_image(candidate) && !addr_in_data_range(candidate) &&
                        map_addr_to_source(candidate, x) && decodes_cleanly(candidate, mode, 6) &&
                        (is_thumb(mode) || is_arm_func_prologue(candidate))) {
                        FunctionSeed seed;
                        seed.addr = candidate;
                        seed.mode = mode;
                        seed.speculative = true;
                        literal_seeds.push_back(std::move(seed));
                        ++literal_code_pointers;
                    }
                }
                harvest_aot_pointer_table(word);
            }
        }
    } else if (in.op == IrOp::Str && !in.mem.reg_offset && !in.mem.writeback && in.mem.base < 15 &&
               (in.rd == kPc || regs[in.rd].known)) {
        covered = true;
        const uint32_t value = in.rd == kPc ? in.addr + (in.thumb ? 4u : 12u) : regs[in.rd].value;
        uint8_t key_base = 0;
        uint32_t key_offset = 0;
        vt.resolve(in.mem.base, immediate_offset(in), key_base, key_offset);
        vt.store(key_base, key_offset, value);
    } else if (in.op == IrOp::Stm && in.block.base < 15) {
        covered = true;
        const auto& block = in.block;
        const uint32_t count = static_cast<uint32_t>(std::popcount(block.reg_list));
        if (block.writeback) {
            if (regs[block.base].has_copy) {
                vt.clear_slots();
            } else {
                vt.drop_slots_of(block.base);
            }
        }
        if (count != 0 && !(block.writeback && regs[block.base].has_copy)) {
            uint32_t lowest = 0;
            uint32_t delta = 0;
            block_layout(block, count, lowest, delta);
            const uint32_t shift =
                block.writeback ? delta : 0u; // offsets relative to the base after the transfer
            uint32_t slot_index = 0;
            for (uint8_t r = 0; r < 16; ++r) {
                if (!(block.reg_list & (1u << r))) continue;
                uint8_t key_base = 0;
                uint32_t key_offset = 0;
                vt.resolve(block.base, lowest + 4 * slot_index - shift, key_base, key_offset);
                if (r == kPc)
                    vt.store(key_base, key_offset, in.addr + (in.thumb ? 4u : 12u));
                else if (regs[r].known)
                    vt.store(key_base, key_offset, regs[r].value);
                else
                    vt.drop_slot(key_base, key_offset);
                ++slot_index;
            }
        }
        if (block.writeback) {
            regs[block.base].known = false; // the base moved; its stores stay keyed by it
            regs[block.base].has_copy = false;
        }
    } else if (in.op == IrOp::Cmp && !in.op2.is_reg && in.rn <= 15) {
        covered = true;
        vt.compare = {true, in.addr, in.rn, in.op2.imm};
    }

    if (is_single_store(in.op) && !(covered && in.op == IrOp::Str)) vt.clear_slots();
    if (is_compare(in.op)) {
        regs[rd].known = false;
        regs[rd].has_copy = false;
        vt.drop_slots_of(rd);
    }

    // A written register first forgets what it held, then takes what the rule found.
    if (writes_rd || !covered) vt.forget_value(rd);
    if (!in.is_branch) regs[rd].bounded = false;
    if (!sets_index) regs[rd].has_index = false;
    if (!sets_table) regs[rd].has_table = false;
    if (sets_known) {
        regs[rd].known = true;
        regs[rd].value = result.value;
    }
    if (sets_copy) {
        regs[rd].has_copy = true;
        regs[rd].copy_source = result.copy_source;
        regs[rd].copy_offset = result.copy_offset;
    }
    if (sets_index) {
        regs[rd].has_index = true;
        regs[rd].index_shift = result.index_shift;
        regs[rd].index_bounded = result.index_bounded;
        regs[rd].index_max = result.index_max;
        regs[rd].index_register = result.index_register;
    }
    if (sets_table) {
        regs[rd].has_table = true;
        regs[rd].table_base = result.table_base;
        regs[rd].table_scale = result.table_scale;
        regs[rd].table_bounded = result.table_bounded;
        regs[rd].table_max = result.table_max;
    }

    // Other registers the instruction writes.
    if (in.op == IrOp::Umull || in.op == IrOp::Umlal || in.op == IrOp::Smull || in.op == IrOp::Smlal)
        vt.forget_all(in.rn);
    if (in.op == IrOp::Ldm) {
        for (uint8_t r = 0; r < 16; ++r)
            if (in.block.reg_list & (1u << r)) vt.forget_all(r);
        if (in.block.writeback) vt.forget_all(in.block.base);
    }
    if ((is_single_load(in.op) || is_single_store(in.op)) && in.mem.writeback) vt.forget_all(in.mem.base);
    if (in.is_call) vt.forget_all(kLr); // the call writes the link register

    // --- jump-table loads ---
    if (vt.table_load.active && vt.table_load.reg == rd) vt.table_load.active = false;
    if (new_load.active) vt.table_load = new_load;
}

} // namespace tovaquarn
