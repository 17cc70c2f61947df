// Cost of one frame of the extended view at its widest (576 pixels) through TovaPpu::render_scanline.
#include <benchmark/benchmark.h>

#include "hw/ppu.h"
#include "hw/ppu_wide.h"
#include "ppu_scene.h"

namespace {

// range(0) = 0: margins 168 / 168 / 0 / 0 (576 x 160); 1: also 352 authored lines above and below, drawn
// through a tile-map hook that keeps the console's own entries (576 x 864).
void BM_ppu_wide_frame_widest_view(benchmark::State& state) {
    const ppu_bench::Scene s = ppu_bench::typical_scene(false);
    const bool tall = state.range(0) != 0;
    tova::ws_reset_hooks();
    if (tall) {
        tova::g_ws_authored_margin_layers = 1;
        tova::g_ws_tilemap_provider = [](int, int, int, uint16_t*) { return 2; };
    }
    tova::TovaPpu ppu;
    ppu.set_view_margins(tova::kMaxMarginX, tova::kMaxMarginX, tall ? tova::kMaxMarginY : 0,
                         tall ? tova::kMaxMarginY : 0);
    for (auto _ : state) {
        for (uint32_t line = 0; line < tova::kScreenHeight; ++line) {
            ppu.render_scanline(line, s.dispcnt, s.io.data(), s.vram.data(), s.oam.data(), s.pal.data());
        }
        benchmark::DoNotOptimize(ppu.live_framebuffer.get());
        benchmark::ClobberMemory();
    }
    tova::ws_reset_hooks();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ppu_wide_frame_widest_view)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The worst case of the corpus (mode 0) in the widest 576 x 160 view.
void BM_ppu_wide_frame_worst_case(benchmark::State& state) {
    const ppu_bench::Scene s = ppu_bench::worst_case_scene(0);
    tova::ws_reset_hooks();
    tova::TovaPpu ppu;
    ppu.set_view_margins(tova::kMaxMarginX, tova::kMaxMarginX, 0, 0);
    for (auto _ : state) {
        for (uint32_t line = 0; line < tova::kScreenHeight; ++line) {
            ppu.render_scanline(line, s.dispcnt, s.io.data(), s.vram.data(), s.oam.data(), s.pal.data());
        }
        benchmark::DoNotOptimize(ppu.live_framebuffer.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ppu_wide_frame_worst_case)->Unit(benchmark::kMicrosecond);

} // namespace
