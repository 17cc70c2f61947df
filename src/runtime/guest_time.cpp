// Guest time: the cycle counter, lazy device ticking by event horizon, interrupt delivery from
// the tick, and the memory entry points of translated code.
#include "runtime/guest_time.h"

#include <chrono>
#include <cstdio>

#include "armv4t/bus.h"
#include "armv4t/ir_format.h"
#include "runtime/cpu/cpu_state.h"
#include "runtime/diagnostics.h"
#include "runtime/dispatch.h"
#include "runtime/exceptions.h"
#include "runtime/exec_context.h"
#include "runtime/pc_sampler.h"
#include "runtime/runtime_devices.h"
#include "runtime/runtime_env.h"
#include "runtime/yield.h"

namespace {

tovaquarn::RuntimeDevices* g_devices = nullptr;

// Host-service pacing of runtime_tick.
uint64_t g_service_due = 0; // guest cycle of the next look at the host clock
bool g_service_clock_started = false;
std::chrono::steady_clock::time_point g_service_reference;

// Cycle probe window, read on the first probe.
bool g_probe_loaded = false;
int64_t g_probe_lo = 0;
int64_t g_probe_hi = 0;

void cycle_probe_print(const char* label, uint32_t added, uint64_t before, uint64_t after) {
    if (!g_probe_loaded) {
        g_probe_loaded = true;
        g_probe_lo = tovaquarn::env_i64_decimal("TOVAQUARN_CYC_LO", 0);
        g_probe_hi = tovaquarn::env_i64_decimal("TOVAQUARN_CYC_HI", 0);
    }
    if (g_probe_hi == 0) return;
    auto clock = static_cast<int64_t>(g_runtime_cycles);
    if (clock < g_probe_lo || clock > g_probe_hi) return;
    std::fprintf(stderr, "[cycprobe] %-12s [%s] +%u  clk=%llu->%llu  pc=%08x cpsr=%08x\n", label, g_tick_ctx, added,
                 static_cast<unsigned long long>(before), static_cast<unsigned long long>(after), g_cpu.R[15],
                 g_cpu.cpsr);
}

// The probe prints nothing once the window is known to be off; that test is all a tick pays.
inline void cycle_probe(const char* label, uint32_t added, uint64_t before, uint64_t after) {
    if (g_probe_loaded && g_probe_hi == 0) return;
    cycle_probe_print(label, added, before, after);
}

// Guest cycles between two looks at the host clock for host service.
constexpr uint64_t kServiceCycles = 16384;

void service_host() {
    if (!tovaquarn::g_host_service_hook) return;
    // Due when the clock reached the mark, or when it was set back (a trace reset) past one interval.
    if (g_runtime_cycles < g_service_due && g_service_due - g_runtime_cycles <= kServiceCycles) return;
    g_service_due = g_runtime_cycles + kServiceCycles;
    auto now = std::chrono::steady_clock::now();
    if (!g_service_clock_started) {
        g_service_clock_started = true;
        g_service_reference = now;
        return;
    }
    if (now - g_service_reference > std::chrono::nanoseconds(7999999)) {
        tovaquarn::g_host_service_hook();
        tovaquarn::note_device_change();
        g_service_reference = std::chrono::steady_clock::now();
    }
}

// Collects DMA stall cycles: deferred while device ticking runs, else ticked at once.
void absorb_dma_stall() {
    uint32_t stall = g_devices->take_dma_stall_cycles();
    if (stall == 0) return;
    uint64_t before = g_runtime_cycles;
    g_runtime_cycles += stall;
    cycle_probe("dma_steal", stall, before, g_runtime_cycles);
    if (g_in_device_tick) {
        g_event_budget -= stall;
        g_pending_cycles += stall;
    } else {
        tovaquarn::flush_pending_cycles();
        tovaquarn::tick_devices(stall);
        tovaquarn::refresh_horizon();
    }
}

bool in_io(uint32_t address) { return (address & 0xFF000000u) == 0x04000000u; }

// Steps 1-2 of a translated-code read: device catch-up and epoch accounting. Returns whether the
// read may be traced as unmapped.
// Whether a read of `width` bytes at I/O address `address` sees only the video status registers
// (DISPSTAT, VCOUNT): reading them changes no device state.
inline bool reads_video_status_only(uint32_t address, uint32_t width) {
    return address >= 0x04000004u && address + width <= 0x04000008u;
}

bool before_read(uint32_t address, uint32_t width) {
    if (in_io(address)) {
        if (!g_session_execution && !g_runtime_shadow_tick && !g_in_device_tick && g_event_budget > 0 &&
            reads_video_status_only(address, width)) {
            // A polled status register: the devices catch up to the current cycle, but no device event
            // lies within the pending cycles and the read changes nothing, so the quiet spans (counted
            // to that event) go on.
            const int64_t quiet_cycles = g_tick_quiet_cycles;
            const uint32_t yield_quiet = g_yield_quiet;
            tovaquarn::flush_pending_cycles();
            g_tick_quiet_cycles = quiet_cycles;
            g_yield_quiet = yield_quiet;
        } else {
            tovaquarn::note_device_change();
            if (!g_session_execution && !g_runtime_shadow_tick) tovaquarn::flush_pending_cycles();
        }
        g_last_mmio_read_addr = address;
        g_last_mmio_read_width = width;
        g_last_mmio_read_pc = g_cpu.R[15];
        ++g_idle_disturb_epoch;
        return false;
    }
    if ((address >= 0x02000000u && address <= 0x03FFFFFFu) || address < 0x4000u) return false;
    if (address >= 0x08000000u && address <= 0x0DFFFFFFu) {
        uint32_t offset = address & 0x1FFFFFFu;
        if (offset >= 0xC0 && offset <= 0xCB) ++g_idle_disturb_epoch;
        return false;
    }
    ++g_idle_disturb_epoch;
    return address > 0x0DFFFFFFu;
}

uint32_t after_read(uint32_t address, uint32_t width, uint32_t value, bool traceable) {
    if (g_runtime_bus_read_override != nullptr) {
        uint32_t replaced = value;
        if (g_runtime_bus_read_override(g_cpu.R[15], address, width, value, &replaced)) value = replaced;
    }
    if (traceable && g_runtime_trace_enabled) runtime_trace_event(RUNTIME_TRACE_MEM_R, g_cpu.R[15], address, value, width);
    return value;
}

template <typename Read>
uint32_t read_through(uint32_t address, uint32_t width, Read read) {
    bool traceable = before_read(address, width);
    uint32_t value = 0;
    if (g_devices != nullptr) {
        tovaquarn::sync_bios_access();
        value = read(g_devices->memory());
    }
    return after_read(address, width, value, traceable);
}

template <typename Write>
void write_through(uint32_t address, Write write) {
    if (in_io(address)) {
        tovaquarn::note_device_change();
        if (g_session_execution || g_runtime_shadow_tick) {
            if (g_devices != nullptr) write(g_devices->memory());
            ++g_idle_disturb_epoch;
            return;
        }
        if (g_devices != nullptr) {
            tovaquarn::flush_pending_cycles();
            write(g_devices->memory());
        }
        ++g_idle_disturb_epoch;
        runtime_resync_horizon();
        return;
    }
    if (g_devices != nullptr) write(g_devices->memory());
    ++g_idle_disturb_epoch;
}

// Interrupt delivery at the end of runtime_tick. A halted CPU wakes whenever IE AND IF is
// non-zero, whatever IME and the CPSR I bit say; the handler is entered only when IME is set
// and the I bit is clear.
void deliver_interrupts() {
    uint16_t pending = g_devices->pending_irq_bits();
    if (pending == 0) return;
    bool enabled = g_devices->master_irq_enabled() && (g_cpu.cpsr & tovaquarn::kCpsrI) == 0;
    if (g_devices->halted()) {
        g_devices->set_halted(false);
        if (!enabled) return;
        g_runtime_irq_from_halt = 1;
        tovaquarn::flush_pending_cycles();
        uint64_t before = g_runtime_cycles;
        g_runtime_cycles += 7;
        cycle_probe("irq_wake", 7, before, g_runtime_cycles);
        tovaquarn::tick_devices(7);
        tovaquarn::refresh_horizon();
    } else {
        if (!enabled) return;
        g_runtime_irq_from_halt = 0;
    }
    runtime_irq(g_cpu.R[15]);
}

// After a full tick: while no interrupt is pending, the devices have nothing to do before the
// next event or the next host service, unless device state changes first (which ends the span).
void settle_quiet_span() {
    if (g_session_execution || g_runtime_shadow_tick || g_in_device_tick || g_devices == nullptr) return;
    if (!g_probe_loaded || g_probe_hi != 0) return;
    if (g_devices->pending_irq_bits() != 0) return;
    int64_t span = g_event_budget;
    if (tovaquarn::g_host_service_hook) {
        const uint64_t ahead = g_service_due > g_runtime_cycles ? g_service_due - g_runtime_cycles : 0;
        const int64_t to_service = ahead <= kServiceCycles ? static_cast<int64_t>(ahead) : 0;
        if (to_service < span) span = to_service;
    }
    g_tick_quiet_cycles = span > 0 ? span : 0;
}

}  // namespace

