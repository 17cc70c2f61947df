// Cost of one video frame of sound (280,896 cycles) with every tone channel and both FIFOs playing.
#include <benchmark/benchmark.h>

#include <vector>

#include "hw/audio.h"

namespace {

constexpr uint32_t kFrameCycles = 280896;
constexpr uint32_t kTimerPeriod = 512; // direct sound streamed at 32,768 Hz

void start_all_channels(tova::TovaAudio& audio) {
    audio.write_io8(0x84, 0x80);
    audio.write_io8(0x80, 0x77);
    audio.write_io8(0x81, 0xFF);
    audio.write_io8(0x82, 0x0E);
    audio.write_io8(0x83, 0x63); // A both sides on timer 0, B left on timer 1
    audio.write_io8(0x60, 0x17); // slow upward sweep
    audio.write_io8(0x62, 0x80);
    audio.write_io8(0x63, 0xF7);
    audio.write_io16(0x64, 0x8000 | 1000);
    audio.write_io8(0x68, 0x40);
    audio.write_io8(0x69, 0xF1);
    audio.write_io16(0x6C, 0x8000 | 1600);
    for (uint32_t i = 0; i < 16; ++i)
        audio.write_io8(0x90 + i, static_cast<uint8_t>(i * 0x11));
    audio.write_io8(0x70, 0xC0);
    audio.write_io8(0x73, 0x20);
    audio.write_io16(0x74, 0x8000 | 1800);
    audio.write_io8(0x79, 0xF0);
    audio.write_io8(0x7C, 0x21);
    audio.write_io8(0x7D, 0x80);
}

void retrigger_if_silent(tova::TovaAudio& audio) {
    const tova::AudioState& s = audio.state();
    if (!s.square1.active) audio.write_io16(0x64, 0x8000 | 1000);
    if (!s.square2.active || s.square2.volume == 0) audio.write_io16(0x6C, 0x8000 | 1600);
    if (!s.noise.active) audio.write_io8(0x7D, 0x80);
}

// Argument 0: the power-on rate (32,768 samples per second). Argument 1: the worst case, 262,144 samples
// per second with the fastest noise clock (16 shift-register clocks per 512 cycles).
void BM_AudioFrame(benchmark::State& bench) {
    tova::TovaAudio audio;
    start_all_channels(audio);
    if (bench.range(0) == 1) {
        audio.write_io8(0x89, 0xC2);
        audio.write_io8(0x7C, 0x00);
    }
    std::vector<int16_t> out(4096);
    uint32_t word = 0x12345678;
    for (auto _ : bench) {
        for (uint32_t cycles = 0; cycles < kFrameCycles; cycles += kTimerPeriod) {
            audio.tick(kTimerPeriod);
            for (int timer = 0; timer < 2; ++timer) {
                const bool needs = audio.fifo_needs_dma(timer);
                audio.timer_overflow(timer);
                if (needs)
                    for (int i = 0; i < 4; ++i)
                        audio.write_io32(timer == 0 ? 0xA0 : 0xA4, word = word * 1664525u + 1013904223u);
            }
        }
        while (audio.drain_samples(out.data(), out.size()) != 0) {
        }
        benchmark::DoNotOptimize(out.data());
        retrigger_if_silent(audio);
    }
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_AudioFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
