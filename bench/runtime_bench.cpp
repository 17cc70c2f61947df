// Benchmarks of the runtime's per-instruction paths: dispatch through the lookup cache, the yield
// test and the cycle tick, with no devices attached.
#include <benchmark/benchmark.h>

#include "runtime/runtime.h"

namespace {

void empty_piece() { g_runtime_resume_pc = 0; }

const tovaquarn::GuestRoutine kBenchRoutines[] = {
    {0x08000100, 1, empty_piece, "gf_bench_a", {}},
    {0x08000200, 1, empty_piece, "gf_bench_b", {}},
};

void BM_dispatch_cached(benchmark::State& state) {
    tovaquarn::reset_runtime_state();
    tovaquarn::clear_guest_routines();
    tovaquarn::register_guest_routines(kBenchRoutines);
    tovaquarn::build_dispatch_tables();
    g_cpu.cpsr = tovaquarn::kModeSystem | tovaquarn::kCpsrT;
    uint32_t target = 0x08000100;
    for (auto _ : state) {
        runtime_dispatch(target);
        target ^= 0x300;
    }
    tovaquarn::clear_guest_routines();
}
BENCHMARK(BM_dispatch_cached);

void BM_yield_test_and_tick(benchmark::State& state) {
    tovaquarn::reset_runtime_state();
    g_cpu.cpsr = tovaquarn::kModeSystem;
    uint32_t pc = 0x08000000;
    for (auto _ : state) {
        g_cpu.R[15] = pc;
        benchmark::DoNotOptimize(runtime_should_yield());
        runtime_tick(1);
        pc += 2;
    }
}
BENCHMARK(BM_yield_test_and_tick);

}  // namespace
