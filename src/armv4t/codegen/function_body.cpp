// The function body emitter: analysis of a guest function (labels, returns through BX, idle loops,
// calls that are jumps) and the body text around the per-instruction blocks; link-register liveness.
#include "armv4t/codegen/function_body.h"

#include <algorithm>
#include <array>
#include <optional>

#include "armv4t/arm_decoder.h"
#include "armv4t/codegen/arm_codegen.h"
#include "armv4t/codegen/codegen_text.h"
#include "armv4t/ir_format.h"
#include "armv4t/ir_op_class.h"
#include "armv4t/thumb_decoder.h"

namespace armv4t {
namespace {

bool in_cartridge(uint32_t a) {
    return a >= 0x08000000u && a <= 0x0DFFFFFFu;
}
bool in_firmware(uint32_t a) {
    return a <= 0x3FFFu;
}

// Decodes the instruction whose bytes lie at image address `source`; nothing when not wholly readable.
std::optional<Instr> decode_at(const uint8_t* image, uint64_t image_size, uint32_t base, int64_t source,
                               uint32_t guest_address, bool thumb) {
    const uint32_t size = thumb ? 2 : 4;
    if (image == nullptr || source < static_cast<int64_t>(base)) return std::nullopt;
    const uint64_t offset = static_cast<uint64_t>(source) - base;
    if (offset + size > image_size) return std::nullopt;
    const uint8_t* p = image + offset;
    if (thumb) return ThumbDecoder::decode(static_cast<uint16_t>(p[0] | p[1] << 8), guest_address);
    const uint32_t word = static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3])
                                                                                     << 24;
    return ArmDecoder::decode(word, guest_address);
}

// The operations that write their rd register (MOV and the compares have their own cases where used).
bool writes_rd(IrOp op) {
    return (is_alu_write(op) && op != IrOp::Mov) || is_single_load(op) || op == IrOp::Mul || op == IrOp::Mla ||
           op == IrOp::Mrs;
}

bool plain_register(const Op2& o) {
    return o.is_reg && !o.shift_by_reg && o.shift == 0 && o.shift_amount == 0;
}
bool reads_r14(const Op2& o) {
    return o.is_reg && (o.rm == 14 || (o.shift_by_reg && o.shift_amount == 14));
}

// The shared state of one liveness walk.
struct LivenessWalk {
    const uint8_t* image;
    uint64_t image_size;
    uint32_t base;
    bool thumb;
    std::unordered_set<uint32_t> visited;
    uint32_t budget = 256;

    bool walk(uint32_t x) {
        const uint32_t size = thumb ? 2 : 4;
        for (;;) {
            if (!visited.insert(x).second) return true;
            if (budget == 0) return false;
            if (!in_cartridge(x) && !in_firmware(x)) return false;
            --budget;
            const std::optional<Instr> decoded = decode_at(image, image_size, base, x, x, thumb);
            if (!decoded || decoded->undefined || decoded->op == IrOp::Und) return false;
            const Instr& in = *decoded;
            const bool al = in.cond == Cond::AL;
            const bool kills = al && in.rd == 14;
            switch (in.op) {
            case IrOp::Bl:
                return al;
            case IrOp::BlHi:
                return true;
            case IrOp::B:
                if (al) {
                    x = in.target;
                    continue;
                }
                if (!walk(in.target)) return false;
                x += size;
                continue;
            default:
                break;
            }
            if (in.writes_pc || in.is_branch) return false;
            switch (in.op) {
            case IrOp::BlLo:
            case IrOp::Swi:
            case IrOp::Msr:
                return false;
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
                if (in.rn == 14 || reads_r14(in.op2)) return false;
                if (kills) return true;
                break;
            case IrOp::Tst:
            case IrOp::Teq:
            case IrOp::Cmp:
            case IrOp::Cmn:
                if (in.rn == 14 || reads_r14(in.op2)) return false;
                break;
            case IrOp::Mov:
            case IrOp::Mvn:
                if (reads_r14(in.op2)) return false;
                if (kills) return true;
                break;
            case IrOp::Ldr:
            case IrOp::Ldrb:
            case IrOp::Ldrh:
            case IrOp::Ldrsb:
            case IrOp::Ldrsh:
                if (in.mem.base == 14 || (in.mem.reg_offset && in.mem.offset_rm == 14)) return false;
                if (kills) return true;
                break;
            case IrOp::Str:
            case IrOp::Strb:
            case IrOp::Strh:
                if (in.rd == 14 || in.mem.base == 14 || (in.mem.reg_offset && in.mem.offset_rm == 14))
                    return false;
                break;
            case IrOp::Ldm:
                if (in.block.user_bank || in.block.base == 14) return false;
                if (al && (in.block.reg_list & (1u << 14))) return true;
                break;
            case IrOp::Stm:
                if (in.block.user_bank || in.block.base == 14 || (in.block.reg_list & (1u << 14)))
                    return false;
                break;
            case IrOp::Swp:
            case IrOp::Swpb:
                if (in.rn == 14 || in.rm == 14) return false;
                if (kills) return true;
                break;
            case IrOp::Mul:
            case IrOp::Mla:
            case IrOp::Umull:
            case IrOp::Umlal:
            case IrOp::Smull:
            case IrOp::Smlal:
                if (in.rd == 14 || in.rn == 14 || in.rs == 14 || in.rm == 14) return false;
                break;
            case IrOp::Mrs:
                if (kills) return true;
                break;
            default:
                return false;
            }
            x += size;
        }
    }
};

