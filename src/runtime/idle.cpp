// Idle-loop elision: proves a polling loop idle from identical iterations and skips whole
// iterations up to just before the next device event.
#include "runtime/idle.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "runtime/cpu/cpu_state.h"
#include "runtime/exec_context.h"
#include "runtime/guest_time.h"
#include "runtime/runtime_env.h"

namespace {

struct IdleSite {
    uint32_t regs[15];
    uint32_t cpsr;
    uint64_t last_cycles;
    uint64_t last_epoch;
    uint64_t cycles_per_iteration;
    uint32_t matches;
    bool delta_known;
    bool valid;
};

std::unordered_map<uint32_t, IdleSite> g_idle_sites;
int g_elision = -1;        // read at program start (first use here)
int g_vcount_elision = -1; // read on first use

bool elision_on() {
    if (g_elision < 0) g_elision = tovaquarn::env_not_exactly_zero("TOVAQUARN_IDLE_ELISION") ? 1 : 0;
    return g_elision == 1;
}

// The VCOUNT register's address.
constexpr uint32_t kVcountAddress = 0x04000006;

}  // namespace

extern "C" {

uint64_t g_idle_confirmed_sites = 0;
uint64_t g_idle_skipped_iters = 0;
uint64_t g_idle_skipped_cycles = 0;
uint64_t g_vcount_spin_progress = 0;

void runtime_idle_backedge(uint32_t loop_head) {
    if (g_session_execution || g_runtime_shadow_tick || !elision_on()) return;
    uint64_t now = g_runtime_cycles;
    uint64_t epoch = g_idle_disturb_epoch;
    IdleSite& site = g_idle_sites[loop_head];
    if (site.valid) {
        if (g_vcount_elision < 0)
            g_vcount_elision = tovaquarn::env_not_exactly_zero("TOVAQUARN_VCOUNT_SPIN_ELISION") ? 1 : 0;
        bool vcount_spin = g_vcount_elision == 1 && g_last_mmio_read_pc == loop_head &&
                           g_last_mmio_read_addr <= kVcountAddress &&
                           static_cast<uint64_t>(g_last_mmio_read_addr) + g_last_mmio_read_width > kVcountAddress;
        bool epoch_ok = vcount_spin ? (epoch == site.last_epoch || epoch == site.last_epoch + 1)
                                    : epoch == site.last_epoch;
        bool same = site.cpsr == g_cpu.cpsr && std::memcmp(site.regs, g_cpu.R, sizeof site.regs) == 0;
        if (same && epoch_ok && now > site.last_cycles) {
            uint64_t delta = now - site.last_cycles;
            if (site.delta_known && delta == site.cycles_per_iteration) {
                ++site.matches;
                uint64_t d = site.cycles_per_iteration;
                if (g_event_budget > 0 && d < static_cast<uint64_t>(g_event_budget)) {
                    uint64_t n = (static_cast<uint64_t>(g_event_budget) - 1) / d;
                    uint64_t skipped = n * d;
                    if (n > 0) {
                        g_runtime_cycles += skipped;
                        g_pending_cycles += skipped;
                        g_idle_skipped_cycles += skipped;
                        g_event_budget -= static_cast<int64_t>(skipped);
                        tovaquarn::note_device_change(); // the quiet span counted from the old budget
                        g_idle_skipped_iters += n;
                        ++g_idle_confirmed_sites;
                        if (vcount_spin) ++g_vcount_spin_progress;
                    }
                }
            } else {
                site.cycles_per_iteration = delta;
                site.delta_known = true;
                site.matches = 0;
            }
        } else {
            site.delta_known = false;
            site.matches = 0;
        }
    }
    std::memcpy(site.regs, g_cpu.R, sizeof site.regs);
    site.cpsr = g_cpu.cpsr;
    site.last_cycles = g_runtime_cycles;
    site.last_epoch = g_idle_disturb_epoch;
    site.valid = true;
}

}  // extern "C"

namespace tovaquarn {

size_t idle_site_count() { return g_idle_sites.size(); }

void clear_idle_sites() { g_idle_sites.clear(); }

void print_idle_report() {
    if (!elision_on() || g_idle_skipped_cycles == 0) return;
    std::fprintf(stderr, "[idle] elided %llu loop iterations (%llu cycles) over %llu skip ops across %zu site(s)\n",
                 static_cast<unsigned long long>(g_idle_skipped_iters),
                 static_cast<unsigned long long>(g_idle_skipped_cycles),
                 static_cast<unsigned long long>(g_idle_confirmed_sites), g_idle_sites.size());
}

void reset_idle_state() {
    g_idle_sites.clear();
    g_elision = -1;
    g_vcount_elision = -1;
    g_idle_confirmed_sites = g_idle_skipped_iters = g_idle_skipped_cycles = g_vcount_spin_progress = 0;
}

}  // namespace tovaquarn
