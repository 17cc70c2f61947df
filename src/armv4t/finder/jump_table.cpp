// Jump-table validation: reads a table of code addresses, accepts it whole or not at all, and seeds its
// cases.
#include <cstdio>
#include <cstdlib>

#include "armv4t/finder/function_finder.h"

namespace tovaquarn {
namespace {

constexpr uint32_t kMaxTableEntries = 1024; // a table is read at most this deep

} // namespace

bool jump_tables_enabled_by_environment() {
    static const bool enabled = std::getenv("TOVAQUARN_NO_JT") == nullptr;
    return enabled;
}

bool jump_table_report_by_environment() {
    static const bool report = std::getenv("TOVAQUARN_JT_REPORT") != nullptr;
    return report;
}

void FunctionFinder::try_jump_table(Function& fn, uint32_t base, uint32_t entry_size, uint32_t site,
                                    bool bx_style, uint32_t want) {
    if (entry_size != 4) return;
    if (!jump_table_bases.insert(base).second) return;

    struct Case {
        uint32_t target;
        CpuMode mode;
    };
    std::vector<Case> accepted;
    bool overlapping = false;
    const uint32_t limit = want != 0 && want < kMaxTableEntries ? want : kMaxTableEntries;
    for (uint32_t i = 0; i < limit; ++i) {
        const uint32_t at = base + 4 * i;
        if (at < base || !can_read_at(at, 4)) break; // never wrap past the top of the address space
        if (addr_in_data_range(at)) {
            overlapping = i == 0;
            break;
        }
        const uint32_t w = read_u32(at);
        uint32_t t = 0;
        CpuMode mode = fn.mode;
        if (bx_style) {
            t = w & ~1u;
            mode = (w & 1) ? CpuMode::Thumb : CpuMode::Arm;
            if (t == 0 || ((w & 1) == 0 && (w & 2) != 0)) break;
        } else {
            t = is_thumb(fn.mode) ? (w & ~1u) : (w & ~3u);
            if (t == 0) break;
        }
        uint32_t x = 0;
        if (!in_image(t) || addr_in_data_range(t) || !map_addr_to_source(t, x)) break;
        if (!decodes_cleanly(t, mode, want != 0 ? 1 : 6)) break;
        accepted.push_back({t, mode});
    }
    const size_t got = accepted.size();
    const bool good = want != 0 ? got == want : got >= 2;

    if (jump_table_report) {
        std::fprintf(stderr, "[jt] base=0x%08X site=0x%08X %-6s bound=%-4s want=%u got=%zu -> %s\n", base,
                     site, bx_style ? "BX" : "MOVpc", want != 0 ? "yes" : "no", want, got,
                     good          ? "EMIT"
                     : overlapping ? "overlap"
                                   : "reject");
    }
    if (!good) {
        if (overlapping)
            ++jt_overlapping;
        else if (want != 0)
            ++jt_rejected_bounded;
        else
            ++jt_rejected_unbounded;
        return;
    }
    add_data_range(base, base + 4 * static_cast<uint32_t>(got), "auto jump_table");
    for (size_t i = 0; i < got; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "autojt_%08X_%02u", base, static_cast<unsigned>(i));
        FunctionSeed seed;
        seed.addr = accepted[i].target;
        seed.mode = accepted[i].mode;
        seed.name = name;
        pending_seeds.push_back(std::move(seed));
        ++jt_cases;
    }
    jump_tables.push_back({base, 4, static_cast<uint32_t>(got), site, fn.mode, bx_style, want != 0});
    ++jt_emitted;
}

} // namespace tovaquarn