// The analysis of one function (see the class of each set in arm_codegen.h).
struct Analysis {
    std::unordered_set<uint32_t> label_targets;
    std::unordered_set<uint32_t> idle_backedges;
    std::unordered_set<uint32_t> return_branches;
    std::unordered_map<uint32_t, uint32_t> link_jumps;
};

struct PreviousInstr {
    bool present = false;
    IrOp op = IrOp::Und;
    BlockOperand block;
    void take(const Instr& in) {
        present = true;
        op = in.op;
        block = in.block;
    }
};

} // namespace

bool link_register_dead_at(const uint8_t* image, uint64_t image_size, uint32_t base, uint32_t address,
                           bool thumb) {
    if (image == nullptr) return false;
    if (!in_cartridge(address) && address > 0x3FFFu) return false;
    LivenessWalk walk{image, image_size, base, thumb, {}, 256};
    return walk.walk(address & ~1u);
}

std::string emit_function_body_str(const tovaquarn::Function& fn, const uint8_t* image, uint64_t image_size,
                                   uint32_t base, const FunctionNameMap& function_names,
                                   const std::unordered_set<uint32_t>* imm_overrides,
                                   const std::unordered_set<uint64_t>* mod_hooks) {
    const bool thumb = tovaquarn::is_thumb(fn.mode);
    const uint32_t size = thumb ? 2 : 4;
    const uint32_t source = fn.source != 0 ? fn.source : fn.entry;
    const bool copied = source != fn.entry;
    // Guest address -> decoded instruction through the function's source displacement.
    auto fetch = [&](uint32_t a) {
        return decode_at(image, image_size, base,
                         static_cast<int64_t>(source) + static_cast<int32_t>(a - fn.entry), a, thumb);
    };

    Analysis an;
    PreviousInstr prev;
    if (source >= static_cast<uint64_t>(base) + size) {
        if (auto before = fetch(fn.entry - size)) prev.take(*before);
    }
    std::array<bool, 16> holds{};
    holds[14] = true;
    int64_t last_barrier = -1;
    auto clear = [&](uint32_t r) {
        if (r <= 15) holds[r] = false;
    };
    // The rule of a BL (ARM, or the bl.lo half) to `target` with return address `ret` at `a`.
    auto link_rule = [&](uint32_t a, uint32_t target, uint32_t ret) {
        if (target != ret && link_register_dead_at(image, image_size, base, target, thumb)) {
            an.link_jumps[a] = target;
            if (fn.entry <= target && target < std::min(a, fn.end)) an.label_targets.insert(target);
        }
    };
    for (uint32_t a = fn.entry; a < fn.end; a += size) {
        const std::optional<Instr> decoded = fetch(a);
        if (!decoded) break;
        const Instr& in = *decoded;
        bool barrier = false;
        switch (in.op) {
        case IrOp::B: {
            const uint32_t t = in.target;
            if (t >= fn.entry && t < fn.end && t < a) {
                an.label_targets.insert(t);
                if (static_cast<int64_t>(t) > last_barrier) an.idle_backedges.insert(a);
            }
            barrier = true;
            break;
        }
        case IrOp::Bl:
            if (!copied) link_rule(a, in.target, a + 4);
            clear(14);
            barrier = true;
            break;
        case IrOp::BlLo:
            if (!copied) {
                const std::optional<Instr> hi = fetch(a - 2);
                if (hi && hi->op == IrOp::BlHi) link_rule(a, (hi->target + in.imm) & ~1u, a + 2);
            }
            clear(14);
            barrier = true;
            break;
        case IrOp::Bx:
            if (prev.present && prev.op == IrOp::Ldm && prev.block.load && prev.block.writeback &&
                prev.block.base == 13 && ((prev.block.reg_list >> in.rm) & 1u))
                an.return_branches.insert(a);
            if (in.rm <= 15 && holds[in.rm]) an.return_branches.insert(a);
            barrier = true;
            break;
        case IrOp::Mov:
            if (plain_register(in.op2) && in.cond == Cond::AL) {
                if (in.rd <= 15) holds[in.rd] = in.op2.rm <= 15 ? holds[in.op2.rm] : false;
            } else {
                clear(in.rd);
            }
            barrier = in.rd == 15;
            break;
        case IrOp::Umull:
        case IrOp::Umlal:
        case IrOp::Smull:
        case IrOp::Smlal:
            clear(in.rd);
            clear(in.rn);
            barrier = in.rd == 15 || in.rn == 15;
            break;
        case IrOp::Swp:
        case IrOp::Swpb:
            clear(in.rd);
            barrier = true;
            break;
        case IrOp::Tst:
        case IrOp::Teq:
        case IrOp::Cmp:
        case IrOp::Cmn:
            break;
        case IrOp::Ldm:
            if (in.block.load)
                for (uint32_t r = 0; r < 16; ++r)
                    if ((in.block.reg_list >> r) & 1u) clear(r);
            barrier = true;
            break;
        case IrOp::BlHi:
            clear(14);
            barrier = true;
            break;
        default:
            if (writes_rd(in.op)) {
                clear(in.rd);
                barrier = in.rd == 15;
            } else {
                barrier = true; // stores, swi, msr, blx, UND
            }
            break;
        }
        if (barrier) last_barrier = a;
        prev.take(in);
        if (a + size < a) break; // the last address of the guest space
    }

    CodegenCtx ctx;
    ctx.function_names = &function_names;
    ctx.start = fn.entry;
    ctx.end = fn.end;
    ctx.thumb = thumb;
    ctx.idle_backedges = &an.idle_backedges;
    ctx.imm_overrides = imm_overrides;
    ctx.link_jumps = &an.link_jumps;

    std::string text;
    const bool resumable = !fn.mid_entries.empty();
    if (resumable) {
        appendf(text, "    if (g_runtime_resume_pc) {\n");
        appendf(text, "        uint32_t _resume = g_runtime_resume_pc; g_runtime_resume_pc = 0u;\n");
        appendf(text, "        switch (_resume) {\n");
        for (uint32_t e : fn.mid_entries)
            appendf(text, "        case 0x%08Xu: goto L_%08X;\n", e, e);
        appendf(text, "        default: break;\n");
        appendf(text, "        }\n    }\n");
    }
    if (mod_hooks != nullptr && mod_hooks->count(tovaquarn::function_key(fn.entry, fn.mode)) != 0)
        appendf(text, "    if (tova_mod_function_entry(0x%08Xu, %du, &g_cpu)) return;\n", fn.entry,
                thumb ? 1 : 0);
    appendf(text, "    if (g_runtime_fn_entry_hook) g_runtime_fn_entry_hook(0x%08Xu);\n", fn.entry);

    const std::unordered_set<uint32_t> mid(fn.mid_entries.begin(), fn.mid_entries.end());
    for (uint32_t a = fn.entry; a < fn.end; a += size) {
        const std::optional<Instr> decoded = fetch(a);
        if (!decoded) break;
        if (an.label_targets.count(a) != 0 || mid.count(a) != 0) appendf(text, "L_%08X:\n", a);
        appendf(text, "    /* %08X  %s */\n", a, format_ir(*decoded).c_str());
        ctx.bx_returns = an.return_branches.count(a) != 0;
        bool flag = false;
        const std::string block = ArmCodegen::emit_instr(*decoded, ctx, &flag);
        if (resumable) {
            text += "    {\n";
            text += block;
            text += "    }\n";
        } else {
            text += block;
        }
        if (a + size < a) break; // the last address of the guest space
    }
    appendf(text,
            "    /* fall-through to 0x%08X */\n    g_cpu.R[15] = 0x%08Xu;\n    runtime_dispatch(0x%08Xu);\n  "
            "  return;\n",
            fn.end, fn.end, fn.end);
    return text;
}

void emit_function_body(std::FILE* out, const tovaquarn::Function& fn, const uint8_t* image,
                        uint64_t image_size, uint32_t base, const FunctionNameMap& function_names,
                        const std::unordered_set<uint32_t>* imm_overrides,
                        const std::unordered_set<uint64_t>* mod_hooks) {
    const std::string text =
        emit_function_body_str(fn, image, image_size, base, function_names, imm_overrides, mod_hooks);
    std::fwrite(text.data(), 1, text.size(), out);
}

} // namespace armv4t
