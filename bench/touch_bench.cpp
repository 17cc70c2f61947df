// Cost of touch input per video frame: a busy frame of finger events through the hub and its drain, a
// scripted drag command replayed frame by frame, the full diagnostics report, and one pad hit test.
#include <benchmark/benchmark.h>

#include <string>

#include "host/touch_commands.h"
#include "host/touch_hub.h"
#include "host/touch_pad_layout.h"

namespace {

using namespace tovaquarn;

// Ten fingers moving once each (plus downs and ups every 30 frames), then the frame's drain.
void BM_hub_busy_frame(benchmark::State& state) {
    TouchHub& hub = TouchHub::instance();
    hub.reset_for_tests();
    uint64_t frame = 0;
    uint32_t t = 0;
    for (auto _ : state) {
        const TouchPhase phase = frame % 30 == 0    ? TouchPhase::Down
                                 : frame % 30 == 29 ? TouchPhase::Up
                                                    : TouchPhase::Move;
        for (int32_t id = 0; id < 10; ++id) {
            TouchEvent e;
            e.phase = phase;
            e.pointer = id;
            e.t_ms = t;
            e.dx = static_cast<float>(100 * id) + static_cast<float>(frame % 30) * 4;
            e.dy = 200;
            hub.submit(e);
        }
        benchmark::DoNotOptimize(hub.drain(frame++, t += 17));
    }
    hub.reset_for_tests();
}
BENCHMARK(BM_hub_busy_frame);

// One "touch_drag" request of 8 points parsed and queued, then replayed by 16 drains.
void BM_drag_command_replayed(benchmark::State& state) {
    TouchHub& hub = TouchHub::instance();
    hub.reset_for_tests();
    const std::string line =
        R"({"cmd":"touch_drag","points":[[0,0],[10,0],[20,0],[30,5],[40,5],[50,5],[60,5],[70,5]]})";
    std::string reply;
    uint64_t frame = 0;
    for (auto _ : state) {
        touch_tcp_command(line, reply);
        for (int i = 0; i < 16; ++i)
            benchmark::DoNotOptimize(hub.drain(frame++, 0));
    }
    hub.reset_for_tests();
}
BENCHMARK(BM_drag_command_replayed);

// The diagnostics report with full histories (8,192 events, 4,096 gestures, 16,384 key samples).
void BM_diagnostics_full(benchmark::State& state) {
    TouchHub& hub = TouchHub::instance();
    hub.reset_for_tests();
    for (uint32_t i = 0; i < 8192; ++i) {
        TouchEvent e;
        e.phase = i % 2 ? TouchPhase::Up : TouchPhase::Down;
        e.t_ms = i;
        hub.submit(e); // every pair is a tap
    }
    for (uint64_t f = 0; f < 16384; ++f)
        hub.record_key_synth({f, 0x3FF, 0x3FF, 0x3FF});
    for (auto _ : state)
        benchmark::DoNotOptimize(hub.diagnostics_json());
    hub.reset_for_tests();
}
BENCHMARK(BM_diagnostics_full);

void BM_pad_layout_and_hit(benchmark::State& state) {
    PadLayoutInput in;
    in.drawable_w = 1920;
    in.drawable_h = 1080;
    in.rect_x = 150;
    in.rect_w = 1620;
    in.rect_h = 1080;
    in.px_per_mm = 6;
    float x = 0;
    for (auto _ : state) {
        const PadLayout l = compute_pad_layout(in);
        benchmark::DoNotOptimize(pad_buttons_at(l, x, 900, 6));
        x = x > 1900 ? 0 : x + 7;
    }
}
BENCHMARK(BM_pad_layout_and_hit);

} // namespace
