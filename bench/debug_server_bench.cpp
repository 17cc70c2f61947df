// Debug protocol costs: dispatching a small request, the state hash, a whole external work RAM read and a
// screenshot, each through the same dispatcher the server calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "debug/server/dispatcher.h"
#include "hw/bus.h"
#include "hw/ppu.h"

namespace {

struct Machine {
    std::unique_ptr<tova::TovaBus> bus = std::make_unique<tova::TovaBus>();
    std::unique_ptr<tova::TovaPpu> ppu = std::make_unique<tova::TovaPpu>();
    tovaquarn::debug::TcpDebugServer::Context context;
    std::string reply;
    Machine() {
        context.bus = bus.get();
        context.ppu = ppu.get();
    }
    void run(benchmark::State& state, const std::string& line) {
        bool quit = false;
        for (auto _ : state) {
            tovaquarn::debug::dispatch(context, line, reply, quit);
            benchmark::DoNotOptimize(reply.data());
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
    }
};

void BM_DebugDispatchPing(benchmark::State& state) {
    Machine().run(state, R"({"cmd":"ping"})");
}
void BM_DebugStateHash(benchmark::State& state) {
    Machine().run(state, R"({"cmd":"state_hash"})");
}
void BM_DebugReadWholeEwram(benchmark::State& state) {
    Machine().run(state, R"({"cmd":"read_ewram","addr":"0x02000000","len":262144})");
}
void BM_DebugScreenshotRendered(benchmark::State& state) {
    Machine().run(state, R"({"cmd":"screenshot"})");
}

BENCHMARK(BM_DebugDispatchPing);
BENCHMARK(BM_DebugStateHash);
BENCHMARK(BM_DebugReadWholeEwram);
BENCHMARK(BM_DebugScreenshotRendered);

} // namespace
