// Cost of the window's per-frame audio path: one frame of samples through the resampling bridge, steady and
// with a concealment episode; and one colour-mapped present on SDL's software renderer.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "host/audio_bridge.h"
#include "host/host_window.h"

namespace {

using tovaquarn::rab_bridge;
using tovaquarn::rab_config;

rab_config window_config(double out_rate) {
    rab_config c{};
    tovaquarn::rab_config_defaults(&c);
    c.channels = 1;
    c.in_rate = 65536;
    c.out_rate = out_rate;
    c.target_ms = 60;
    c.prime_ms = 250;
    return c;
}

std::vector<int16_t> sine(size_t n) {
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<int16_t>(10000 * std::sin(2 * std::numbers::pi * 440.0 * i / 65536));
    return s;
}

// One 60 Hz frame: 1,097 input samples pushed, one frame of output pulled at the device rate.
void BM_bridge_frame(benchmark::State& state) {
    const double out_rate = static_cast<double>(state.range(0));
    rab_bridge b;
    const rab_config c = window_config(out_rate);
    tovaquarn::rab_init(&b, &c);
    const std::vector<int16_t> in = sine(1097);
    const int out_frames = static_cast<int>(out_rate / 59.7275);
    std::vector<int16_t> out(static_cast<size_t>(out_frames));
    for (int i = 0; i < 20; ++i)
        tovaquarn::rab_push(&b, in.data(), 1097);
    for (auto _ : state) {
        tovaquarn::rab_push(&b, in.data(), 1097);
        tovaquarn::rab_pull(&b, out.data(), out_frames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * out_frames);
    tovaquarn::rab_free(&b);
}
BENCHMARK(BM_bridge_frame)->Arg(48000)->Arg(65536);

// One underrun episode: the loop search plus 80 ms of concealed output.
void BM_bridge_concealment(benchmark::State& state) {
    const rab_config c = window_config(48000);
    const std::vector<int16_t> in = sine(20000);
    std::vector<int16_t> out(3840);
    for (auto _ : state) {
        state.PauseTiming();
        rab_bridge b;
        tovaquarn::rab_init(&b, &c);
        tovaquarn::rab_push(&b, in.data(), 17000);
        std::vector<int16_t> drain(
            12200); // leaves about 5 ms of input, so the episode starts in the timed pull
        tovaquarn::rab_pull(&b, drain.data(), 12200);
        state.ResumeTiming();
        tovaquarn::rab_pull(&b, out.data(), 3840);
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        tovaquarn::rab_free(&b);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_bridge_concealment)->Unit(benchmark::kMicrosecond);

// One present of a 240 x 160 frame through the unlit colour table at scale 2 (dummy video, software
// renderer).
void BM_present_colour_mapped(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    tovaquarn::HostWindow window;
    if (!window.open(2, 240, 160, "bench", "unlit", false, false, false, false)) {
        state.SkipWithError("window did not open");
        return;
    }
    std::vector<uint8_t> frame(240 * 160 * 3);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i * 7);
    for (auto _ : state)
        window.present(frame.data());
}
BENCHMARK(BM_present_colour_mapped)->Unit(benchmark::kMicrosecond);

} // namespace
