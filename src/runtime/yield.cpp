// The yield decision before every guest instruction, the four host hooks and the hang watchdog.
#include "runtime/yield.h"

#include <chrono>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "armv4t/bus.h"
#include "runtime/call_stack.h"
#include "runtime/cpu/cpu_state.h"
#include "runtime/diagnostics.h"
#include "runtime/dispatch.h"
#include "runtime/exceptions.h"
#include "runtime/exec_context.h"
#include "runtime/guest_time.h"
#include "runtime/host_stack.h"
#include "runtime/idle.h"
#include "runtime/pc_sampler.h"
#include "runtime/runtime_devices.h"
#include "runtime/runtime_env.h"

namespace {

// Settings read once, on first use.
struct YieldSettings {
    bool loaded = false;
    bool yield_on_vblank = true;
    uint32_t depth_limit = 512;
    bool watchdog = false;
    int64_t hang_seconds = 4;
};
YieldSettings g_settings;

void load_settings() {
    g_settings.loaded = true;
    g_settings.yield_on_vblank = tovaquarn::env_not_exactly_zero("TOVAQUARN_YIELD_ON_VBLANK");
    g_settings.depth_limit = tovaquarn::present_in_place_call_depth_limit();
    g_settings.watchdog = tovaquarn::env_flag_on("TOVAQUARN_HANG_WATCHDOG");
    int64_t seconds = tovaquarn::env_i64_decimal("TOVAQUARN_HANG_SECONDS", 4);
    g_settings.hang_seconds = seconds < 1 ? 4 : seconds;
}

// Watchdog state.
struct Watchdog {
    bool started = false;
    uint64_t calls = 0;
    std::chrono::steady_clock::time_point last_halt;
    uint64_t last_vcount_spin_progress = 0;
    uint64_t last_vcount_spin_vblank = 0;
    bool tripped = false;
};
Watchdog g_watchdog;

bool is_power_of_two(uint64_t v) { return v != 0 && (v & (v - 1)) == 0; }

void run_watchdog(uint32_t provisional) {
    auto now_if = [] { return std::chrono::steady_clock::now(); };
    if (!g_watchdog.started) {
        g_watchdog.started = true;
        g_watchdog.last_halt = now_if();
        g_watchdog.last_vcount_spin_vblank = g_runtime_vblank_starts;
    }
    if (provisional) {
        g_watchdog.last_halt = now_if();
        return;
    }
    if (g_vcount_spin_progress != g_watchdog.last_vcount_spin_progress &&
        g_runtime_vblank_starts != g_watchdog.last_vcount_spin_vblank) {
        g_watchdog.last_vcount_spin_progress = g_vcount_spin_progress;
        g_watchdog.last_vcount_spin_vblank = g_runtime_vblank_starts;
        g_watchdog.last_halt = now_if();
        return;
    }
    if (g_watchdog.tripped) return;
    if (++g_watchdog.calls % 1048576 != 0) return;
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now_if() - g_watchdog.last_halt).count();
    if (seconds >= g_settings.hang_seconds) {
        tovaquarn::dump_hang_state();
        g_watchdog.tripped = true;
        char line[200];
        std::snprintf(line, sizeof line,
                      "[hang-watchdog] guest stuck: no halt and no frame progress for %lld s (pc=0x%08X); "
                      "ending the run\n",
                      static_cast<long long>(seconds), g_cpu.R[15]);
        tovaquarn::request_guest_stop(line, 0);
    }
}

// A frame-boundary yield unwinds every host frame that waits on the call-return stack, and the
// guest later goes on by dispatching r15. That works only at a safe point: no host frame waits (every
// pending record is host-less, depth 0 included), or r15 is a dispatch entry (a routine's start or
// one of its resume points). Elsewhere the yield waits for the next safe point. Code the bridge
// interprets is at one at every instruction: dispatching its r15 bridges again.
bool at_safe_point(uint32_t pc, bool thumb) {
    if (tovaquarn::g_yield_from_bridge) return true;
    return runtime_call_stack_depth() <= tovaquarn::call_stack_hostless() ||
           runtime_has_static_entry(pc & ~1u, thumb ? 1u : 0u) != 0;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The guest stop of this run.
struct GuestStop {
    bool requested = false;
    std::string message;
};
GuestStop g_guest_stop;

}  // namespace

