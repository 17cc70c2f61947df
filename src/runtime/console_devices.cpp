// ConsoleDevices: event horizon, unit ticking, line drawing and interrupt registers over TovaBus and TovaPpu.
#include "runtime/console_devices.h"

#include <memory>

#include <algorithm>

#include "hw/sorra_detect.h"
#include "runtime/cpu/cpu_state.h"
#include "runtime/guest_time.h"

namespace tovaquarn {
namespace {

uint32_t little_endian(const uint8_t* bytes, uint32_t size) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return value;
}

// `size` bytes at `offset` inside a memory of `length` bytes, or null when they do not fit.
const uint8_t* inside(const uint8_t* memory, uint64_t length, uint64_t offset, uint32_t size) {
    if (memory == nullptr || offset > length || length - offset < size) return nullptr;
    return memory + offset;
}

} // namespace

ConsoleDevices::ConsoleDevices(tova::TovaBus& bus, tova::TovaPpu& ppu) : bus_(bus), ppu_(ppu) {
    bus_.io.ppu = &ppu_;
    bus_.io.bus = &bus_;
    bus_.io.audio = &bus_.audio;
    bus_.io.guest_clock = &g_runtime_cycles;
    bus_.io.guest_pc = &g_cpu.R[15];
}

void ConsoleDevices::set_fetch_context(uint32_t pc, bool bios_readable, bool thumb) {
    bus_.fetch_pc = pc;
    bus_.bios_readable = bios_readable;
    bus_.fetch_thumb = thumb;
}

FetchContextFields ConsoleDevices::fetch_context_fields() {
    return {&bus_.fetch_pc, &bus_.bios_readable, &bus_.fetch_thumb};
}

bool ConsoleDevices::peek_code(uint32_t address, uint32_t size, uint32_t& value) {
    if ((size != 2 && size != 4) || (address & (size - 1)) != 0) return false;
    const uint8_t* at = nullptr;
    switch (address >> 24) {
    case 0x00:
        if (bus_.bios != nullptr && bus_.bios->loaded)
            at = inside(bus_.bios->data.data(), tova::kBiosSize, address, size);
        break;
    case 0x02:
        at = inside(bus_.ewram.data(), tova::kEwramSize, address & (tova::kEwramSize - 1), size);
        break;
    case 0x03:
        at = inside(bus_.iwram.data(), tova::kIwramSize, address & (tova::kIwramSize - 1), size);
        break;
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
        at = inside(bus_.rom, bus_.rom_size, address & 0x01FFFFFFu, size);
        break;
    default:
        break;
    }
    if (at == nullptr) return false;
    value = little_endian(at, size);
    return true;
}

void ConsoleDevices::latch_firmware_fetch(uint32_t pc, bool thumb) {
    bus_.bios_latch = bus_.prefetch_word(pc, thumb);
}

uint32_t ConsoleDevices::cycles_until_next_event() {
    return std::min({bus_.audio.cycles_until_next_sample(), bus_.io.cycles_until_next_timer_event(),
                     bus_.io.cycles_until_next_sio_event(), ppu_.cycles_until_next_event()});
}

uint32_t ConsoleDevices::tick_units(uint32_t cycles) {
    bus_.audio.tick(cycles);
    bus_.io.tick_timers(cycles);
    bus_.io.tick_sio(cycles);
    // The video unit's event bits sit inside the runtime's event bytes (vertical blank in byte 0,
    // horizontal blank in byte 1, line match in byte 2, frame wrap in byte 3).
    static_assert(
        (tova::kPpuEventVblank & kVideoEventVBlank) && (tova::kPpuEventHblank & kVideoEventHBlank) &&
        (tova::kPpuEventLineMatch & kVideoEventVCount) && (tova::kPpuEventFrameWrap & kVideoEventNewFrame));
    return ppu_.tick(cycles, static_cast<uint16_t>(bus_.io.dispstat() >> 8));
}

uint16_t ConsoleDevices::display_control() const {
    return static_cast<uint16_t>(bus_.io.regs[0] | (bus_.io.regs[1] << 8));
}

void ConsoleDevices::render_scanline(uint32_t line) {
    ppu_.render_scanline(line, display_control(), bus_.io.regs.data(), bus_.vram.data(), bus_.oam.data(),
                         bus_.pal.data());
}

void ConsoleDevices::render_frame(uint8_t* out) const {
    ppu_.render(out, display_control(), bus_.io.regs.data(), bus_.vram.data(), bus_.oam.data(),
                bus_.pal.data());
}

uint32_t ConsoleDevices::take_dma_stall_cycles() {
    const uint32_t stall = bus_.io.dma_stall_cycles;
    bus_.io.dma_stall_cycles = 0;
    return stall;
}

void ConsoleDevices::describe_sound_driver(std::string& text) {
    text.clear();
    tova::sorra_dump_live(bus_, text);
}

namespace {

tova::TovaBus* g_active_bus = nullptr;
tova::TovaPpu* g_active_ppu = nullptr;
std::unique_ptr<ConsoleDevices> g_console_devices;

// Rebuilds the runtime's devices over the active bus and video unit, or detaches them.
void rewire() {
    set_active_devices(nullptr);
    g_console_devices.reset();
    if (g_active_bus == nullptr || g_active_ppu == nullptr) return;
    g_console_devices = std::make_unique<ConsoleDevices>(*g_active_bus, *g_active_ppu);
    set_active_devices(g_console_devices.get());
}

} // namespace

void set_active_bus(tova::TovaBus* bus) {
    g_active_bus = bus;
    rewire();
}

void set_active_ppu(tova::TovaPpu* ppu) {
    g_active_ppu = ppu;
    rewire();
}

tova::TovaBus* active_bus() {
    return g_active_bus;
}

tova::TovaPpu* active_ppu() {
    return g_active_ppu;
}

} // namespace tovaquarn
