// The function finder's image view and bookkeeping: address translation, bounded readers, ranges, seeds,
// collisions.
#include "armv4t/finder/function_finder.h"

namespace tovaquarn {

FunctionFinder::FunctionFinder(const uint8_t* image_bytes, uint64_t size, uint32_t base)
    : image(image_bytes), image_size(image_bytes ? size : 0), image_base(base),
      jump_tables_enabled(jump_tables_enabled_by_environment()),
      jump_table_report(jump_table_report_by_environment()) {}

FunctionFinder::~FunctionFinder() = default;

void FunctionFinder::add_data_range(uint32_t start, uint32_t end, const std::string& name) {
    data_ranges.push_back({start, end, name});
}

void FunctionFinder::add_code_copy(uint32_t dest, uint32_t src, uint32_t size, const std::string& name) {
    code_copies.push_back({dest, src, size, name});
}

void FunctionFinder::add_seed(const FunctionSeed& seed) {
    if (seed.pinned) pinned_keys.insert(function_key(seed.addr, seed.mode));
    seeds.push_back(seed);
}

void FunctionFinder::add_exclude(uint32_t addr, const std::string& reason) {
    excluded.insert(addr);
    exclude_reasons[addr] = reason;
}

void FunctionFinder::record_collision(uint32_t addr, uint32_t owner, const std::string& owner_name,
                                      const std::string& kind) {
    if (trial) {
        trial_collision = true;
        return;
    }
    Collision c{addr, owner, owner_name, kind, 0, 0, {}};
    if (const DataRange* range = find_data_range(addr)) {
        c.range_start = range->start;
        c.range_end = range->end;
        c.range_name = range->name;
    }
    collisions.push_back(std::move(c));
}

bool FunctionFinder::in_image(uint32_t x) const {
    return x >= image_base && static_cast<uint64_t>(x - image_base) < image_size;
}

bool FunctionFinder::map_addr_to_source(uint32_t addr, uint32_t& out) const {
    uint32_t x = addr;
    for (const CodeCopy& copy : code_copies) {
        if (copy.dest <= addr && addr - copy.dest < copy.size) {
            x = addr - copy.dest + copy.src;
            break;
        }
    }
    if (!in_image(x)) return false;
    out = x;
    return true;
}

bool FunctionFinder::can_read_at(uint32_t addr, uint32_t n) const {
    uint32_t x = 0;
    if (!map_addr_to_source(addr, x)) return false;
    // Measured in 64 bits, so a read that would wrap past the top of the address space is refused.
    return static_cast<uint64_t>(x - image_base) + n <= image_size;
}

uint32_t FunctionFinder::read_u32(uint32_t addr) const {
    uint32_t x = addr;
    if (!map_addr_to_source(addr, x) || static_cast<uint64_t>(x - image_base) + 4 > image_size) return 0;
    const uint8_t* p = image + (x - image_base);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t FunctionFinder::read_u16(uint32_t addr) const {
    uint32_t x = addr;
    if (!map_addr_to_source(addr, x) || static_cast<uint64_t>(x - image_base) + 2 > image_size) return 0;
    const uint8_t* p = image + (x - image_base);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t FunctionFinder::read_u32_public(uint32_t addr) const {
    return can_read_at(addr, 4) ? read_u32(addr) : 0;
}

bool FunctionFinder::addr_in_data_range(uint32_t addr) const {
    return find_data_range(addr) != nullptr;
}

const FunctionFinder::DataRange* FunctionFinder::find_data_range(uint32_t addr) const {
    for (const DataRange& range : data_ranges)
        if (range.start <= addr && addr < range.end) return &range;
    return nullptr;
}

const Function* FunctionFinder::find_function(uint32_t entry, CpuMode mode) const {
    for (const Function& fn : functions)
        if (fn.entry == entry && is_thumb(fn.mode) == is_thumb(mode)) return &fn;
    return nullptr;
}

} // namespace tovaquarn
