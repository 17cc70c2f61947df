// Benchmarks of the I/O unit's hot paths: timer stepping at device-ticker step sizes, DMA copies and
// register writes with the capture switch off.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "hw/io.h"
#include "hw/io_test_bus.h"

namespace {

// One frame (280,896 cycles) of timer stepping, in steps bounded by the timers' own deadline and by
// the video unit's 1,008/224-cycle events, with all four timers running (timer 3 counting up).
void bm_timers_one_frame(benchmark::State& state) {
    tova::TovaIo io;
    for (int n = 0; n < 4; ++n)
        io.write16(0x100 + 4 * n, static_cast<uint16_t>(0xFF00 - 0x100 * n));
    io.write16(0x102, 0x00C0);
    io.write16(0x106, 0x00C1);
    io.write16(0x10A, 0x00C2);
    io.write16(0x10E, 0x00C4);
    for (auto _ : state) {
        uint32_t done = 0;
        bool hblank_half = true;
        while (done < 280896) {
            const uint32_t video = hblank_half ? 1008 : 224;
            const uint32_t step = std::min(video, io.cycles_until_next_timer_event());
            io.tick_timers(step);
            done += step;
            if (step == video) hblank_half = !hblank_half;
        }
        benchmark::DoNotOptimize(io.timer_counter);
    }
}
BENCHMARK(bm_timers_one_frame);

// An immediate 32-bit DMA of 4,096 words from work RAM to video RAM.
void bm_dma_immediate_16k(benchmark::State& state) {
    tova::TovaIo io;
    tova_test::RamBus bus(&io);
    bus.logging = false;
    io.bus = &bus;
    io.write32(0x0B0, 0x02000000);
    io.write32(0x0B4, 0x06000000);
    io.write16(0x0B8, 4096);
    for (auto _ : state) {
        io.write16(0x0BA, 0x8400);
        io.dma_stall_cycles = 0;
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(bm_dma_immediate_16k);

// Plain 16-bit register writes (capture off): the cost every I/O store pays in the unit itself.
void bm_register_write16(benchmark::State& state) {
    tova::TovaIo io;
    uint16_t value = 0;
    for (auto _ : state) {
        io.write16(0x050, value++);
        benchmark::DoNotOptimize(io.regs[0x50]);
    }
}
BENCHMARK(bm_register_write16);

} // namespace
