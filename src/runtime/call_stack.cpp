// The call-return stack: guest return addresses of the host frames waiting inside dispatch.
#include "runtime/call_stack.h"

#include <cstdio>
#include <cstring>

#include "runtime/diagnostics.h"
#include "runtime/exec_context.h"
#include "runtime/cpu/cpu_state.h"

namespace {

enum CallReason : uint32_t { kPush = 1, kReturnTop = 2, kReturnMissing = 3, kCancel = 4, kReturnDeeper = 5, kEvict = 6 };

uint32_t g_stack[tovaquarn::kCallStackCapacity];
uint32_t g_depth = 0;
uint32_t g_floor = 0;
uint32_t g_hostless = 0;

bool is_power_of_two(uint64_t v) { return v != 0 && (v & (v - 1)) == 0; }

[[noreturn]] void overflow(uint32_t return_pc) {
    char line[128];
    std::snprintf(line, sizeof line, "runtime_arm: generated call-return stack overflow at return_pc=0x%08X\n",
                  return_pc);
    tovaquarn::runtime_fatal(line, 96);
}

}  // namespace

extern "C" {

uint64_t g_runtime_call_return_evictions = 0;

void runtime_call_push_return(uint32_t return_pc) {
    uint32_t address = return_pc & ~1u;
    if (g_depth >= tovaquarn::kCallStackCapacity) {
        if (g_floor >= g_hostless) overflow(address);
        uint32_t n = (g_hostless - g_floor + 1) / 2;
        std::memmove(g_stack + g_floor, g_stack + g_floor + n, (g_depth - g_floor - n) * sizeof(uint32_t));
        g_depth -= n;
        g_hostless -= n;
        ++g_runtime_call_return_evictions;
        if (is_power_of_two(g_runtime_call_return_evictions)) {
            std::fprintf(stderr, "runtime_arm: evicted %u host-less call-return entries at return_pc=0x%08X (eviction #%llu)\n",
                         n, address, static_cast<unsigned long long>(g_runtime_call_return_evictions));
        }
        runtime_trace_event(RUNTIME_TRACE_CALL, address, n, g_depth, kEvict);
        if (g_depth >= tovaquarn::kCallStackCapacity) overflow(address);
    }
    g_stack[g_depth++] = address;
    runtime_trace_event(RUNTIME_TRACE_CALL, address, address, g_depth, kPush);
}

uint32_t runtime_call_should_return(uint32_t target) {
    uint32_t address = target & ~1u;
    for (uint32_t i = g_depth; i > g_floor; --i) {
        if (g_stack[i - 1] == address) {
            runtime_trace_event(RUNTIME_TRACE_CALL, address, address, g_depth, i == g_depth ? kReturnTop : kReturnDeeper);
            g_depth = i - 1;
            if (g_hostless > g_depth) g_hostless = g_depth;
            return 1;
        }
    }
    runtime_trace_event(RUNTIME_TRACE_CALL, address, g_depth ? g_stack[g_depth - 1] : 0xFFFFFFFFu, g_depth,
                        kReturnMissing);
    return 0;
}

void runtime_call_cancel_return(uint32_t return_pc) {
    if (tovaquarn::dispatch_is_suspended()) {
        g_cpu.R[15] = tovaquarn::suspended_address();
        return;
    }
    uint32_t address = return_pc & ~1u;
    if (g_depth > g_floor && g_stack[g_depth - 1] == address) {
        runtime_trace_event(RUNTIME_TRACE_CALL, address, address, g_depth, kCancel);
        --g_depth;
        if (g_hostless > g_depth) g_hostless = g_depth;
    }
}

uint32_t runtime_call_stack_depth(void) { return g_depth; }

const uint32_t* runtime_call_stack_data(void) { return g_stack; }

void runtime_call_stack_restore(const uint32_t* values, uint32_t count) {
    if (count > tovaquarn::kCallStackCapacity) count = tovaquarn::kCallStackCapacity;
    if (values == nullptr) count = 0;
    if (count) std::memcpy(g_stack, values, count * sizeof(uint32_t));
    g_depth = count;
    g_hostless = count;
}

}  // extern "C"

namespace tovaquarn {

uint32_t call_stack_floor() { return g_floor; }
void set_call_stack_floor(uint32_t floor) { g_floor = floor; }
uint32_t call_stack_hostless() { return g_hostless; }

void call_stack_truncate(uint32_t depth) {
    if (depth < g_depth) g_depth = depth;
    if (g_hostless > g_depth) g_hostless = g_depth;
}

void reset_call_stack() {
    g_depth = 0;
    g_floor = 0;
    g_hostless = 0;
}

}  // namespace tovaquarn
