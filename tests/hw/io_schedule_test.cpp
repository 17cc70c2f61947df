// A whole interrupt schedule on the I/O, video and sound units: a timer-0 interrupt, a serial transfer, halt
// and a vertical-blank DMA, driven by a device ticker built the way the runtime ticks devices. The
// interrupt log's cycle stamps must match the hand-computed schedule exactly, wake-up cost included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "hw/audio.h"
#include "hw/io.h"
#include "hw/ppu.h"
#include "io_test_bus.h"

namespace {

using tova::TovaIo;

// Lazy device ticking with an event horizon, DMA stall accounting and interrupt delivery with the
// 7-cycle wake-up from halt, as the runtime does it.
class MiniMachine {
  public:
    TovaIo io;
    tova::TovaAudio audio;
    tova::TovaPpu ppu;
    tova_test::RamBus bus{&io};
    uint64_t clock = 0;
    std::vector<std::pair<uint64_t, uint16_t>> irq_log; // (cycle at handler entry, IE & IF)

    MiniMachine() {
        io.bus = &bus;
        io.ppu = &ppu;
        io.audio = &audio;
        io.guest_clock = &clock;
        refresh();
    }

    // One guest instruction of `cycles` cycles.
    void tick(uint32_t cycles) {
        clock += cycles;
        pending_ += cycles;
        budget_ -= cycles;
        if (budget_ <= 0) {
            tick_devices(pending_);
            pending_ = 0;
            refresh();
        }
        take_stall();
        if (io.irq_pending() && !irq_masked_) {
            if (io.halted) {
                io.halted = false;
                tick_devices(pending_);
                pending_ = 0;
                clock += 7;
                tick_devices(7);
                refresh();
            }
            run_handler();
        }
    }

    // Guest I/O writes: devices catch up first, the horizon is refreshed after.
    void write16(uint32_t offset, uint16_t value) {
        catch_up();
        io.write16(offset, value);
        take_stall();
        refresh();
    }
    void write32(uint32_t offset, uint32_t value) {
        catch_up();
        io.write32(offset, value);
        take_stall();
        refresh();
    }
    void write8(uint32_t offset, uint8_t value) {
        catch_up();
        io.write8(offset, value);
        take_stall();
        refresh();
    }

    // While halted only time passes, in steps to the next device event.
    void idle() { tick(static_cast<uint32_t>(std::max<int64_t>(budget_, 1))); }

    static constexpr uint32_t kHandlerCycles = 20;

  private:
    void catch_up() {
        tick_devices(pending_);
        pending_ = 0;
    }

    void refresh() {
        uint32_t horizon = ppu.cycles_until_next_event();
        horizon = std::min(horizon, io.cycles_until_next_timer_event());
        horizon = std::min(horizon, audio.cycles_until_next_sample());
        horizon = std::min(horizon, io.cycles_until_next_sio_event());
        budget_ = std::max<int64_t>(horizon, 1);
    }

    void take_stall() {
        const uint32_t stall = io.dma_stall_cycles;
        io.dma_stall_cycles = 0;
        if (stall == 0) return;
        clock += stall;
        tick_devices(pending_);
        pending_ = 0;
        tick_devices(stall);
        refresh();
    }

    void tick_devices(uint64_t cycles) {
        while (cycles > 0) {
            uint64_t step = cycles;
            step = std::min<uint64_t>(step, audio.cycles_until_next_sample());
            step = std::min<uint64_t>(step, io.cycles_until_next_timer_event());
            step = std::min<uint64_t>(step, io.cycles_until_next_sio_event());
            step = std::min<uint64_t>(step, ppu.cycles_until_next_event());
            step = std::max<uint64_t>(step, 1);
            const uint32_t s = static_cast<uint32_t>(step);
            audio.tick(s);
            io.tick_timers(s);
            io.tick_sio(s);
            const uint32_t events = ppu.tick(s, static_cast<uint16_t>(io.dispstat() >> 8));
            const uint16_t dispstat = io.dispstat();
            const bool hblank = (events & 0x0000FF00u) != 0;
            if (hblank && ppu.line <= 159) io.run_timed_dma(2);
            if ((events & 0x000000FFu) != 0) {
                io.run_timed_dma(1);
                if (dispstat & 0x08) io.request_irq(tova::kIrqVBlank);
                if (hblank && (dispstat & 0x10)) io.request_irq(tova::kIrqHBlank);
            } else if (hblank && (dispstat & 0x10)) {
                io.request_irq(tova::kIrqHBlank);
            }
            if ((events & 0x00FF0000u) != 0 && (dispstat & 0x20)) io.request_irq(tova::kIrqVCount);
            cycles -= step;
        }
    }

