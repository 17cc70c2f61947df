// A fake console behind the runtime's device seam: flat memories, a line-based video model, a
// scriptable interrupt schedule, a periodic timer interrupt and the interrupt registers.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "armv4t/bus.h"
#include "runtime/runtime.h"
#include "runtime/runtime_devices.h"

namespace tovaquarn::test {

class FakeDevices final : public RuntimeDevices, public armv4t::Bus {
public:
    // Video model: `line_cycles` per line, horizontal blank at `hblank_dot`, 228 lines.
    uint32_t line_cycles = 1232;
    uint32_t hblank_dot = 1006;
    uint32_t line = 0;
    uint32_t dot = 0;
    uint64_t frames = 0;
    uint64_t device_cycles = 0;  // cycles given to tick_units so far
    // Scripted interrupt requests: (device cycle, IF bits), in ascending order.
    std::deque<std::pair<uint64_t, uint16_t>> schedule;
    // Timer interrupt (IF 0x0008) every `timer_period` device cycles; 0 = off.
    uint64_t timer_period = 0;
    uint64_t next_timer = 0;
    // Extra horizon limit (cycles from now) for tests; 0 = none.
    uint32_t horizon_cap = 0;

    uint16_t ie = 0, if_ = 0, ime = 0, dispstat_bits = 0;
    bool halt = false;
    uint32_t dma_stall = 0;
    std::vector<uint32_t> rendered_lines;
    uint32_t vblank_dma_runs = 0, hblank_dma_runs = 0, latches = 0;

    std::vector<uint8_t> bios = std::vector<uint8_t>(0x4000);
    std::vector<uint8_t> ewram = std::vector<uint8_t>(0x40000);
    std::vector<uint8_t> iwram = std::vector<uint8_t>(0x8000);
    std::vector<uint8_t> cart = std::vector<uint8_t>(0x100000);
    std::vector<uint8_t> other = std::vector<uint8_t>(0x20000);  // palette/video/object memory, save

    void arm_timer(uint64_t period) {
        timer_period = period;
        next_timer = device_cycles + period;
    }

    // --- armv4t::Bus ---
    uint8_t read8(uint32_t a) override {
        if (io(a)) return static_cast<uint8_t>(io_read16(a & ~1u) >> (8 * (a & 1)));
        uint8_t* p = at(a);
        return p ? *p : 0;
    }
    uint16_t read16(uint32_t a) override {
        a &= ~1u;
        if (io(a)) return io_read16(a);
        uint8_t* p = at(a);
        return p ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
    }
    uint32_t read32(uint32_t a) override {
        a &= ~3u;
        if (io(a)) return io_read16(a) | static_cast<uint32_t>(io_read16(a + 2)) << 16;
        uint8_t* p = at(a);
        return p ? static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24) : 0;
    }
    void write8(uint32_t a, uint8_t v) override {
        if (io(a)) {
            if ((a & 0x3FF) == 0x301) {
                halt = true;
                return;
            }
            uint16_t old = io_read16(a & ~1u);
            uint16_t shifted = static_cast<uint16_t>(v << (8 * (a & 1)));
            uint16_t mask = static_cast<uint16_t>(0xFF << (8 * (a & 1)));
            io_write16(a & ~1u, static_cast<uint16_t>((old & ~mask) | shifted), mask);
            return;
        }
        if (uint8_t* p = at(a)) *p = v;
    }
    void write16(uint32_t a, uint16_t v) override {
        a &= ~1u;
        if (io(a)) return io_write16(a, v, 0xFFFF);
        if (uint8_t* p = at(a)) {
            p[0] = static_cast<uint8_t>(v);
            p[1] = static_cast<uint8_t>(v >> 8);
        }
    }
    void write32(uint32_t a, uint32_t v) override {
        a &= ~3u;
        if (io(a)) {
            io_write16(a, static_cast<uint16_t>(v), 0xFFFF);
            io_write16(a + 2, static_cast<uint16_t>(v >> 16), 0xFFFF);
            return;
        }
        if (uint8_t* p = at(a)) std::memcpy(p, &v, 4);
    }

