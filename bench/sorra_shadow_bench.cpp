// Cost of one video frame of sound (280,896 cycles at 65,536 output samples per second) with the sound
// driver's shadow mixer armed and all twelve voices active, half of them compressed; the same unit unarmed
// for comparison.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "hw/audio.h"

namespace {

constexpr uint32_t kFrameCycles = 280896;
constexpr uint32_t kArea = 0x1000; // IWRAM offset of the driver's work area

void put32(std::vector<uint8_t>& m, uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        m[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// range(0) = 1: armed; 0: unarmed.
void BM_ShadowFrame(benchmark::State& state) {
    std::vector<uint8_t> rom(0x40000), ewram(0x40000), iwram(0x8000);
    for (size_t i = 0; i < rom.size(); ++i)
        rom[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    put32(iwram, 0x7FF0, 0x03000000 + kArea);
    put32(iwram, kArea, 0x68736D54);
    iwram[kArea + 5] = 40; // reverb
    iwram[kArea + 6] = 12;
    iwram[kArea + 7] = 15;
    iwram[kArea + 11] = 2;
    put32(iwram, kArea + 16, 224);
    put32(iwram, kArea + 20, 13379);
    for (uint32_t i = 0; i < 12; ++i) {
        const uint32_t c = kArea + 80 + 64 * i;
        const uint32_t wave = 0x08000000 + 0x4000 * i; // looped clips of 8,000 samples in the image
        put32(rom, wave & 0xFFFFFF, 0x40000000);
        put32(rom, (wave & 0xFFFFFF) + 8, 100);
        put32(rom, (wave & 0xFFFFFF) + 12, 8000);
        iwram[c] = 0x80;
        iwram[c + 1] = static_cast<uint8_t>(i % 2 ? 0x20 : 0x00); // odd voices compressed
        iwram[c + 2] = iwram[c + 3] = 200;
        iwram[c + 4] = 255;
        iwram[c + 6] = 200;
        iwram[c + 9] = 200;
        put32(iwram, c + 32, 8000 + 1500 * i);
        put32(iwram, c + 36, wave);
    }
    setenv("TOVAQUARN_AUDIO_SHADOW", state.range(0) ? "1" : "0", 1);
    tova::TovaAudio audio;
    audio.configure_shadow({{0, 0x03001001}}, rom.data(), rom.size(), ewram.data(), ewram.size(), iwram.data(),
                           iwram.size(), true);
    unsetenv("TOVAQUARN_AUDIO_SHADOW");
    audio.write_io8(0x84, 0x80);
    audio.write_io8(0x82, 0x0C);
    audio.write_io8(0x83, 0x33);
    audio.write_io8(0x89, 0x42); // 65,536 samples per second
    std::vector<int16_t> out(4096);
    // One frame to start every voice; then the channels sustain.
    audio.tick(kFrameCycles);
    for (uint32_t i = 0; i < 12; ++i)
        iwram[kArea + 80 + 64 * i] = 0x01;
    while (audio.drain_samples(out.data(), out.size()) != 0) {
    }
    for (auto _ : state) {
        for (uint32_t done = 0; done < kFrameCycles; done += 1024) {
            audio.timer_overflow(0);
            audio.tick(1024);
        }
        while (audio.drain_samples(out.data(), out.size()) != 0) {
        }
    }
    uint32_t active = 0;
    if (const tova::SorraShadow* shadow = audio.shadow()) {
        for (uint32_t i = 0; i < 12; ++i)
            active += shadow->voice(i).active ? 1 : 0;
    }
    state.counters["voices"] = active;
}
BENCHMARK(BM_ShadowFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
