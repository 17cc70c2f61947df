// Headless frames per second of the whole program on the demo cartridge, as a multiple of real time
// (59.7275 frames per second), with the normal back end and under forced interpretation. Each iteration
// runs the program for a short and a long run; their difference cancels start-up and shut-down.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/process.h"

#if defined(TOVAQUARN_EXECUTABLE) && defined(TOVAQUARN_DEMO_DIR)

namespace {

constexpr double kConsoleFramesPerSecond = 59.72750056960583;

double run_seconds(int frames, bool forced) {
    tovaquarn::platform::ProcessRequest request;
    request.program = TOVAQUARN_EXECUTABLE;
    request.argv = {TOVAQUARN_EXECUTABLE, "game.toml",           "--no-window", "--quiet",
                    "--frames",           std::to_string(frames)};
    request.working_directory = TOVAQUARN_DEMO_DIR;
    request.unset = {"TOVAQUARN_FORCE_INTERP"};
    if (forced) request.environment = {{"TOVAQUARN_FORCE_INTERP", "1"}};
    const auto start = std::chrono::steady_clock::now();
    const auto result = tovaquarn::platform::run_process(request);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result.exit_code == 0 ? seconds : -1.0;
}

void bm_session_headless_demo(benchmark::State& state) {
    const bool forced = state.range(0) != 0;
    constexpr int kShort = 60, kLong = 1260;
    double frames = 0, seconds = 0;
    for (auto _ : state) {
        const double short_run = run_seconds(kShort, forced);
        const double long_run = run_seconds(kLong, forced);
        if (short_run < 0 || long_run < 0) {
            state.SkipWithError("the program failed on the demo cartridge");
            return;
        }
        const double marginal = long_run > short_run ? long_run - short_run : 1e-9;
        state.SetIterationTime(marginal);
        frames += kLong - kShort;
        seconds += marginal;
    }
    const double fps = frames / seconds;
    state.counters["frames_per_second"] = fps;
    state.counters["x_real_time"] = fps / kConsoleFramesPerSecond;
    state.SetLabel(forced ? "forced interpretation" : "host functions and bridge");
}
BENCHMARK(bm_session_headless_demo)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

#endif
