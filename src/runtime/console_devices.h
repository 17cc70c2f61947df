// The real console (TovaBus with its I/O, sound and save units, and TovaPpu) behind the runtime's device
// seam.
#pragma once

#include <cstdint>

#include "hw/bus.h"
#include "hw/ppu.h"
#include "runtime/runtime_devices.h"

namespace tovaquarn {

// Adapter from the runtime's device interface to the console units. Construction wires the units to each
// other: the I/O unit gets the video unit, the bus (for DMA) and the runtime's cycle counter as its guest
// clock. Neither unit is owned; both must outlive every call, and the destructor touches neither (a
// test may free the units before detaching them; the I/O clock stays the runtime's global counter).
// Guest thread only.
class ConsoleDevices final : public RuntimeDevices {
  public:
    ConsoleDevices(tova::TovaBus& bus, tova::TovaPpu& ppu);
    ConsoleDevices(const ConsoleDevices&) = delete;
    ConsoleDevices& operator=(const ConsoleDevices&) = delete;

    armv4t::Bus& memory() override { return bus_; }
    void set_fetch_context(uint32_t pc, bool bios_readable, bool thumb) override;
    FetchContextFields fetch_context_fields() override;
    bool peek_code(uint32_t address, uint32_t size, uint32_t& value) override;
    void latch_firmware_fetch(uint32_t pc, bool thumb) override;

    uint32_t cycles_until_next_event() override;
    uint32_t tick_units(uint32_t cycles) override;
    uint32_t video_line() const override { return ppu_.line; }
    void render_scanline(uint32_t line) override;
    void mark_frame_latched() override { ppu_.mark_framebuffer_latched(); }
    void run_timed_dma(int timing) override { bus_.io.run_timed_dma(timing); }
    uint64_t frame_count() const override { return ppu_.frame_count; }

    uint16_t dispstat() override { return bus_.io.dispstat(); }
    void request_irq(uint16_t bits) override { bus_.io.request_irq(bits); }
    uint16_t pending_irq_bits() const override { return bus_.io.ie() & bus_.io.if_reg(); }
    bool master_irq_enabled() const override { return (bus_.io.ime() & 1) != 0; }
    bool halted() const override { return bus_.io.halted; }
    void set_halted(bool halted) override { bus_.io.halted = halted; }
    uint32_t take_dma_stall_cycles() override;
    void describe_sound_driver(std::string& text) override;

    // The display-control register (DISPCNT, I/O offset 0) as stored.
    uint16_t display_control() const;
    // Draws the current memories into `out` (the video unit's frame size x 3 bytes).
    void render_frame(uint8_t* out) const;

  private:
    tova::TovaBus& bus_;
    tova::TovaPpu& ppu_;
};

// The bus and video unit translated code runs against (null until set). When both are set the
// runtime's devices become a ConsoleDevices over them; setting either to null detaches the devices.
void set_active_bus(tova::TovaBus* bus);
void set_active_ppu(tova::TovaPpu* ppu);
tova::TovaBus* active_bus();
tova::TovaPpu* active_ppu();

} // namespace tovaquarn
