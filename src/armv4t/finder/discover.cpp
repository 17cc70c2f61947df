// Single-function discovery: traces one guest function from its entry and notes the code it reaches.
#include <cstdio>

#include "armv4t/arm_decoder.h"
#include "armv4t/finder/function_finder.h"
#include "armv4t/finder/value_tracker.h"
#include "armv4t/thumb_decoder.h"

namespace tovaquarn {
namespace {

constexpr uint32_t kTraceBudget = 4096; // instructions one discovery traces at most

} // namespace

void FunctionFinder::note_target(Function& fn, uint32_t t, CpuMode m) {
    const uint32_t d = t & ~1u;
    if (d == 0) return;
    uint32_t x = 0;
    if (!map_addr_to_source(d, x) ||
        static_cast<uint64_t>(x - image_base) + instruction_width(m) > image_size)
        return;
    if (addr_in_data_range(d)) {
        record_collision(d, fn.entry, fn.name, "branch");
        return;
    }
    if (m == fn.mode) {
        fn.targets.push_back(d);
    } else {
        FunctionSeed seed;
        seed.addr = d;
        seed.mode = m;
        seed.speculative = trial;
        pending_seeds.push_back(std::move(seed));
    }
    ++targets_noted;
}

void FunctionFinder::discover_one(uint32_t addr, CpuMode mode, const std::string& name, uint32_t source,
                                  bool trial_mode) {
    if (source != 0) {
        if (!in_image(source)) return;
    } else if (!map_addr_to_source(addr, source)) {
        return;
    }
    const uint64_t key = function_key(addr, mode);
    if (function_index.count(key)) return;
    trial = trial_mode;
    trial_collision = false;

    Function fn;
    fn.entry = addr;
    fn.source = source;
    fn.mode = mode;
    fn.name = name;
    if (fn.name.empty()) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s_%08X", is_thumb(mode) ? "tfunc" : "afunc", addr);
        fn.name = buffer;
    }
    fn.end = addr;
    function_index[key] = functions.size();

    ValueTracker vt;
    if (auto bound = seed_bounds.find(addr); bound != seed_bounds.end() && bound->second.reg <= 15) {
        vt.regs[bound->second.reg].bounded = true;
        vt.regs[bound->second.reg].max = bound->second.max;
    }

    const uint32_t width = instruction_width(mode);
    const bool thumb = is_thumb(mode);
    // The function's bytes are one contiguous run from `source`: the image offset of guest address pc, or -1.
    auto offset_of = [&](uint32_t pc, uint32_t bytes) -> int64_t {
        const uint64_t at = static_cast<uint64_t>(pc - addr) + source;
        if (at > 0xFFFFFFFFu || at < image_base) return -1;
        const uint64_t offset = at - image_base;
        return offset + bytes <= image_size ? static_cast<int64_t>(offset) : -1;
    };
    auto halfword_at = [&](int64_t offset) {
        return static_cast<uint16_t>(image[offset] | image[offset + 1] << 8);
    };
    auto note_direct = [&](uint32_t target) {
        if (addr_in_data_range(target)) {
            record_collision(target, fn.entry, fn.name, "branch");
        } else {
            fn.targets.push_back(target);
            ++targets_noted;
        }
    };

    uint32_t pc = addr;
    for (uint32_t budget = kTraceBudget;;) {
        const int64_t offset = offset_of(pc, width);
        if (offset < 0) break;
        if (addr_in_data_range(pc)) {
            record_collision(pc, fn.entry, fn.name, "branch");
            break;
        }
        armv4t::Instr in;
        if (thumb) {
            in = armv4t::ThumbDecoder::decode(halfword_at(offset), pc);
        } else {
            const uint32_t word = static_cast<uint32_t>(image[offset]) |
                                  static_cast<uint32_t>(image[offset + 1]) << 8 |
                                  static_cast<uint32_t>(image[offset + 2]) << 16 |
                                  static_cast<uint32_t>(image[offset + 3]) << 24;
            in = armv4t::ArmDecoder::decode(word, pc);
        }
        if (in.undefined) {
            ++undefined_stops;
            break;
        }
        const bool half_of_thumb_call = in.op == armv4t::IrOp::BlHi || in.op == armv4t::IrOp::BlLo;
        if (in.is_branch && !in.is_indirect && in.target != 0 && !half_of_thumb_call) note_direct(in.target);
        if (in.op == armv4t::IrOp::BlHi) {
            if (const int64_t low = offset_of(pc + 2, 2); low >= 0) {
                const armv4t::Instr lo = armv4t::ThumbDecoder::decode(halfword_at(low), pc + 2);
                if (lo.op == armv4t::IrOp::BlLo) {
                    const uint32_t target = (in.target + lo.imm) & ~1u;
                    if (target != 0 && can_read_at(target, 2)) note_direct(target);
                    if (offset_of(pc + 4, 2) >= 0) note_target(fn, pc + 4, mode);
                }
            }
        }
        if (in.op == armv4t::IrOp::Swi) note_target(fn, pc + width, mode);
        if (in.is_branch && in.is_indirect) {
            ++indirect_branches;
            fn.has_indirect_branch = true;
        }
        track_instruction(fn, vt, in);
        fn.end = pc + width;

        if (in.is_return || in.is_indirect) {
            if (in.cond != armv4t::Cond::AL) note_target(fn, pc + width, mode);
            break;
        }
        if (in.is_branch && in.cond == armv4t::Cond::AL && !in.is_call) break;
        if (--budget == 0) break;
        pc += width;
    }

    if (trial_collision) {
        function_index.erase(key);
        pending_seeds.clear();
        literal_seeds.clear();
        table_seeds.clear();
        trial_collision = false;
        return;
    }
    fn.scan_end = fn.end;
    functions.push_back(std::move(fn));
}

} // namespace tovaquarn
