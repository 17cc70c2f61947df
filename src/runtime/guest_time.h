// Guest time: the cycle counter, lazy device ticking by event horizon, interrupt delivery from
// the tick, and the memory entry points of translated code.
#pragma once

#include <cstdint>

#include "runtime/runtime_devices.h"

extern "C" {

extern uint64_t g_runtime_cycles;         // guest cycles since start
extern uint64_t g_pending_cycles;         // cycles on the clock not yet given to the devices
extern int64_t g_event_budget;            // cycles left before the earliest device event (>= 1 after a refresh)
extern uint32_t g_in_device_tick;         // 1 while device ticking runs
extern uint64_t g_runtime_vblank_starts;  // vertical blanks begun
extern uint64_t g_idle_disturb_epoch;     // bumped by device ticks, bus writes and observing reads
extern uint32_t g_runtime_shadow_tick;    // shadow mode: cycles go to g_runtime_shadow_cycles only
extern uint64_t g_runtime_shadow_cycles;
extern uint32_t g_last_mmio_read_pc;      // r15 of the last I/O read by translated code
extern uint32_t g_last_mmio_read_width;   // its width in bytes
extern uint32_t g_last_mmio_read_addr;    // its address
extern const char* g_tick_ctx;            // who ticks: "gen", "bridge" or "finterp"
extern uint32_t g_runtime_irq_from_halt;  // 1 when the interrupt being entered woke the CPU from halt
extern uint64_t g_prof_scanline_count;    // scanline renders timed by the phase profiler
extern uint64_t g_prof_scanline_ns;       // their total time in nanoseconds
// Cycles that a tick may add with nothing else to do: no device event, host service, pending
// interrupt or DMA stall before them (0 while any may be due; see tovaquarn::note_device_change).
extern int64_t g_tick_quiet_cycles;
// 1 while the yield test has nothing to find but a break address, a firmware address or a deep
// host stack, which its fast path tests itself.
extern uint32_t g_yield_quiet;

// Adds `cycles` guest cycles: ticks the devices when the horizon is reached, collects DMA stall
// cycles and enters a pending enabled interrupt.
void runtime_tick(uint32_t cycles);
// Collects DMA stall cycles and refreshes the horizon (not in session execution or shadow mode).
void runtime_resync_horizon(void);
// Gives the pending cycles to the devices (not in session execution or shadow mode).
void runtime_mmio_catch_up(void);

// Translated-code memory reads (value zero-extended) and writes.
uint32_t bus_read_u8(uint32_t address);
uint32_t bus_read_u16(uint32_t address);
uint32_t bus_read_u32(uint32_t address);
void bus_write_u8(uint32_t address, uint32_t value);
void bus_write_u16(uint32_t address, uint32_t value);
void bus_write_u32(uint32_t address, uint32_t value);

// Wait-state cycles of an access of `width_bytes` (1, 2, 4) at `address`; 1 without devices.
uint32_t runtime_mem_cycles(uint32_t address, uint32_t width_bytes, uint32_t sequential);
// Internal cycles of a multiply with multiplier `rs` (see armv4t::mul_wait_cycles).
uint32_t runtime_mul_cycles(uint32_t rs, uint32_t is_signed, uint32_t base);

}  // extern "C"

namespace tovaquarn {

// Advances all devices by `cycles` in steps up to each device event, rendering lines at horizontal
// blank, latching the frame and running the frame hooks at vertical blank, raising video interrupts.
void tick_devices(uint32_t cycles);
// Gives the pending cycles to the devices now (pending becomes 0).
void flush_pending_cycles();
// Stores the cycles to the earliest device event (at least 1) in g_event_budget.
void refresh_horizon();
// Tells the bus r15, firmware readability and the Thumb state (as the reads do).
void sync_bios_access();
// The bus fields behind the fetch context when the active devices expose them (all null otherwise).
extern FetchContextFields g_fetch_fields;
// RuntimeDevices::set_fetch_context of the active devices; nothing without devices.
void call_set_fetch_context(uint32_t pc, bool bios_readable, bool thumb);
// Tells the active devices' bus who fetches, through the bus's fields when the devices expose them.
inline void set_fetch_context(uint32_t pc, bool bios_readable, bool thumb) {
    if (g_fetch_fields.pc != nullptr) [[likely]] {
        *g_fetch_fields.pc = pc;
        *g_fetch_fields.bios_readable = bios_readable;
        *g_fetch_fields.thumb = thumb;
        return;
    }
    call_set_fetch_context(pc, bios_readable, thumb);
}
// runtime_tick with its quiet span tested inline: the same effect, without a call between events.
inline void tick(uint32_t cycles) {
    if (static_cast<int64_t>(cycles) < g_tick_quiet_cycles) {
        g_tick_quiet_cycles -= cycles;
        g_runtime_cycles += cycles;
        g_pending_cycles += cycles;
        g_event_budget -= cycles;
        return;
    }
    runtime_tick(cycles);
}
// True for addresses above 0x0DFFFFFF.
bool should_trace_unmapped_read(uint32_t address);
// Records a "mem_r" event for an unmapped read when tracing.
void trace_unmapped_read(uint32_t address, uint32_t value, uint32_t width);
// Ends the quiet spans of the tick and the yield test: the next of each asks the devices again.
// Called wherever device state may change outside a tick: device ticking, guest I/O accesses,
// firmware services, hooks, savestates, execution contexts.
inline void note_device_change() {
    g_tick_quiet_cycles = 0;
    g_yield_quiet = 0;
}
// Returns every time global to its start value (clock, pending, budget, epochs, counters).
void reset_guest_time_state();

}  // namespace tovaquarn
