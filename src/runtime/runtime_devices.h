// The seam between the runtime and the console units it ticks and reads guest memory through.
#pragma once

#include <cstdint>
#include <string>

namespace armv4t {
class Bus;
}

namespace tovaquarn {

// Bits of the video event word that `RuntimeDevices::tick_units` returns.
inline constexpr uint32_t kVideoEventVBlank = 0x000000FF;    // line 160 was entered
inline constexpr uint32_t kVideoEventHBlank = 0x0000FF00;    // horizontal blank began
inline constexpr uint32_t kVideoEventVCount = 0x00FF0000;    // the V-count match line was entered
inline constexpr uint32_t kVideoEventNewFrame = 0xFF000000;  // line 227 wrapped to line 0

// DISPSTAT bits that enable the video interrupts.
inline constexpr uint16_t kDispstatVBlankIrq = 0x0008;
inline constexpr uint16_t kDispstatHBlankIrq = 0x0010;
inline constexpr uint16_t kDispstatVCountIrq = 0x0020;

// Where a bus keeps its fetch context (see RuntimeDevices::set_fetch_context) in plain fields.
struct FetchContextFields {
    uint32_t* pc = nullptr;
    bool* bios_readable = nullptr;
    bool* thumb = nullptr;
};

// What the runtime needs of the console: guest memory, the device event horizon, device ticking
// and the interrupt registers. Between device events the runtime asks nothing: code that changes
// device state other than through the runtime's bus entry points, ticks, firmware services or hooks
// calls tovaquarn::note_device_change() before the guest goes on. The session wires the real console behind it with an adapter; unit
// tests use a fake. Every member is called on the guest thread only. The contract in full is in
// docs/runtime.md.
class RuntimeDevices {
public:
    virtual ~RuntimeDevices() = default;

    // Guest memory with all device side effects (the console bus). Never returns a dangling reference.
    virtual armv4t::Bus& memory() = 0;
    // Tells the bus who fetches before a data read: r15, whether the firmware may be read
    // (r15 <= 0x3FFF) and the Thumb state (firmware read protection and open-bus values).
    virtual void set_fetch_context(uint32_t pc, bool bios_readable, bool thumb) = 0;
    // Reads `size` (2 or 4) bytes of code at `address` without side effects from the firmware (when
    // an image is loaded), either work RAM or the cartridge image; false for any other address.
    virtual bool peek_code(uint32_t address, uint32_t size, uint32_t& value) = 0;
    // Sets the bus's firmware latch to the prefetch word at `pc` in the given state.
    virtual void latch_firmware_fetch(uint32_t pc, bool thumb) = 0;

    // Guest cycles until the earliest event of the sound unit, timers, serial port and video unit
    // (the minimum of the four); 0 is allowed and is treated as 1.
    virtual uint32_t cycles_until_next_event() = 0;
    // Ticks the sound unit, the timers, the serial port and then the video unit (with DISPSTAT's
    // V-count compare value), each by `cycles`, which never exceeds the last horizon; returns the
    // video event word (kVideoEvent* bits).
    virtual uint32_t tick_units(uint32_t cycles) = 0;
    // The video unit's current line (0-227).
    virtual uint32_t video_line() const = 0;
    // Renders visible line `line` (0-159) from the current display registers and memories.
    virtual void render_scanline(uint32_t line) = 0;
    // Latches the finished frame image (start of vertical blank).
    virtual void mark_frame_latched() = 0;
    // Runs the DMA channels with start timing `timing` (1 vertical blank, 2 horizontal blank).
    virtual void run_timed_dma(int timing) = 0;
    // Frames completed by the video unit (goes up when line 227 wraps to 0).
    virtual uint64_t frame_count() const = 0;

    // The live DISPSTAT register (16 bits).
    virtual uint16_t dispstat() = 0;
    // IF |= bits.
    virtual void request_irq(uint16_t bits) = 0;
    // IE AND IF (16 bits).
    virtual uint16_t pending_irq_bits() const = 0;
    // Bit 0 of IME.
    virtual bool master_irq_enabled() const = 0;
    // The I/O unit's halt flag (set by a guest write to HALTCNT).
    virtual bool halted() const = 0;
    virtual void set_halted(bool halted) = 0;
    // Cycles DMA took from the CPU since the last call; resets the count to 0.
    virtual uint32_t take_dma_stall_cycles() = 0;

    // One-line description of the cartridge sound driver's live state, for the hang dump.
    virtual void describe_sound_driver(std::string& text) { text.clear(); }
    // The fields that set_fetch_context writes, when the bus keeps the context in plain fields and
    // setting it has no other effect: the interpreted paths, which set it for every instruction,
    // then write them directly. Null members (the default): set_fetch_context is called.
    virtual FetchContextFields fetch_context_fields() { return {}; }
};

// The devices translated code runs against (null until set). Setting them also starts the PC
// sampler once when TOVAQUARN_SAMPLE is set.
void set_active_devices(RuntimeDevices* devices);
RuntimeDevices* active_devices();

}  // namespace tovaquarn