extern "C" {

uint64_t g_runtime_cycles = 0;
uint64_t g_pending_cycles = 0;
int64_t g_event_budget = 0;
uint32_t g_in_device_tick = 0;
uint64_t g_runtime_vblank_starts = 0;
uint64_t g_idle_disturb_epoch = 0;
uint32_t g_runtime_shadow_tick = 0;
uint64_t g_runtime_shadow_cycles = 0;
uint32_t g_last_mmio_read_pc = 0;
uint32_t g_last_mmio_read_width = 0;
uint32_t g_last_mmio_read_addr = 0;
const char* g_tick_ctx = "gen";
uint32_t g_runtime_irq_from_halt = 0;
uint64_t g_prof_scanline_count = 0;
uint64_t g_prof_scanline_ns = 0;
int64_t g_tick_quiet_cycles = 0;
uint32_t g_yield_quiet = 0;

void runtime_tick(uint32_t cycles) {
    if (static_cast<int64_t>(cycles) < g_tick_quiet_cycles) {
        g_tick_quiet_cycles -= cycles;
        g_runtime_cycles += cycles;
        g_pending_cycles += cycles;
        g_event_budget -= cycles;
        return;
    }
    if (g_session_execution) {
        g_runtime_cycles += cycles;
        return;
    }
    if (g_runtime_shadow_tick) {
        g_runtime_shadow_cycles += cycles;
        return;
    }
    if (g_devices == nullptr || cycles == 0) return;
    service_host();
    uint64_t before = g_runtime_cycles;
    g_runtime_cycles += cycles;
    cycle_probe("tick", cycles, before, g_runtime_cycles);
    g_pending_cycles += cycles;
    g_event_budget -= cycles;
    if (g_event_budget <= 0) {
        tovaquarn::flush_pending_cycles();
        tovaquarn::refresh_horizon();
    }
    absorb_dma_stall();
    deliver_interrupts();
    settle_quiet_span();
}

void runtime_resync_horizon(void) {
    if (g_session_execution || g_runtime_shadow_tick || g_devices == nullptr) return;
    cycle_probe("resync", 0, g_runtime_cycles, g_runtime_cycles);
    absorb_dma_stall();
    tovaquarn::refresh_horizon();
}

void runtime_mmio_catch_up(void) {
    if (g_session_execution || g_runtime_shadow_tick || g_devices == nullptr) return;
    tovaquarn::flush_pending_cycles();
}

uint32_t bus_read_u8(uint32_t address) {
    return read_through(address, 1, [address](armv4t::Bus& bus) -> uint32_t { return bus.read8(address); });
}

uint32_t bus_read_u16(uint32_t address) {
    return read_through(address, 2, [address](armv4t::Bus& bus) -> uint32_t { return bus.read16(address); });
}

uint32_t bus_read_u32(uint32_t address) {
    return read_through(address, 4, [address](armv4t::Bus& bus) -> uint32_t { return bus.read32(address); });
}

void bus_write_u8(uint32_t address, uint32_t value) {
    write_through(address, [=](armv4t::Bus& bus) { bus.write8(address, static_cast<uint8_t>(value)); });
}

void bus_write_u16(uint32_t address, uint32_t value) {
    write_through(address, [=](armv4t::Bus& bus) { bus.write16(address, static_cast<uint16_t>(value)); });
}

void bus_write_u32(uint32_t address, uint32_t value) {
    write_through(address, [=](armv4t::Bus& bus) { bus.write32(address, value); });
}

uint32_t runtime_mem_cycles(uint32_t address, uint32_t width_bytes, uint32_t sequential) {
    if (g_devices == nullptr) return 1;
    return g_devices->memory().access_cycles(address, static_cast<uint8_t>(width_bytes), sequential != 0);
}

uint32_t runtime_mul_cycles(uint32_t rs, uint32_t is_signed, uint32_t base) {
    return armv4t::mul_wait_cycles(rs, is_signed != 0, base);
}

}  // extern "C"

