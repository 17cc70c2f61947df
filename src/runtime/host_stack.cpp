// The host-stack guard: how deep translated code has nested host frames, and the forced unwind
// that keeps that depth bounded.
#include "runtime/host_stack.h"

#include <cstdio>

#include "runtime/cpu/cpu_state.h"

namespace {

uintptr_t g_base = 0;
size_t g_max_used = 0;
uint64_t g_unwinds = 0;

}  // namespace

namespace tovaquarn {

void note_dispatch_frame(uintptr_t frame_address) {
    if (frame_address > g_base) g_base = frame_address;
}

bool host_stack_over_budget() {
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (g_base == 0 || here >= g_base) return false;
    size_t used = g_base - here;
    if (used > g_max_used) g_max_used = used;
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
}

}  // namespace tovaquarn
