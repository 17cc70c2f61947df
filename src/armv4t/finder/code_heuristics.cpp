// The finder's code tests: plausible-code decoding, ARM and Thumb prologues, code-copy prologue scans,
// pointer tables.
#include <algorithm>

#include "armv4t/arm_decoder.h"
#include "armv4t/finder/function_finder.h"
#include "armv4t/thumb_decoder.h"

namespace tovaquarn {
namespace {

constexpr uint32_t kMovR12Sp = 0xE1A0C00D; // MOV r12, sp, which often precedes an ARM push
constexpr uint32_t kMaxTableWords = 1024;  // a harvested pointer table is read at most this deep
constexpr unsigned kStrictDecodeCount = 6; // instructions a strict code test decodes

// True for STMDB sp!, {list} with a non-empty list (a full-descending push).
bool is_push(const armv4t::Instr& in) {
    return !in.undefined && in.op == armv4t::IrOp::Stm && !in.block.load && in.block.writeback &&
           in.block.base == 13 && in.block.pre_index && !in.block.up && in.block.reg_list != 0;
}

} // namespace

bool FunctionFinder::decode_at(uint32_t addr, CpuMode mode, armv4t::Instr& out) const {
    if (is_thumb(mode)) {
        if (!can_read_at(addr, 2)) return false;
        out = armv4t::ThumbDecoder::decode(read_u16(addr), addr);
    } else {
        if (!can_read_at(addr, 4)) return false;
        out = armv4t::ArmDecoder::decode(read_u32(addr), addr);
    }
    return true;
}

bool FunctionFinder::decodes_cleanly(uint32_t addr, CpuMode mode, unsigned count) const {
    const uint32_t width = instruction_width(mode);
    unsigned decoded = 0;
    for (unsigned i = 0; i < count; ++i) {
        armv4t::Instr in;
        if (!decode_at(addr + i * width, mode, in)) break;
        if (in.undefined) return false;
        ++decoded;
    }
    return decoded > 0;
}

bool FunctionFinder::looks_like_code(uint32_t addr, CpuMode mode, bool strict) const {
    const uint32_t width = instruction_width(mode);
    if ((addr & (width - 1)) != 0) return false;
    uint32_t x = 0;
    if (!map_addr_to_source(addr, x) || static_cast<uint64_t>(x - image_base) + width > image_size)
        return false;
    if (addr_in_data_range(addr)) return false;
    return decodes_cleanly(addr, mode, strict ? kStrictDecodeCount : 1);
}

bool FunctionFinder::is_arm_func_prologue(uint32_t addr) const {
    for (uint32_t a : {addr, addr + 4}) {
        armv4t::Instr in;
        if (!decode_at(a, CpuMode::Arm, in)) return false;
        if (is_push(in) && (in.block.reg_list & (1u << 14)) != 0) return true;
    }
    return false;
}

bool FunctionFinder::is_thumb_func_prologue(uint32_t addr) const {
    return can_read_at(addr, 2) && (read_u16(addr) >> 8) == 0xB5;
}

std::vector<FunctionSeed> FunctionFinder::collect_code_copy_seeds() const {
    std::unordered_set<uint64_t> keys;
    for (const FunctionSeed& seed : seeds)
        keys.insert(function_key(seed.addr, seed.mode));
    std::vector<FunctionSeed> found;
    auto add = [&](uint32_t addr, CpuMode mode, const CodeCopy& copy) {
        if (!looks_like_code(addr, mode, true) || !keys.insert(function_key(addr, mode)).second) return;
        FunctionSeed seed;
        seed.addr = addr;
        seed.mode = mode;
        seed.source = addr - copy.dest + copy.src;
        seed.speculative = true;
        found.push_back(std::move(seed));
    };
    for (const CodeCopy& copy : code_copies) {
        bool has_arm = false;
        bool has_thumb = false;
        for (const FunctionSeed& seed : seeds) {
            if (seed.addr < copy.dest || seed.addr - copy.dest >= copy.size) continue;
            (is_thumb(seed.mode) ? has_thumb : has_arm) = true;
        }
        // The end of the copy in 64 bits, so a copy reaching the top of the address space cannot wrap.
        const uint64_t copy_end = static_cast<uint64_t>(copy.dest) + copy.size;
        if (has_arm) {
            for (uint64_t j = (static_cast<uint64_t>(copy.dest) + 3) & ~uint64_t{3}; j + 4 <= copy_end;
                 j += 4) {
                const uint32_t at = static_cast<uint32_t>(j);
                armv4t::Instr in;
                if (!decode_at(at, CpuMode::Arm, in)) break;
                if (!is_push(in)) continue;
                uint32_t candidate = at;
                if (j >= static_cast<uint64_t>(copy.dest) + 4 && can_read_at(at - 4, 4) &&
                    read_u32(at - 4) == kMovR12Sp)
                    candidate = at - 4;
                add(candidate, CpuMode::Arm, copy);
            }
        }
        if (has_thumb) {
            for (uint64_t i = (static_cast<uint64_t>(copy.dest) + 1) & ~uint64_t{1}; i + 2 <= copy_end;
                 i += 2) {
                const uint32_t at = static_cast<uint32_t>(i);
                if (!can_read_at(at, 2)) break;
                const uint16_t h = read_u16(at);
                if ((h & 0xFE00) == 0xB400 && (h & 0x1FF) != 0) add(at, CpuMode::Thumb, copy);
            }
        }
    }
    return found;
}

void FunctionFinder::harvest_aot_pointer_table(uint32_t table) {
    if (!(pointer_range_lo < pointer_range_hi) || (table & 3) != 0 || !in_image(table)) return;
    if (!harvested_tables.insert(table).second) return;

    struct Entry {
        uint32_t raw;
        uint32_t target;
    };
    std::vector<Entry> entries;
    for (uint32_t i = 0; i < kMaxTableWords; ++i) {
        const uint32_t at = table + 4 * i;
        if (at < table || !can_read_at(at, 4)) break; // stop at the top of the address space too
        const uint32_t w = read_u32(at);
        if ((w & 1) == 0 && (w & 3) != 0) break;
        const uint32_t target = w & ~1u;
        if (target < pointer_range_lo || target >= pointer_range_hi) break;
        entries.push_back({w, target});
    }
    if (entries.size() < 2) return;

    // Classify the distinct targets.
    std::vector<uint32_t> distinct;
    for (const Entry& e : entries)
        distinct.push_back(e.target);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::unordered_set<uint32_t> odd_targets;
    for (const Entry& e : entries)
        if (e.raw & 1) odd_targets.insert(e.target);
    size_t thumb_bit = 0, thumb_push = 0, arm_prologue = 0;
    for (uint32_t t : distinct) {
        if (odd_targets.count(t) && looks_like_code(t, CpuMode::Thumb, true)) ++thumb_bit;
        const bool push =
            can_read_at(t, 2) && (read_u16(t) >> 8) == 0xB5 && looks_like_code(t, CpuMode::Thumb, true);
        if (push)
            ++thumb_push;
        else if (is_arm_func_prologue(t) && looks_like_code(t, CpuMode::Arm, true))
            ++arm_prologue;
    }
    const size_t all = distinct.size();
    enum class Rule { OwnBit, AllThumb, AllArm } rule;
    if (thumb_bit >= 2 && 2 * thumb_bit >= all)
        rule = Rule::OwnBit;
    else if (thumb_push >= 2 && 2 * thumb_push >= all && arm_prologue == 0)
        rule = Rule::AllThumb;
    else if (arm_prologue >= 2 && 2 * arm_prologue >= all && thumb_push == 0)
        rule = Rule::AllArm;
    else
        return;

    bool added = false;
    for (const Entry& e : entries) {
        const CpuMode mode = rule == Rule::OwnBit     ? ((e.raw & 1) ? CpuMode::Thumb : CpuMode::Arm)
                             : rule == Rule::AllThumb ? CpuMode::Thumb
                                                      : CpuMode::Arm;
        if (!looks_like_code(e.target, mode, true)) continue;
        if (!is_thumb(mode) && !is_arm_func_prologue(e.target)) continue;
        if (!harvested_keys.insert(function_key(e.target, mode)).second) continue;
        FunctionSeed seed;
        seed.addr = e.target;
        seed.mode = mode;
        seed.speculative = true;
        table_seeds.push_back(std::move(seed));
        const bool prologue = is_thumb(mode) ? is_thumb_func_prologue(e.target) : true;
        ++(prologue ? harvested_with_prologue : harvested_without_prologue);
        added = true;
    }
    if (added) ++tables_harvested;
}

} // namespace tovaquarn
