// Generated code against the interpreter on the same guest programs, both inside the runtime on the
// fake console with wait states: guest instructions per host second of the host functions that the
// build-time generator wrote, of forced interpretation (one runtime step per instruction), and of the
// interpreter bridge (no host function registered: every routine misses and is interpreted).
#include <benchmark/benchmark.h>

#include <string>

#include "support/generated_guest.h"

namespace {

using tovaquarn::test::GeneratedProgram;
using tovaquarn::test::GeneratedSession;

enum class Engine { Generated, ForcedInterp, Bridge };

void run_program(benchmark::State& state, const char* name, Engine engine) {
    std::vector<GeneratedProgram> programs = tovaquarn::test::generated_programs(false);
    GeneratedProgram* program = nullptr;
    for (GeneratedProgram& p : programs)
        if (std::string(p.name) == name) program = &p;
    if (program != nullptr && engine == Engine::Bridge) program->code = program->firmware = {};
    const bool forced_interp = engine == Engine::ForcedInterp;
    GeneratedSession session;
    std::string error;
    if (program == nullptr || !session.load(*program, error)) {
        state.SkipWithError(program == nullptr ? "no generated guest code in this build" : error.c_str());
        return;
    }
    // Idle-loop elision would skip guest instructions that the interpreter runs one by one.
    setenv("TOVAQUARN_IDLE_ELISION", "0", 1);
    session.reset();
    const uint64_t instructions = session.run(true, true).instructions; // the guest's instruction count
    uint64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
        const tovaquarn::test::SessionOutcome out = session.run(forced_interp, false);
        benchmark::DoNotOptimize(out.cpu.R[0]);
        if (!out.finished) state.SkipWithError("the program did not finish");
        ++runs;
    }
    session.close();
    unsetenv("TOVAQUARN_IDLE_ELISION");
    state.SetItemsProcessed(static_cast<int64_t>(instructions * runs));
    state.counters["guest_insns"] = static_cast<double>(instructions);
}

void BM_GeneratedCode_WorkloadArm(benchmark::State& s) {
    run_program(s, "workload_arm", Engine::Generated);
}
void BM_ForcedInterp_WorkloadArm(benchmark::State& s) {
    run_program(s, "workload_arm", Engine::ForcedInterp);
}
void BM_Bridge_WorkloadArm(benchmark::State& s) {
    run_program(s, "workload_arm", Engine::Bridge);
}
void BM_GeneratedCode_WorkloadThumb(benchmark::State& s) {
    run_program(s, "workload_thumb", Engine::Generated);
}
void BM_ForcedInterp_WorkloadThumb(benchmark::State& s) {
    run_program(s, "workload_thumb", Engine::ForcedInterp);
}
void BM_Bridge_WorkloadThumb(benchmark::State& s) {
    run_program(s, "workload_thumb", Engine::Bridge);
}
void BM_GeneratedCode_CodegenProgram(benchmark::State& s) {
    run_program(s, "codegen_program", Engine::Generated);
}
void BM_ForcedInterp_CodegenProgram(benchmark::State& s) {
    run_program(s, "codegen_program", Engine::ForcedInterp);
}
void BM_Bridge_CodegenProgram(benchmark::State& s) {
    run_program(s, "codegen_program", Engine::Bridge);
}

BENCHMARK(BM_GeneratedCode_WorkloadArm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedInterp_WorkloadArm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bridge_WorkloadArm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratedCode_WorkloadThumb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedInterp_WorkloadThumb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bridge_WorkloadThumb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratedCode_CodegenProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedInterp_CodegenProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bridge_CodegenProgram)->Unit(benchmark::kMillisecond);

} // namespace
