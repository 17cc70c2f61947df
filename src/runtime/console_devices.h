// The adapter that puts the console units (bus, I/O unit, sound unit, video unit) behind the
// runtime's device seam, and the session's active-bus and active-video setters.
#pragma once

#include "runtime/runtime_devices.h"

namespace tova {
class TovaBus;
class TovaPpu;
}  // namespace tova

namespace tovaquarn {

// RuntimeDevices over a TovaBus (with its I/O and sound units) and a TovaPpu, neither owned.
class ConsoleDevices final : public RuntimeDevices {
public:
    ConsoleDevices(tova::TovaBus& bus, tova::TovaPpu& ppu);

    armv4t::Bus& memory() override;
    void set_fetch_context(uint32_t pc, bool bios_readable, bool thumb) override;
    bool peek_code(uint32_t address, uint32_t size, uint32_t& value) override;
    void latch_firmware_fetch(uint32_t pc, bool thumb) override;
    uint32_t cycles_until_next_event() override;
    uint32_t tick_units(uint32_t cycles) override;
    uint32_t video_line() const override;
    void render_scanline(uint32_t line) override;
    void mark_frame_latched() override;
    void run_timed_dma(int timing) override;
    uint64_t frame_count() const override;
    uint16_t dispstat() override;
    void request_irq(uint16_t bits) override;
    uint16_t pending_irq_bits() const override;
    bool master_irq_enabled() const override;
    bool halted() const override;
    void set_halted(bool halted) override;
    uint32_t take_dma_stall_cycles() override;
    void describe_sound_driver(std::string& text) override;

private:
    tova::TovaBus& bus_;
    tova::TovaPpu& ppu_;
};

// The bus and video unit translated code runs against (null until set). When both are set the
// runtime's devices become a ConsoleDevices over them (and the I/O unit's clock the guest clock);
// setting either to null detaches the devices.
void set_active_bus(tova::TovaBus* bus);
void set_active_ppu(tova::TovaPpu* ppu);
tova::TovaBus* active_bus();
tova::TovaPpu* active_ppu();

}  // namespace tovaquarn
