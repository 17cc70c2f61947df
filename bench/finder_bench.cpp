// Function-finder speed: whole-program discovery from the entry of compiled guest programs and over random
// bytes, in traced guest instructions per host second.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "armv4t/finder/function_finder.h"
#include "support/guest_program.h"

namespace {

using tovaquarn::CpuMode;
using tovaquarn::FunctionFinder;

// Instructions that discovery traced in `finder`'s functions.
uint64_t traced_instructions(const FunctionFinder& finder) {
    uint64_t total = 0;
    for (const auto& fn : finder.functions)
        total += (fn.scan_end - fn.entry) / tovaquarn::instruction_width(fn.mode);
    return total;
}

void run_finder(benchmark::State& state, const std::vector<uint8_t>& bytes, uint32_t base,
                const std::vector<uint32_t>& entries, CpuMode mode) {
    uint64_t traced = 0;
    for (auto _ : state) {
        FunctionFinder finder(bytes.data(), bytes.size(), base);
        for (uint32_t entry : entries)
            finder.add_seed({entry, mode, "", 0, false, false});
        finder.run(100000);
        traced += traced_instructions(finder);
        benchmark::DoNotOptimize(finder.functions.data());
    }
    state.counters["instructions_per_second"] =
        benchmark::Counter(static_cast<double>(traced), benchmark::Counter::kIsRate);
}

void BM_FinderGuestProgram(benchmark::State& state, const char* name) {
    tovaquarn::test::GuestImage image;
    std::string error;
    if (!tovaquarn::test::load_guest_image(name, image, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    run_finder(state, image.bytes, image.base, {image.entry}, CpuMode::Arm);
}
BENCHMARK_CAPTURE(BM_FinderGuestProgram, workload_arm, "workload_arm");
BENCHMARK_CAPTURE(BM_FinderGuestProgram, workload_thumb, "workload_thumb");
BENCHMARK_CAPTURE(BM_FinderGuestProgram, finder_mix, "finder_mix");

// Random bytes seeded in Thumb state every 1 KiB: many short traces ended by undefined halfwords.
void BM_FinderRandomBytes(benchmark::State& state) {
    std::vector<uint8_t> bytes(64 * 1024);
    std::mt19937 rng(42);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(rng());
    std::vector<uint32_t> entries;
    for (uint32_t offset = 0; offset < bytes.size(); offset += 1024)
        entries.push_back(0x08000000 + offset);
    run_finder(state, bytes, 0x08000000, entries, CpuMode::Thumb);
}
BENCHMARK(BM_FinderRandomBytes);

} // namespace
