// The call, return, software-interrupt, safe-point, memory and stack helpers of hand-written guest routines.
#include "game/common/guest_routine.h"

#include <atomic>

#include "game/common/resume_list.h"

namespace tovaquarn::game {

namespace {
std::atomic<uint64_t> g_resume_unknown{0};
}

void resume_unknown(uint32_t) { g_resume_unknown.fetch_add(1, std::memory_order_relaxed); }
uint64_t resume_unknown_count() { return g_resume_unknown.load(std::memory_order_relaxed); }

uint32_t routine_entry(uint32_t entry, bool thumb) {
    uint32_t resume = g_runtime_resume_pc;
    g_runtime_resume_pc = 0;
    if (resume != 0) return resume;
    if (tova_mod_function_entry(entry, thumb ? 1u : 0u, &g_cpu)) {
        // The mod left r15 where the guest goes on: take that as the routine's return, so the
        // caller's return record is consumed instead of left behind.
        if (!runtime_call_should_return(g_cpu.R[15])) runtime_dispatch(g_cpu.R[15]);
        return kModPerformed;
    }
    if (g_runtime_fn_entry_hook != nullptr) g_runtime_fn_entry_hook(entry);
    return 0;
}

uint32_t load8(uint32_t address) {
    uint32_t value = bus_read_u8(address);
    runtime_tick(1 + runtime_mem_cycles(address, 1, 0));
    return value;
}

uint32_t load16(uint32_t address) {
    uint32_t value = bus_read_u16(address);
    runtime_tick(1 + runtime_mem_cycles(address, 2, 0));
    return value;
}

uint32_t load32(uint32_t address) {
    uint32_t value = bus_read_u32(address);
    runtime_tick(1 + runtime_mem_cycles(address, 4, 0));
    return value;
}

void store8(uint32_t address, uint32_t value) {
    bus_write_u8(address, value);
    runtime_tick(runtime_mem_cycles(address, 1, 0));
}

void store16(uint32_t address, uint32_t value) {
    bus_write_u16(address, value);
    runtime_tick(runtime_mem_cycles(address, 2, 0));
}

void store32(uint32_t address, uint32_t value) {
    bus_write_u32(address, value);
    runtime_tick(runtime_mem_cycles(address, 4, 0));
}

void push(uint32_t registers) {
    uint32_t count = static_cast<uint32_t>(__builtin_popcount(registers & 0xFFFFu));
    uint32_t address = g_cpu.R[13] - 4 * count;
    g_cpu.R[13] = address;
    for (int r = 0; r < 16; ++r) {
        if (registers & (1u << r)) {
            store32(address, g_cpu.R[r]);
            address += 4;
        }
    }
    cost(1);
}

uint32_t pop(uint32_t registers) {
    uint32_t address = g_cpu.R[13];
    uint32_t pc = 0;
    for (int r = 0; r < 16; ++r) {
        if (registers & (1u << r)) {
            uint32_t value = load32(address);
            if (r == 15)
                pc = value;
            else
                g_cpu.R[r] = value;
            address += 4;
        }
    }
    g_cpu.R[13] = address;
    return pc;
}

bool call(uint32_t target, uint32_t return_address) {
    uint32_t back = return_address & ~1u;
    bool thumb = (g_cpu.cpsr & kCpsrT) != 0;
    g_cpu.R[14] = thumb ? (back | 1u) : back;
    g_cpu.R[15] = target & ~1u;
    runtime_call_push_return(back);
    runtime_tick(3);
    runtime_dispatch(target & ~1u);
    if (g_cpu.R[15] != back) {
        runtime_call_cancel_return(back);
        return false;
    }
    return true;
}

void ret(uint32_t target, bool exchange) {
    g_cpu.R[15] = target & ~1u;
    if (exchange) {
        if (target & 1u)
            g_cpu.cpsr |= kCpsrT;
        else
            g_cpu.cpsr &= ~kCpsrT;
    }
    runtime_tick(3);
    if (runtime_call_should_return(g_cpu.R[15])) return;
    if (exchange)
        runtime_dispatch_with_exchange(target);
    else
        runtime_dispatch(g_cpu.R[15]);
}

void jump(uint32_t target) {
    g_cpu.R[15] = target & ~1u;
    if (target & 1u)
        g_cpu.cpsr |= kCpsrT;
    else
        g_cpu.cpsr &= ~kCpsrT;
    runtime_tick(3);
    runtime_dispatch_with_exchange(target);
}

bool swi(uint32_t comment, uint32_t return_address) {
    uint32_t back = return_address & ~1u;
    g_cpu.R[15] = back;
    runtime_swi(comment);
    if (g_cpu.R[15] != back) return false;
    return (runtime_should_yield() & 0xFFu) == 0;
}

bool safe_point(uint32_t address) {
    g_cpu.R[15] = address & ~1u;
    return (runtime_should_yield() & 0xFFu) == 0;
}

}  // namespace tovaquarn::game
