// Cost of one in-memory savestate (as the rewind history takes them) and of loading one back.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "debug/savestate.h"
#include "hw/bus.h"
#include "hw/ppu.h"
#include "runtime/cpu/cpu_state.h"

namespace {

struct Machine {
    std::unique_ptr<tova::TovaBus> bus = std::make_unique<tova::TovaBus>();
    std::unique_ptr<tova::TovaPpu> ppu = std::make_unique<tova::TovaPpu>();

    Machine() {
        bus->save.configure_flash(tova::kFlash128K);
        uint32_t x = 12345;
        for (uint8_t& b : bus->ewram)
            b = static_cast<uint8_t>(x = x * 1103515245u + 12345u);
        for (uint8_t& b : bus->vram)
            b = static_cast<uint8_t>(x = x * 1103515245u + 12345u);
        ppu->tick(100000, 0);
        g_cpu.cpsr = tovaquarn::kModeSystem;
    }
    tovaquarn::debug::SnapshotContext context() {
        tovaquarn::debug::SnapshotContext ctx;
        ctx.bus = bus.get();
        ctx.ppu = ppu.get();
        ctx.rom_sha1 = "0123456789abcdef0123456789abcdef01234567";
        return ctx;
    }
};

void BM_save_state_bytes(benchmark::State& state) {
    Machine machine;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        tovaquarn::debug::save_state_bytes(&out, machine.context(), nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_save_state_bytes)->Unit(benchmark::kMicrosecond);

void BM_load_state_bytes(benchmark::State& state) {
    Machine machine;
    std::vector<uint8_t> bytes;
    std::string error;
    tovaquarn::debug::save_state_bytes(&bytes, machine.context(), nullptr);
    if (!tovaquarn::debug::load_state_bytes(bytes.data(), bytes.size(), machine.context(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const bool loaded =
            tovaquarn::debug::load_state_bytes(bytes.data(), bytes.size(), machine.context(), nullptr);
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_load_state_bytes)->Unit(benchmark::kMicrosecond);

} // namespace