    // The guest handler: logs its entry, acknowledges what it found, costs kHandlerCycles, returns.
    void run_handler() {
        const uint16_t flags = io.ie() & io.if_reg();
        irq_log.emplace_back(clock, flags);
        irq_masked_ = true;
        write16(0x202, flags);
        tick(kHandlerCycles);
        irq_masked_ = false;
    }

    uint64_t pending_ = 0;
    int64_t budget_ = 1;
    bool irq_masked_ = false;
};

TEST(IoSchedule, timer_serial_halt_and_vblank_dma_interrupts_land_on_the_computed_cycles) {
    MiniMachine m;
    for (uint32_t i = 0; i < 4; ++i)
        m.bus.poke(0x02000000 + 4 * i, 4, 0xC0DE0000u + i);

    // Each set-up instruction is one I/O write costing one cycle; the write sees the clock before it.
    m.write32(0x0B0, 0x02000000); // clock 0: DMA 0 source
    m.tick(1);
    m.write32(0x0B4, 0x06000000); // 1: DMA 0 destination
    m.tick(1);
    m.write32(0x0B8, 0x94000004); // 2: 4 words at vertical blank, no repeat
    m.tick(1);
    m.write16(0x004, 0x0008); // 3: vertical-blank interrupt on
    m.tick(1);
    m.write16(0x200, 0x0089); // 4: IE = vertical blank, timer 0, serial
    m.tick(1);
    m.write16(0x208, 0x0001); // 5: IME
    m.tick(1);
    m.write16(0x100, 0xFC18); // 6: timer 0 overflows every 1,000 counts
    m.tick(1);
    m.write16(0x102, 0x00C0); // 7: timer 0 starts at cycle 7, prescaler 1, interrupt
    m.tick(1);
    m.write16(0x128, 0x4083); // 8: local 8-bit transfer at 2 MHz, 64 cycles, interrupt
    m.tick(1);
    m.write8(0x301, 0); // 9: halt
    m.tick(1);

    constexpr uint64_t kEnd = 200000;
    while (m.clock < kEnd) {
        if (m.io.halted) {
            m.idle();
        } else {
            m.write8(0x301, 0); // the main loop halts again after every interrupt
            m.tick(1);
        }
    }

    // Hand-computed: serial ends at 8 + 64 = 72; timer 0 overflows at 7 + 1,000k; vertical blank begins at
    // line 160 x 1,232 = 197,120 and its DMA of 4 words costs 2 x 4 + 2 = 10 cycles before the interrupt.
    // Every interrupt finds the CPU halted and costs 7 cycles of wake-up before the handler.
    std::vector<std::pair<uint64_t, uint16_t>> expected;
    expected.emplace_back(72 + 7, tova::kIrqSerial);
    for (uint64_t k = 1; 7 + 1000 * k + 7 <= kEnd; ++k) {
        const uint64_t timer_entry = 7 + 1000 * k + 7;
        if (timer_entry > 197120 && expected.back().first < 197120) {
            expected.emplace_back(197120 + 10 + 7, tova::kIrqVBlank);
        }
        expected.emplace_back(timer_entry, tova::kIrqTimer0);
    }
    // The last idle step may run past the end; compare the interrupts entered up to it.
    std::vector<std::pair<uint64_t, uint16_t>> logged;
    for (const auto& entry : m.irq_log) {
        if (entry.first <= kEnd) logged.push_back(entry);
    }
    ASSERT_EQ(logged.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(logged[i], expected[i]) << "interrupt " << i;
    }

    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(m.bus.peek(0x06000000 + 4 * i, 4), 0xC0DE0000u + i);
    EXPECT_EQ(m.io.dma_runs[0], 1u);
    EXPECT_EQ(m.io.read16(0x0BA) & 0x8000, 0);
}

} // namespace
