// The adapter that puts the console units (bus, I/O unit, sound unit, video unit) behind the
// runtime's device seam, and the session's active-bus and active-video setters.
#include "runtime/console_devices.h"

#include <algorithm>
#include <memory>

#include "hw/bus.h"
#include "hw/ppu.h"
#include "hw/sorra_detect.h"
#include "runtime/guest_time.h"

namespace tovaquarn {

namespace {

tova::TovaBus* g_active_bus = nullptr;
tova::TovaPpu* g_active_ppu = nullptr;
std::unique_ptr<ConsoleDevices> g_console_devices;

void rewire() {
    set_active_devices(nullptr);
    g_console_devices.reset();
    if (g_active_bus == nullptr || g_active_ppu == nullptr) return;
    g_active_bus->io.ppu = g_active_ppu;
    g_active_bus->io.guest_clock = &g_runtime_cycles;
    g_console_devices = std::make_unique<ConsoleDevices>(*g_active_bus, *g_active_ppu);
    set_active_devices(g_console_devices.get());
}

}  // namespace

ConsoleDevices::ConsoleDevices(tova::TovaBus& bus, tova::TovaPpu& ppu) : bus_(bus), ppu_(ppu) {}

armv4t::Bus& ConsoleDevices::memory() { return bus_; }

void ConsoleDevices::set_fetch_context(uint32_t pc, bool bios_readable, bool thumb) {
    bus_.fetch_pc = pc;
    bus_.bios_readable = bios_readable;
    bus_.fetch_thumb = thumb;
}

bool ConsoleDevices::peek_code(uint32_t address, uint32_t size, uint32_t& value) {
    if ((size != 2 && size != 4) || (address & (size - 1)) != 0) return false;
    auto little = [&](const uint8_t* p) {
        value = 0;
        for (uint32_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(p[i]) << (8 * i);
        return true;
    };
    if (address < 0x4000u) {
        if (bus_.bios == nullptr || !bus_.bios->loaded) return false;
        value = size == 2 ? bus_.bios->read16(address) : bus_.bios->read32(address);
        return true;
    }
    switch (address >> 24) {
        case 0x02: return little(&bus_.ewram[address & (tova::kEwramSize - 1)]);
        case 0x03: return little(&bus_.iwram[address & (tova::kIwramSize - 1)]);
        case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: {
            uint64_t offset = address & 0x1FFFFFFu;
            if (bus_.rom == nullptr || offset + size > bus_.rom_size) return false;
            return little(bus_.rom + offset);
        }
        default: return false;
    }
}

void ConsoleDevices::latch_firmware_fetch(uint32_t pc, bool thumb) { bus_.bios_latch = bus_.prefetch_word(pc, thumb); }

uint32_t ConsoleDevices::cycles_until_next_event() {
    uint32_t next = std::min(bus_.audio.cycles_until_next_sample(), bus_.io.cycles_until_next_timer_event());
    next = std::min(next, bus_.io.cycles_until_next_sio_event());
    return std::min(next, ppu_.cycles_until_next_event());
}

uint32_t ConsoleDevices::tick_units(uint32_t cycles) {
    bus_.audio.tick(cycles);
    bus_.io.tick_timers(cycles);
    bus_.io.tick_sio(cycles);
    return ppu_.tick(cycles, static_cast<uint16_t>(bus_.io.dispstat() >> 8));
}

uint32_t ConsoleDevices::video_line() const { return ppu_.line; }

void ConsoleDevices::render_scanline(uint32_t line) {
    uint16_t dispcnt = bus_.io.read16(0x000);
    ppu_.render_scanline(line, dispcnt, bus_.io.regs.data(), bus_.vram.data(), bus_.oam.data(), bus_.pal.data());
}

void ConsoleDevices::mark_frame_latched() { ppu_.mark_framebuffer_latched(); }
void ConsoleDevices::run_timed_dma(int timing) { bus_.io.run_timed_dma(timing); }
uint64_t ConsoleDevices::frame_count() const { return ppu_.frame_count; }
uint16_t ConsoleDevices::dispstat() { return bus_.io.read16(0x004); }
void ConsoleDevices::request_irq(uint16_t bits) { bus_.io.request_irq(bits); }
uint16_t ConsoleDevices::pending_irq_bits() const { return static_cast<uint16_t>(bus_.io.ie() & bus_.io.if_reg()); }
bool ConsoleDevices::master_irq_enabled() const { return (bus_.io.ime() & 1) != 0; }
bool ConsoleDevices::halted() const { return bus_.io.halted; }
void ConsoleDevices::set_halted(bool halted) { bus_.io.halted = halted; }

uint32_t ConsoleDevices::take_dma_stall_cycles() {
    uint32_t stall = bus_.io.dma_stall_cycles;
    bus_.io.dma_stall_cycles = 0;
    return stall;
}

void ConsoleDevices::describe_sound_driver(std::string& text) { tova::sorra_dump_live(bus_, text); }

void set_active_bus(tova::TovaBus* bus) {
    g_active_bus = bus;
    rewire();
}

void set_active_ppu(tova::TovaPpu* ppu) {
    g_active_ppu = ppu;
    rewire();
}

tova::TovaBus* active_bus() { return g_active_bus; }
tova::TovaPpu* active_ppu() { return g_active_ppu; }

}  // namespace tovaquarn
