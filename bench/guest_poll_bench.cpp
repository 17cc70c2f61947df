// Headless speed of the whole program on a compiled guest program that waits for every frame by polling
// the line counter (poll_vcount), as a multiple of real time (59.7275 frames per second): with the normal
// back end and self-healing on (a warm-up run fills the cartridge's heal cache, so the measured runs start
// with its generated code installed) and under forced interpretation. The difference of a short and a long run cancels
// start-up and shut-down.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hw/digest.h"
#include "platform/process.h"

#if defined(TOVAQUARN_EXECUTABLE) && defined(TOVAQUARN_GUEST_DIR)

namespace {

namespace fs = std::filesystem;

constexpr double kConsoleFramesPerSecond = 59.72750056960583;

std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of its own with the cartridge and the firmware image; removed with the object.
class PollFolder {
  public:
    PollFolder() : dir_(fs::temp_directory_path() / ("tovaquarn_poll_bench_" + std::to_string(::getpid()))) {
        const fs::path guest = TOVAQUARN_GUEST_DIR;
        cart_ = read_bytes(guest / "poll_vcount.bin");
        if (cart_.empty() || !fs::exists(guest / "standin_firmware.bin")) return;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file(guest / "poll_vcount.bin", dir_ / "cart.tova");
        fs::copy_file(guest / "standin_firmware.bin", dir_ / "fw.bin");
        ready_ = true;
    }
    ~PollFolder() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    PollFolder(const PollFolder&) = delete;
    PollFolder& operator=(const PollFolder&) = delete;

    bool ready() const { return ready_; }

    // Seconds of a run of `frames` frames; negative when the program failed.
    double run_seconds(int frames, bool forced) const {
        tovaquarn::platform::ProcessRequest request;
        request.program = TOVAQUARN_EXECUTABLE;
        request.argv = {TOVAQUARN_EXECUTABLE, "--rom",   "cart.tova", "--rom-sha1", tova::sha1(cart_.data(), cart_.size()).hex(),
                        "--bios",             "fw.bin",  "--no-window", "--quiet",  "--frames",
                        std::to_string(frames), "--save", "save.sav"};
        request.working_directory = dir_.string();
        request.unset = {"TOVAQUARN_FORCE_INTERP", "TOVAQUARN_HEAL_CACHE", "TOVAQUARN_BIOS_HLE",
                         "TOVAQUARN_HANG_WATCHDOG", "TOVAQUARN_YIELD_ON_VBLANK", "TOVAQUARN_PRESENT_IN_PLACE"};
        if (forced)
            request.environment = {{"TOVAQUARN_FORCE_INTERP", "1"}};
        else
            request.environment = {{"TOVAQUARN_SELFHEAL_RECOMPILE", "1"}};
        const auto start = std::chrono::steady_clock::now();
        const auto result = tovaquarn::platform::run_process(request);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return result.exit_code == 0 ? seconds : -1.0;
    }

  private:
    fs::path dir_;
    std::vector<uint8_t> cart_;
    bool ready_ = false;
};

void bm_session_headless_polling(benchmark::State& state) {
    const bool forced = state.range(0) != 0;
    const PollFolder folder;
    if (!folder.ready()) {
        state.SkipWithError("poll_vcount or the firmware image was not built");
        return;
    }
    constexpr int kShort = 60, kLong = 1260;
    if (!forced && folder.run_seconds(kShort, false) < 0) { // fills the heal cache
        state.SkipWithError("the program failed on poll_vcount");
        return;
    }
    double frames = 0, seconds = 0;
    for (auto _ : state) {
        const double short_run = folder.run_seconds(kShort, forced);
        const double long_run = folder.run_seconds(kLong, forced);
        if (short_run < 0 || long_run < 0) {
            state.SkipWithError("the program failed on poll_vcount");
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
    state.SetLabel(forced ? "forced interpretation" : "self-healed");
}
BENCHMARK(bm_session_headless_polling)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

#endif
