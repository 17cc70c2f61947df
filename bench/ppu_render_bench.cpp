// Cost of drawing one frame line by line through TovaPpu::render_scanline on typical game pictures.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "hw/ppu.h"
#include "ppu_scene.h"

namespace {

using ppu_bench::Scene;
using ppu_bench::typical_scene;

void render_frame(benchmark::State& state, const Scene& s) {
    tova::TovaPpu ppu;
    for (auto _ : state) {
        for (uint32_t line = 0; line < tova::kScreenHeight; ++line) {
            ppu.render_scanline(line, s.dispcnt, s.io.data(), s.vram.data(), s.oam.data(), s.pal.data());
        }
        benchmark::DoNotOptimize(ppu.live_framebuffer.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ppu_frame_mode0_four_backgrounds_64_objects_blending(benchmark::State& state) {
    render_frame(state, typical_scene(false));
}
BENCHMARK(BM_ppu_frame_mode0_four_backgrounds_64_objects_blending)->Unit(benchmark::kMicrosecond);

void BM_ppu_frame_same_with_window(benchmark::State& state) {
    render_frame(state, typical_scene(true));
}
BENCHMARK(BM_ppu_frame_same_with_window)->Unit(benchmark::kMicrosecond);

void BM_ppu_frame_plain_no_effects(benchmark::State& state) {
    Scene s = typical_scene(false);
    s.set16(s.io, 0x50, 0);
    for (uint32_t slot = 0; slot < 64; ++slot)
        s.oam[slot * 8 + 1] &= ~0x0C;
    render_frame(state, s);
}
BENCHMARK(BM_ppu_frame_plain_no_effects)->Unit(benchmark::kMicrosecond);

// The worst case of the corpus (every layer of the mode, all 128 objects, all windows, blending); the
// argument is the display mode (0, 1 or 2).
void BM_ppu_frame_worst_case(benchmark::State& state) {
    render_frame(state, ppu_bench::worst_case_scene(static_cast<uint32_t>(state.range(0))));
}
BENCHMARK(BM_ppu_frame_worst_case)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
