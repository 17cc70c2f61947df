// The four DMA channels of the I/O unit: enabling, immediate, timed and sound-FIFO transfers and their cost.
#include <cstdio>
#include <cstdlib>

#include "armv4t/bus.h"
#include "hw/io.h"

namespace tova {

namespace {

constexpr uint16_t kDmaEnable = 0x8000;
constexpr uint16_t kDmaIrq = 0x4000;
constexpr uint16_t kDmaRepeat = 0x0200;
constexpr uint16_t kDma32 = 0x0400;
// Enabled, start timing 3 (sound FIFO) and 32-bit units: the only setting a FIFO refill runs with.
constexpr uint16_t kDmaFifoMask = 0xB400;

constexpr uint32_t source_reg(int n) {
    return 0x0B0 + 12 * static_cast<uint32_t>(n);
}
constexpr uint32_t dest_reg(int n) {
    return 0x0B4 + 12 * static_cast<uint32_t>(n);
}
constexpr uint32_t count_reg(int n) {
    return 0x0B8 + 12 * static_cast<uint32_t>(n);
}
constexpr uint32_t control_reg(int n) {
    return 0x0BA + 12 * static_cast<uint32_t>(n);
}

int start_timing(uint16_t control) {
    return (control >> 12) & 3;
}
uint32_t unit_size(uint16_t control) {
    return (control & kDma32) != 0 ? 4 : 2;
}

// Address step of one unit for address control `mode` (0 up, 1 down, 2 fixed, 3 per caller).
int32_t step_for(uint32_t mode, uint32_t size, bool mode3_moves) {
    switch (mode) {
    case 0:
        return static_cast<int32_t>(size);
    case 1:
        return -static_cast<int32_t>(size);
    case 2:
        return 0;
    default:
        return mode3_moves ? static_cast<int32_t>(size) : 0;
    }
}

// Watched destination address from TOVAQUARN_DMA_WATCH_ADDR (automatic base), or -1 without one.
int64_t watch_from_env() {
    const char* text = std::getenv("TOVAQUARN_DMA_WATCH_ADDR");
    if (text == nullptr) return -1;
    return static_cast<int64_t>(std::strtoull(text, nullptr, 0) & 0x7FFFFFFFFFFFFFFFull);
}

int64_t immediate_watch() {
    static const int64_t watch = watch_from_env();
    return watch;
}

int64_t timed_watch() {
    static const int64_t watch = watch_from_env();
    return watch;
}

bool watch_hits(int64_t watch, uint32_t address) {
    return watch >= 0 && static_cast<uint32_t>(watch) == address;
}

void copy_unit(armv4t::Bus& bus, uint32_t source, uint32_t dest, uint32_t size) {
    if (size == 4) {
        bus.write32(dest, bus.read32(source));
    } else {
        bus.write16(dest, bus.read16(source));
    }
}

uint32_t read_back(armv4t::Bus& bus, uint32_t address, uint32_t size) {
    return size == 4 ? bus.read32(address) : bus.read16(address);
}

} // namespace

uint32_t TovaIo::dma_transfer_cost(uint32_t source, uint32_t dest, bool is32, uint32_t count) const {
    if (count == 0 || bus == nullptr) return 0;
    // With the interface's default of one cycle per access this is 2 x count + 2.
    const uint8_t width = is32 ? 4 : 2;
    const uint64_t first = static_cast<uint64_t>(bus->access_cycles(source, width, false)) +
                           bus->access_cycles(dest, width, false);
    const uint64_t rest = static_cast<uint64_t>(bus->access_cycles(source, width, true)) +
                          bus->access_cycles(dest, width, true);
    const uint64_t cost = 2 + first + (static_cast<uint64_t>(count) - 1) * rest;
    return cost > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(cost);
}

// Units of one transfer: the count register's 16 bits; 0 means 16,384 (channels 0-2) or 65,536 (channel 3).
static uint32_t unit_count(uint16_t count_register, int channel) {
    if (count_register != 0) return count_register;
    return channel == 3 ? 0x10000u : 0x4000u;
}

void TovaIo::write_dma_control(int n, uint16_t value) {
    const uint16_t old_control = reg16(control_reg(n));
    set_reg16(control_reg(n), value);
    if ((value & kDmaEnable) == 0 || (old_control & kDmaEnable) != 0) return;
    dma_source[n] = reg32(source_reg(n)) & 0x0FFFFFFFu;
    dma_dest[n] = reg32(dest_reg(n));
    if (start_timing(value) == 0) run_immediate_dma(n);
}

void TovaIo::run_immediate_dma(int n) {
    if (bus == nullptr || n < 0 || n > 3) return;
    const uint16_t control = reg16(control_reg(n));
    const uint32_t size = unit_size(control);
    const uint32_t count = unit_count(reg16(count_reg(n)), n);
    const uint32_t start_source = reg32(source_reg(n)) & 0x0FFFFFFFu & ~(size - 1);
    const uint32_t start_dest = reg32(dest_reg(n)) & 0x0FFFFFFFu & ~(size - 1);
    const int32_t source_step = step_for((control >> 7) & 3, size, true);
    const int32_t dest_step = step_for((control >> 5) & 3, size, true);
    const int64_t watch = immediate_watch();

    ++dma_runs[n];
    dma_units[n] += count;
    uint32_t source = start_source;
    uint32_t dest = start_dest;
    for (uint32_t unit = 0; unit < count; ++unit) {
        copy_unit(*bus, source, dest, size);
        if (watch_hits(watch, dest)) {
            std::fprintf(stderr,
                         "[dma-watch] ch=%d dad=0x%08X (hit 0x%08X) src=0x%08X val=0x%08X size=%u word=%u/%u "
                         "cnt_h=0x%04X\n",
                         n, start_dest, dest, source, read_back(*bus, dest, size), size, unit, count,
                         control);
        }
        source += static_cast<uint32_t>(source_step);
        dest += static_cast<uint32_t>(dest_step);
    }
    dma_stall_cycles += dma_transfer_cost(start_source, start_dest, size == 4, count);
    // Without repeat the channel disables itself; with it, it stays enabled but does not run again.
    if ((control & kDmaRepeat) == 0) set_reg16(control_reg(n), reg16(control_reg(n)) & ~kDmaEnable);
    if ((control & kDmaIrq) != 0) request_irq(static_cast<uint16_t>(kIrqDma0 << n));
}

void TovaIo::run_timed_dma(int timing) {
    if (bus == nullptr) return;
    for (int n = 0; n < 4; ++n) {
        const uint16_t control = reg16(control_reg(n));
        if ((control & kDmaEnable) == 0 || start_timing(control) != timing) continue;
        const uint32_t size = unit_size(control);
        const uint32_t count = unit_count(reg16(count_reg(n)), n);
        uint32_t source = dma_source[n] & ~(size - 1);
        uint32_t dest = dma_dest[n] & ~(size - 1);
        // Source control 3 holds the source still on timed channels; destination control 3 moves up.
        const int32_t source_step = step_for((control >> 7) & 3, size, false);
        const uint32_t dest_mode = (control >> 5) & 3;
        const int32_t dest_step = step_for(dest_mode, size, true);
        const int64_t watch = timed_watch();

        dma_stall_cycles += dma_transfer_cost(source, dest, size == 4, count);
        for (uint32_t unit = 0; unit < count; ++unit) {
            copy_unit(*bus, source, dest, size);
            if (watch_hits(watch, dest)) {
                std::fprintf(
                    stderr,
                    "[dma-watch:timed] mode=%d ch=%d dad=0x%08X src=0x%08X val=0x%08X size=%u word=%u/%u "
                    "cnt_h=0x%04X\n",
                    timing, n, dest, source, read_back(*bus, dest, size), size, unit, count, control);
            }
            source += static_cast<uint32_t>(source_step);
            dest += static_cast<uint32_t>(dest_step);
        }
        ++dma_runs[n];
        dma_units[n] += count;
        dma_source[n] = source;
        if ((control & kDmaRepeat) != 0) {
            dma_dest[n] = dest_mode == 3 ? (reg32(dest_reg(n)) & 0x0FFFFFFFu) : dest;
        } else {
            dma_dest[n] = dest;
            set_reg16(control_reg(n), reg16(control_reg(n)) & ~kDmaEnable);
        }
        if ((control & kDmaIrq) != 0) request_irq(static_cast<uint16_t>(kIrqDma0 << n));
    }
}

void TovaIo::run_sound_fifo_dma(int n) {
    if (bus == nullptr || (n != 1 && n != 2)) return;
    const uint16_t control = reg16(control_reg(n));
    if ((control & kDmaFifoMask) != kDmaFifoMask) return;
    uint32_t source = dma_source[n] != 0 ? dma_source[n] : (reg32(source_reg(n)) & 0x0FFFFFFFu);
    uint32_t dest = dma_dest[n] != 0 ? dma_dest[n] : reg32(dest_reg(n));
    ++dma_runs[n];
    dma_units[n] += 4;
    source &= ~3u;
    dest &= ~3u;
    dma_stall_cycles += dma_transfer_cost(source, dest, true, 4);
    const int32_t source_step = step_for((control >> 7) & 3, 4, true);
    for (int word = 0; word < 4; ++word) {
        bus->write32(dest, bus->read32(source));
        source += static_cast<uint32_t>(source_step);
    }
    dma_source[n] = source;
    dma_dest[n] = dest;
    if ((control & kDmaIrq) != 0) request_irq(static_cast<uint16_t>(kIrqDma0 << n));
}

} // namespace tova
