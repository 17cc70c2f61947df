// Host-side costs per frame: colour correction of a frame, PNG and BMP frame dumps, JSON command parsing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <vector>

#include "app/frame_dump.h"
#include "host/color_lut.h"
#include "host/json.h"

namespace {

std::vector<uint8_t> noise_frame() {
    std::mt19937 rng(7);
    std::vector<uint8_t> frame(240 * 160 * 3);
    for (uint8_t& byte : frame)
        byte = static_cast<uint8_t>(rng());
    return frame;
}

void BM_ColorLutMapFrame(benchmark::State& state) {
    const tovaquarn::ColorLut lut(tovaquarn::ColorSettings{tovaquarn::ScreenKind::Backlit, -1.0, 0});
    const std::vector<uint8_t> frame = noise_frame();
    std::vector<uint8_t> out(frame.size());
    for (auto _ : state) {
        lut.map_rgb888(frame.data(), out.data(), 240, 160);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 240 * 160);
}
BENCHMARK(BM_ColorLutMapFrame);

void BM_ColorLutBuild(benchmark::State& state) {
    for (auto _ : state) {
        const tovaquarn::ColorLut lut(tovaquarn::ColorSettings{tovaquarn::ScreenKind::Unlit, -1.0, 0});
        benchmark::DoNotOptimize(lut.entry(0));
    }
}
BENCHMARK(BM_ColorLutBuild)->Unit(benchmark::kMillisecond);

void BM_EncodePngFrame(benchmark::State& state) {
    const std::vector<uint8_t> frame = noise_frame();
    for (auto _ : state)
        benchmark::DoNotOptimize(tovaquarn::encode_png(frame.data(), 240, 160));
}
BENCHMARK(BM_EncodePngFrame)->Unit(benchmark::kMicrosecond);

void BM_WriteBmpFrame(benchmark::State& state) {
    const std::vector<uint8_t> frame = noise_frame();
    const std::string path = (std::filesystem::temp_directory_path() / "tovaquarn_bench_frame.bmp").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(tovaquarn::write_bmp(path, frame.data(), 240, 160));
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteBmpFrame)->Unit(benchmark::kMicrosecond);

void BM_JsonParseCommand(benchmark::State& state) {
    const std::string line =
        R"({"cmd":"touch_script","steps":[{"frame":1,"x":120.5,"y":80,"phase":"down"},)"
        R"({"frame":2,"x":121,"y":81,"phase":"move"},{"frame":3,"x":121,"y":81,"phase":"up"}],"id":"0x10"})";
    for (auto _ : state) {
        tovaquarn::json::Value value;
        benchmark::DoNotOptimize(tovaquarn::json::parse(line, value, nullptr));
    }
    state.SetBytesProcessed(state.iterations() * int64_t(line.size()));
}
BENCHMARK(BM_JsonParseCommand);

} // namespace
