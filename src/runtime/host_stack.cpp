// The host-stack guard: how deep translated code has nested host frames, and the forced unwind
// that keeps that depth bounded.
#include "runtime/host_stack.h"

#include <cstdio>

#include "runtime/cpu/cpu_state.h"

namespace {

uintptr_t g_base = 0;
size_t g_max_used = 0;
uint64_t g_unwinds = 0;

// A frame at or above base - min(deepest use, budget) neither sets a new deepest use nor is over
// budget (no base yet: every frame is).
void update_mark() {
    const size_t within = g_max_used < tovaquarn::kHostStackBudgetBytes ? g_max_used : tovaquarn::kHostStackBudgetBytes;
    g_host_stack_mark = g_base == 0 ? 0 : g_base - within;
}

}  // namespace

extern "C" {
uintptr_t g_host_stack_mark = 0;
}

namespace tovaquarn {

void note_dispatch_frame(uintptr_t frame_address) {
    if (frame_address > g_base) {
        g_base = frame_address;
        update_mark();
    }
}

bool host_stack_over_budget(uintptr_t here) {
    if (g_base == 0 || here >= g_base) return false;
    size_t used = g_base - here;
    if (used > g_max_used) {
        g_max_used = used;
        update_mark();
    }
    return used > kHostStackBudgetBytes;
}

void note_host_stack_unwind() {
    ++g_unwinds;
    if ((g_unwinds & (g_unwinds - 1)) == 0) {
        std::fprintf(stderr, "runtime: host-stack unwind used>%zu bytes count=%llu pc=0x%08X\n", kHostStackBudgetBytes,
                     static_cast<unsigned long long>(g_unwinds), g_cpu.R[15]);
    }
}

uint64_t host_stack_unwinds() { return g_unwinds; }
size_t host_stack_max_used() { return g_max_used; }

void reset_host_stack() {
    g_base = 0;
    g_max_used = 0;
    g_unwinds = 0;
    update_mark();
}

}  // namespace tovaquarn