namespace tovaquarn {

void set_active_devices(RuntimeDevices* devices) {
    g_devices = devices;
    g_fetch_fields = devices != nullptr ? devices->fetch_context_fields() : FetchContextFields{};
    if (g_fetch_fields.pc == nullptr || g_fetch_fields.bios_readable == nullptr || g_fetch_fields.thumb == nullptr)
        g_fetch_fields = {};
    g_sample_mirror.has_video.store(false, std::memory_order_relaxed);
    if (devices != nullptr) {
        refresh_horizon();
        start_pc_sampler_if_requested();
    }
}

RuntimeDevices* active_devices() { return g_devices; }

void tick_devices(uint32_t cycles) {
    if (g_devices == nullptr) return;
    note_device_change();
    uint32_t saved = g_in_device_tick;
    g_in_device_tick = 1;
    ++g_idle_disturb_epoch;
    static const bool profile = env_not_exactly_zero("TOVAQUARN_PHASE_PROF") && env_is_set("TOVAQUARN_PHASE_PROF");
    while (cycles > 0) {
        uint32_t step = g_devices->cycles_until_next_event();
        if (step > cycles) step = cycles;
        if (step == 0) step = 1;
        uint32_t events = g_devices->tick_units(step);
        uint16_t dispstat = g_devices->dispstat();
        bool hblank = (events & kVideoEventHBlank) != 0;
        bool vblank = (events & kVideoEventVBlank) != 0;
        bool new_frame = (events & kVideoEventNewFrame) != 0;
        if (hblank) {
            uint32_t line = g_devices->video_line();
            if (line <= 159) {
                if (profile) {
                    auto start = std::chrono::steady_clock::now();
                    g_devices->render_scanline(line);
                    g_prof_scanline_ns += static_cast<uint64_t>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                            .count());
                    ++g_prof_scanline_count;
                } else {
                    g_devices->render_scanline(line);
                }
                g_devices->run_timed_dma(2);
            }
        }
        if (vblank) {
            g_devices->mark_frame_latched();
            ++g_runtime_vblank_starts;
            g_devices->run_timed_dma(1);
            if (!g_session_execution) {
                if (g_vblank_input_hook) g_vblank_input_hook();
                if (new_frame && g_frame_start_hook) g_frame_start_hook();
            }
            if (dispstat & kDispstatVBlankIrq) g_devices->request_irq(0x0001);
            if (hblank && (dispstat & kDispstatHBlankIrq)) g_devices->request_irq(0x0002);
        } else {
            if (!g_session_execution && new_frame && g_frame_start_hook) g_frame_start_hook();
            if (hblank && (dispstat & kDispstatHBlankIrq)) g_devices->request_irq(0x0002);
        }
        if ((events & kVideoEventVCount) && (dispstat & kDispstatVCountIrq)) g_devices->request_irq(0x0004);
        cycles -= step;
    }
    g_sample_mirror.frame.store(g_devices->frame_count(), std::memory_order_relaxed);
    g_sample_mirror.line.store(g_devices->video_line(), std::memory_order_relaxed);
    g_sample_mirror.cycles.store(g_runtime_cycles, std::memory_order_relaxed);
    g_sample_mirror.has_video.store(true, std::memory_order_relaxed);
    g_in_device_tick = saved;
}