    // --- RuntimeDevices ---
    armv4t::Bus& memory() override { return *this; }
    void set_fetch_context(uint32_t pc, bool, bool) override { last_fetch_pc = pc; }
    bool peek_code(uint32_t address, uint32_t size, uint32_t& value) override {
        if (io(address) || (address >= 0x05000000u && address < 0x08000000u) || address >= 0x0E000000u) return false;
        uint8_t* p = at(address);
        if (!p) return false;
        value = size == 2 ? static_cast<uint32_t>(p[0] | p[1] << 8) : read32(address);
        return true;
    }
    void latch_firmware_fetch(uint32_t pc, bool) override { last_latch_pc = pc; }
    uint32_t cycles_until_next_event() override {
        uint64_t best = dot < hblank_dot ? hblank_dot - dot : line_cycles - dot;
        if (!schedule.empty()) best = std::min<uint64_t>(best, schedule.front().first > device_cycles ? schedule.front().first - device_cycles : 1);
        if (timer_period) best = std::min<uint64_t>(best, next_timer > device_cycles ? next_timer - device_cycles : 1);
        if (horizon_cap) best = std::min<uint64_t>(best, horizon_cap);
        return static_cast<uint32_t>(best);
    }
    uint32_t tick_units(uint32_t cycles) override {
        device_cycles += cycles;
        uint32_t events = 0;
        uint32_t before = dot;
        dot += cycles;
        if (before < hblank_dot && dot >= hblank_dot) events |= 0x100;
        while (dot >= line_cycles) {
            dot -= line_cycles;
            if (++line == 228) {
                line = 0;
                ++frames;
                events |= 0x01000000;
            }
            if (line == 160) events |= 0x1;
            if (line == (dispstat_bits >> 8)) events |= 0x10000;
            if (dot >= hblank_dot) events |= 0x100;
        }
        while (!schedule.empty() && schedule.front().first <= device_cycles) {
            if_ |= schedule.front().second;
            schedule.pop_front();
        }
        while (timer_period && device_cycles >= next_timer) {
            if_ |= 0x0008;
            next_timer += timer_period;
        }
        return events;
    }
    uint32_t video_line() const override { return line; }
    void render_scanline(uint32_t l) override { rendered_lines.push_back(l); }
    void mark_frame_latched() override { ++latches; }
    void run_timed_dma(int timing) override { (timing == 1 ? vblank_dma_runs : hblank_dma_runs)++; }
    uint64_t frame_count() const override { return frames; }
    uint16_t dispstat() override { return live_dispstat(); }
    void request_irq(uint16_t bits) override { if_ |= bits; }
    uint16_t pending_irq_bits() const override { return ie & if_; }
    bool master_irq_enabled() const override { return ime & 1; }
    bool halted() const override { return halt; }
    void set_halted(bool h) override { halt = h; }
    uint32_t take_dma_stall_cycles() override { return std::exchange(dma_stall, 0u); }

    uint32_t last_fetch_pc = 0;
    uint32_t last_latch_pc = 0;

private:
    static bool io(uint32_t a) { return (a & 0xFF000000u) == 0x04000000u; }
    uint16_t live_dispstat() const {
        uint16_t flags = (line >= 160 && line < 227 ? 1 : 0) | (dot >= hblank_dot ? 2 : 0) |
                         (line == (dispstat_bits >> 8) ? 4 : 0);
        return static_cast<uint16_t>((dispstat_bits & 0xFF38) | flags);
    }
    uint16_t io_read16(uint32_t a) {
        switch (a & 0x3FF) {
            case 0x004: return live_dispstat();
            case 0x006: return static_cast<uint16_t>(line);
            case 0x200: return ie;
            case 0x202: return if_;
            case 0x208: return ime;
            default: return 0;
        }
    }
    void io_write16(uint32_t a, uint16_t v, uint16_t mask) {
        switch (a & 0x3FF) {
            case 0x004: dispstat_bits = static_cast<uint16_t>((dispstat_bits & ~(mask & 0xFF38)) | (v & mask & 0xFF38)); break;
            case 0x200: ie = static_cast<uint16_t>((ie & ~mask) | (v & mask)); break;
            case 0x202: if_ = static_cast<uint16_t>(if_ & ~(v & mask)); break;
            case 0x208: ime = static_cast<uint16_t>((ime & ~mask) | (v & mask)); break;
            case 0x0DE: dma_stall += v; break;  // a fake immediate DMA that steals `v` cycles
            default: break;
        }
    }
    uint8_t* at(uint32_t a) {
        if (a < 0x4000) return &bios[a];
        switch (a >> 24) {
            case 0x02: return &ewram[a & 0x3FFFF];
            case 0x03: return &iwram[a & 0x7FFF];
            case 0x05: case 0x06: case 0x07: return &other[a & 0x1FFFF];
            case 0x08: case 0x09: return (a & 0x1FFFFFF) < cart.size() ? &cart[a & 0x1FFFFFF] : nullptr;
            default: return nullptr;
        }
    }
};

}  // namespace tovaquarn::test
