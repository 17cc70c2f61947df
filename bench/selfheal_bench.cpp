// Self-heal costs: the healed-table probe that every dispatch-table miss pays, the per-step drain
// when nothing is ready, and the latency of one compile-and-load with tcc and with gcc.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/host_paths.h"
#include "runtime/selfheal/overlay_callbacks.h"
#include "runtime/selfheal/overlay_compile.h"
#include "runtime/selfheal/overlay_loader.h"

namespace {

namespace fs = std::filesystem;

void empty_function() {}

fs::path bench_folder(const char* tag) {
    const fs::path dir = fs::temp_directory_path() /
                         ("tovaquarn-selfheal-bench-" + std::string(tag) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
    return dir;
}

// 256 healed entries; the probe alternates between a healed address (the entry runs) and a miss.
void BM_selfheal_try_dispatch(benchmark::State& state) {
    const fs::path dir = bench_folder("probe");
    setenv("TOVAQUARN_SELFHEAL_RECOMPILE", "1", 1);
    setenv("TOVAQUARN_HEAL_BACKEND", "tcc", 1);
    tovaquarn::overlay_loader_init(dir.string(), "bench", nullptr);
    for (uint32_t i = 0; i < 256; ++i) {
        tovaquarn::OverlayCompiled compiled;
        compiled.pc = 0x08000000 + 16 * i;
        compiled.thumb = true;
        compiled.fn = &empty_function;
        tovaquarn::install_healed(tovaquarn::heal_key(compiled.pc, true), compiled);
    }
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(overlay_try_dispatch(0x08000000 + 8 * (i & 511), true));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    tovaquarn::overlay_loader_shutdown();
    unsetenv("TOVAQUARN_SELFHEAL_RECOMPILE");
    unsetenv("TOVAQUARN_HEAL_BACKEND");
    fs::remove_all(dir);
}
BENCHMARK(BM_selfheal_try_dispatch);

void BM_selfheal_drain_idle(benchmark::State& state) {
    for (auto _ : state)
        tovaquarn::overlay_drain_ready();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_selfheal_drain_idle);

// One compile and load of a two-instruction Thumb function (a new immediate each time, so never a
// cache hit).
void compile_once(benchmark::State& state, tovaquarn::HealBackend backend, const char* compiler) {
    if (tovaquarn::platform::find_in_path(compiler).empty()) {
        state.SkipWithError("compiler not installed");
        return;
    }
    const fs::path dir = bench_folder(compiler);
    tovaquarn::fill_overlay_callbacks();
    uint8_t image[4] = {0, 0x20, 0x70, 0x47}; // movs r0, #n; bx lr
    uint8_t n = 0;
    for (auto _ : state) {
        image[0] = n++;
        tovaquarn::OverlayWorkItem item;
        item.pc = 0x08000000;
        item.thumb = true;
        item.image = image;
        item.image_size = sizeof image;
        item.image_base = 0x08000000;
        tovaquarn::OverlayCompiled out;
        std::string error;
        if (!tovaquarn::overlay_compile_one(item, dir.string(), tovaquarn::overlay_callback_record(), true,
                                            backend, &out, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    fs::remove_all(dir);
}
void BM_selfheal_compile_tcc(benchmark::State& state) {
    compile_once(state, tovaquarn::HealBackend::tcc, "tcc");
}
void BM_selfheal_compile_gcc(benchmark::State& state) {
    compile_once(state, tovaquarn::HealBackend::gcc, "g++");
}
BENCHMARK(BM_selfheal_compile_tcc)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_selfheal_compile_gcc)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