void flush_pending_cycles() {
    if (g_pending_cycles == 0) return;
    uint64_t pending = g_pending_cycles;
    g_pending_cycles = 0;
    while (pending > 0) {
        uint32_t chunk = pending > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(pending);
        tick_devices(chunk);
        pending -= chunk;
    }
}

void refresh_horizon() {
    note_device_change();
    if (g_devices == nullptr) return;
    uint32_t horizon = g_devices->cycles_until_next_event();
    g_event_budget = horizon == 0 ? 1 : horizon;
}

void sync_bios_access() {
    set_fetch_context(g_cpu.R[15], g_cpu.R[15] <= 0x3FFFu, (g_cpu.cpsr & kCpsrT) != 0);
}

FetchContextFields g_fetch_fields;

void call_set_fetch_context(uint32_t pc, bool bios_readable, bool thumb) {
    if (g_devices != nullptr) g_devices->set_fetch_context(pc, bios_readable, thumb);
}

bool should_trace_unmapped_read(uint32_t address) { return address > 0x0DFFFFFFu; }

void trace_unmapped_read(uint32_t address, uint32_t value, uint32_t width) {
    if (g_runtime_trace_enabled && should_trace_unmapped_read(address))
        runtime_trace_event(RUNTIME_TRACE_MEM_R, g_cpu.R[15], address, value, width);
}

void reset_guest_time_state() {
    g_runtime_cycles = 0;
    g_pending_cycles = 0;
    g_event_budget = 0;
    g_in_device_tick = 0;
    g_runtime_vblank_starts = 0;
    g_idle_disturb_epoch = 0;
    g_runtime_shadow_tick = 0;
    g_runtime_shadow_cycles = 0;
    g_last_mmio_read_pc = g_last_mmio_read_width = g_last_mmio_read_addr = 0;
    g_tick_ctx = "gen";
    g_runtime_irq_from_halt = 0;
    g_service_due = 0;
    g_service_clock_started = false;
    g_probe_loaded = false;
    note_device_change();
    if (g_devices != nullptr) refresh_horizon();
}

}  // namespace tovaquarn