extern "C" {

uint32_t g_runtime_break_pc = 0;
uint64_t g_runtime_yielded_vblank_start = 0;

uint32_t runtime_should_yield(void) {
    return runtime_should_yield_at(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
}

uint32_t runtime_should_yield_at(uintptr_t frame) {
    if (tovaquarn::yield_quiet_here(frame)) return 0;
    tovaquarn::mirror_cpu(g_cpu.R[15], g_cpu.cpsr);
    if (g_session_execution) return tovaquarn::session_should_yield();
    return tovaquarn::standard_should_yield(frame);
}

}  // extern "C"

namespace tovaquarn {

FramePresentHook g_frame_present_hook;
HostHook g_host_service_hook;
HostHook g_frame_start_hook;
HostHook g_vblank_input_hook;
bool g_frame_present_quit = false;
uint64_t g_forced_unwinds = 0;
bool g_yield_from_bridge = false;

void runtime_set_frame_present_hook(FramePresentHook hook) {
    g_frame_present_hook = std::move(hook);
    g_frame_present_quit = false;
}
void runtime_set_host_service_hook(HostHook hook) { g_host_service_hook = std::move(hook); }
void runtime_set_frame_start_hook(HostHook hook) { g_frame_start_hook = std::move(hook); }
void runtime_set_vblank_input_hook(HostHook hook) { g_vblank_input_hook = std::move(hook); }

uint32_t present_in_place_call_depth_limit() {
    uint64_t value = env_u64("TOVAQUARN_PRESENT_IN_PLACE_CALL_DEPTH", 0);
    return (value >= 1 && value <= 1023) ? static_cast<uint32_t>(value) : 512u;
}

uint32_t standard_should_yield() {
    return standard_should_yield(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
}

uint32_t standard_should_yield(uintptr_t frame) {
    if (!g_settings.loaded) load_settings();
    RuntimeDevices* devices = active_devices();
    uint32_t pc = g_cpu.R[15];
    bool thumb = (g_cpu.cpsr & kCpsrT) != 0;
    if (devices != nullptr && pc <= 0x3FFFu) devices->latch_firmware_fetch(pc, thumb);
    if (!g_runtime_force_interp_step_active && g_runtime_force_interp_hook != nullptr &&
        g_runtime_force_interp_hook(pc & ~1u, thumb ? 1u : 0u))
        return 1;
    // Quit, the break address and the host-stack guard wait until no interrupt handler runs: the
    // handler runs inside the interrupted host frame, which cannot unwind until it has returned.
    bool outside_handlers = g_irq_nest_depth == 0;
    // A guest stop unwinds interrupt handlers too: their delivery loops end on it.
    if (g_guest_stop.requested) return 1;
    if (g_frame_present_quit && outside_handlers) return 1;
    uint32_t result = (devices != nullptr && devices->halted()) ? 1u : 0u;
    if (g_settings.yield_on_vblank && outside_handlers && g_runtime_vblank_starts != g_runtime_yielded_vblank_start &&
        is_user_or_system(g_cpu.cpsr & kCpsrModeMask) && (g_frame_present_hook || at_safe_point(pc, thumb))) {
        g_runtime_yielded_vblank_start = g_runtime_vblank_starts;
        if (!g_frame_present_hook) return 1;
        const bool quit = g_frame_present_hook();
        note_device_change(); // the frame's host work may have touched the devices
        if (quit) {
            g_frame_present_quit = true;
            return 1;
        }
        uint32_t depth = runtime_call_stack_depth();
        if (depth < g_settings.depth_limit && !host_stack_over_budget(frame)) return result;
        ++g_forced_unwinds;
        if (is_power_of_two(g_forced_unwinds)) {
            std::fprintf(stderr, "runtime: present-in-place call-depth unwind depth=%u limit=%u count=%llu pc=0x%08X\n",
                         depth, g_settings.depth_limit, static_cast<unsigned long long>(g_forced_unwinds), pc);
        }
        return 1;
    }
    if (outside_handlers && host_stack_over_budget(frame)) {
        note_host_stack_unwind();
        return 1;
    }
    if (g_settings.watchdog) run_watchdog(result);
    if (g_runtime_break_pc != 0 && g_runtime_break_pc == pc && outside_handlers) result |= 1u;
    // Nothing here changes until device state does (which ends the quiet span) but the break
    // address, r15 and the host stack, which the fast path tests on every call.
    // A quit waits for the handlers to return, which needs no device change: no span while one waits.
    if (result == 0 && !g_frame_present_quit && !g_settings.watchdog && g_runtime_force_interp_hook == nullptr &&
        devices != nullptr &&
        g_runtime_vblank_starts == g_runtime_yielded_vblank_start && !pc_sampler_running())
        g_yield_quiet = 1;
    return result;
}

bool hang_watchdog_tripped() { return g_watchdog.tripped; }

void dump_hang_state() {
    RuntimeDevices* devices = active_devices();
    if (devices == nullptr) return;
    std::string sorra;
    devices->describe_sound_driver(sorra);
    std::string regs;
    char piece[64];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(piece, sizeof piece, "r%d=0x%08X ", i, g_cpu.R[i]);
        if (regs.size() + std::string(piece).size() > 511) break;
        regs += piece;
    }
    armv4t::Bus& bus = devices->memory();
    uint32_t r0 = g_cpu.R[0];
    std::snprintf(piece, sizeof piece, "obj@r0=0x%08X  *(r0+0x5c)=0x%08X  obj[0x00..0x60]:", r0, bus.read32(r0 + 0x5C));
    std::string object = piece;
    for (uint32_t offset = 0; offset < 0x60; offset += 4) {
        std::snprintf(piece, sizeof piece, " %08X", bus.read32(r0 + offset));
        if (object.size() + 9 > 255) break;
        object += piece;
    }
    const char* reason = "guest has not HALTed for several seconds \u2014 likely a busy-spin freeze (MC-HP-002 class)";
    std::fprintf(stderr, "\n[hang-watchdog] %s\n  pc=0x%08X cpsr=0x%08X cycles=%llu vblank_starts=%llu\n  %s\n  %s\n  sorra=%s\n",
                 reason, g_cpu.R[15], g_cpu.cpsr, static_cast<unsigned long long>(g_runtime_cycles),
                 static_cast<unsigned long long>(g_runtime_vblank_starts), regs.c_str(), object.c_str(), sorra.c_str());
    {
        std::unique_ptr<std::FILE, FileCloser> f(std::fopen("hang_dump.log", "w"));
        if (f) {
            std::fprintf(f.get(), "reason=%s\npc=0x%08X\ncpsr=0x%08X\ncycles=%llu\nvblank_starts=%llu\nregs=%s\n%s\nsorra=%s\n",
                         reason, g_cpu.R[15], g_cpu.cpsr, static_cast<unsigned long long>(g_runtime_cycles),
                         static_cast<unsigned long long>(g_runtime_vblank_starts), regs.c_str(), object.c_str(),
                         sorra.c_str());
        }
    }
    uint64_t written = runtime_fp_save_tail_csv("hang_fp_tail.csv", 16384);
    std::fprintf(stderr, "[hang-watchdog] wrote hang_fp_tail.csv (%u records); arm TOVAQUARN_INSN_TRACE=1 if 0.\n",
                 static_cast<unsigned>(written));
    std::vector<RuntimeTraceEntry> events(4096);
    uint32_t count = runtime_trace_copy_recent(events.data(), 4096);
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen("hang_trace.csv", "w"));
    if (f) {
        std::fputs("seq,cycles,kind,pc,addr,value,aux,r0,r1,r2,r3,r4,r5,r12,sp,lr\n", f.get());
        for (uint32_t i = 0; i < count; ++i) {
            const RuntimeTraceEntry& e = events[i];
            std::fprintf(f.get(),
                         "%u,%llu,%u,0x%08X,0x%08X,0x%08X,0x%X,0x%08X,0x%08X,0x%08X,0x%08X,0x%08X,0x%08X,0x%08X,0x%08X,"
                         "0x%08X\n",
                         e.seq, static_cast<unsigned long long>(e.cycles), e.kind, e.pc, e.addr, e.value, e.aux, e.r0,
                         e.r1, e.r2, e.r3, e.r4, e.r5, e.r12, e.sp, e.lr);
        }
        std::fprintf(stderr,
                     "[hang-watchdog] wrote hang_trace.csv (%u mem-write/branch records \u2014 frozen at spin onset; find "
                     "the corrupt-value writer here).\n",
                     count);
    }
}

void request_guest_stop(const char* message, uint32_t dump_events) {
    if (g_guest_stop.requested) return;
    note_device_change();
    g_guest_stop.requested = true;
    g_guest_stop.message = message != nullptr ? message : "";
    while (!g_guest_stop.message.empty() && g_guest_stop.message.back() == '\n')
        g_guest_stop.message.pop_back();
    std::fprintf(stderr, "%s\n", g_guest_stop.message.c_str());
    if (dump_events != 0) runtime_trace_dump_recent(dump_events);
    std::fflush(stderr);
}

bool guest_stop_requested() { return g_guest_stop.requested; }
const char* guest_stop_message() { return g_guest_stop.message.c_str(); }

void reset_yield_state() {
    g_guest_stop = GuestStop{};
    g_yield_from_bridge = false;
    g_settings = YieldSettings{};
    g_watchdog = Watchdog{};
    g_frame_present_quit = false;
    g_forced_unwinds = 0;
    g_runtime_break_pc = 0;
    g_runtime_yielded_vblank_start = 0;
    note_device_change();
}

}  // namespace tovaquarn
