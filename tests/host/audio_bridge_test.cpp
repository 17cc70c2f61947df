// Resampling audio bridge: set-up errors, priming, the ramp, overflow, concealment of gaps, the fade after
// a long gap, and resampled pitch checked by zero crossings.
#include "host/audio_bridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace tovaquarn {
namespace {

// The window's configuration: mono 65,536 Hz, 60 ms target, 250 ms priming.
rab_config window_config(double out_rate = 65536) {
    rab_config c{};
    rab_config_defaults(&c);
    c.channels = 1;
    c.in_rate = 65536;
    c.out_rate = out_rate;
    c.target_ms = 60;
    c.prime_ms = 250;
    return c;
}

// A continuous sine generator.
struct Sine {
    double hz, rate, amplitude;
    uint64_t n = 0;
    std::vector<int16_t> next(int count) {
        std::vector<int16_t> out(static_cast<size_t>(count));
        for (auto& s : out)
            s = static_cast<int16_t>(std::lrint(
                amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(n++) / rate)));
        return out;
    }
};

// Frequency from rising zero crossings (linear interpolation) over a stretch of samples.
double measured_hz(const std::vector<int16_t>& s, size_t from, size_t to, double rate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            const double t = static_cast<double>(i - 1) + static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

TEST(AudioBridge, init_rejects_bad_settings) {
    rab_bridge b;
    rab_config c = window_config();
    EXPECT_EQ(rab_init(nullptr, &c), 1);
    EXPECT_EQ(rab_init(&b, nullptr), 1);
    struct Case {
        void (*edit)(rab_config&);
        int code;
    } cases[] = {
        {[](rab_config& x) { x.channels = 3; }, 2},   {[](rab_config& x) { x.taps = 33; }, 3},
        {[](rab_config& x) { x.taps = 2; }, 3},       {[](rab_config& x) { x.phases = 8; }, 4},
        {[](rab_config& x) { x.in_rate = 0; }, 5},    {[](rab_config& x) { x.out_rate = -1; }, 5},
        {[](rab_config& x) { x.out_rate = NAN; }, 5},
    };
    for (const Case& k : cases) {
        rab_config bad = window_config();
        k.edit(bad);
        EXPECT_EQ(rab_init(&b, &bad), k.code);
    }
    ASSERT_EQ(rab_init(&b, &c), 0);
    EXPECT_EQ(b.capacity, 19039); // floor(290 ms x 65,536 / 1000) + 32 taps + 2
    rab_free(&b);
    EXPECT_TRUE(b.ring.empty());
    rab_free(nullptr);
}

// Every phase's coefficients sum to 1, so a constant input comes out at the same level.
TEST(AudioBridge, filter_passes_a_constant_unchanged) {
    rab_bridge b;
    rab_config c = window_config();
    ASSERT_EQ(rab_init(&b, &c), 0);
    const std::vector<int16_t> dc(20000, 8000);
    rab_push(&b, dc.data(), 18000);
    for (double p : {100.0, 100.25, 100.5, 100.999}) {
        float out[2];
        rab__sample_at(&b, p, out);
        EXPECT_NEAR(out[0], 8000.0 / 32768.0, 1e-5) << p;
        EXPECT_EQ(out[1], 0.0f);
    }
}

TEST(AudioBridge, silent_until_primed_then_ramps_in) {
    rab_bridge b;
    rab_config c = window_config();
    ASSERT_EQ(rab_init(&b, &c), 0);
    // The read position starts 15 frames in (half the taps - 1), so 250 ms are buffered after 16,399 frames.
    const std::vector<int16_t> dc(16398, 16384);
    std::vector<int16_t> out(1024);
    rab_push(&b, dc.data(), 16398); // 249.98 ms: not yet primed
    rab_pull(&b, out.data(), 1024);
    EXPECT_FALSE(b.started);
    for (int16_t s : out)
        ASSERT_EQ(s, 0);
    rab_push(&b, dc.data(), 1); // 250 ms
    rab_pull(&b, out.data(), 1024);
    EXPECT_TRUE(b.started);
    // A 3 ms ramp: 196.6 frames from 0 to full level, rising monotonically.
    EXPECT_GT(out[0], 0);
    EXPECT_LT(out[0], 300);
    EXPECT_LT(out[100], 16384 * 0.6);
    for (size_t i = 1; i < 197; ++i)
        ASSERT_GE(out[i], out[i - 1]);
    EXPECT_NEAR(out[300], 16384, 2);
}

TEST(AudioBridge, zero_count_pull_updates_statistics_only) {
    rab_bridge b;
    rab_config c = window_config();
    ASSERT_EQ(rab_init(&b, &c), 0);
    const std::vector<int16_t> dc(6554, 100);
    rab_push(&b, dc.data(), 6554);
    const double before = b.read_position;
    rab_pull(&b, nullptr, 0);
    rab_stats s{};
    rab_get_stats(&b, &s);
    EXPECT_NEAR(s.fill_ms, (6554 - 15) * 1000.0 / 65536, 1e-9);
    EXPECT_GT(s.ratio_correction, 0); // 100 ms buffered is above the 60 ms target
    EXPECT_EQ(s.frames_pulled, 0u);
    EXPECT_EQ(b.read_position, before);
}

TEST(AudioBridge, full_ring_drops_the_oldest_frames) {
    rab_bridge b;
    rab_config c = window_config();
    ASSERT_EQ(rab_init(&b, &c), 0);
    // The read position starts at half - 1 = 15, so the ring is full after 15 + 19,038 frames.
    const std::vector<int16_t> block(19053 + 10, 1);
    rab_push(&b, block.data(), 19053);
    rab_stats s{};
    rab_get_stats(&b, &s);
    EXPECT_EQ(s.overflow_drops, 0u);
    rab_push(&b, block.data(), 10);
    rab_get_stats(&b, &s);
    EXPECT_EQ(s.overflow_drops, 10u);
    EXPECT_EQ(s.frames_pushed, 19063u);
}

// Steady 65,536 Hz in, 48,000 Hz out: the pitch survives resampling; the controller trims the fill.
TEST(AudioBridge, resamples_a_sine_at_the_same_pitch) {
    rab_bridge b;
    rab_config c = window_config(48000);
    ASSERT_EQ(rab_init(&b, &c), 0);
    Sine sine{1000, 65536, 12000};
    std::vector<int16_t> captured;
    std::vector<int16_t> out(800);
    rab_push(&b, sine.next(17000).data(), 17000);
    for (int frame = 0; frame < 150; ++frame) { // 2.5 s of 60 Hz frames, output pulled at the matching rate
        rab_push(&b, sine.next(1092).data(), 1092);
        rab_pull(&b, out.data(), 800);
        captured.insert(captured.end(), out.begin(), out.end());
    }
    rab_stats s{};
    rab_get_stats(&b, &s);
    EXPECT_EQ(s.underrun_frames, 0u);
    EXPECT_EQ(s.concealed_frames, 0u);
    EXPECT_NEAR(measured_hz(captured, 4800, captured.size(), 48000), 1000.0, 10.0);
    // Far above the 60 ms target: the controller drains faster, at most by 0.5 %.
    EXPECT_GT(s.ratio_correction, 0.004);
    EXPECT_LE(s.ratio_correction, 0.005 + 1e-12);
}

// A 30 ms gap after a steady 100 Hz sine is filled by looping about one 10 ms period; the pitch holds.
TEST(AudioBridge, short_gap_is_concealed_by_a_pitch_period_loop) {
    rab_bridge b;
    rab_config c = window_config();
    ASSERT_EQ(rab_init(&b, &c), 0);
    Sine sine{100, 65536, 10000};
    std::vector<int16_t> out(1092);
    rab_push(&b, sine.next(17000).data(), 17000);
    for (int frame = 0; frame < 60; ++frame) {
        rab_push(&b, sine.next(1092).data(), 1092);
        rab_pull(&b, out.data(), 1092);
    }
    // Drain what is buffered, then 30 ms more without input.
    std::vector<int16_t> tail(static_cast<size_t>(rab_fill_ms(&b) * 65.536) + 1966);
    rab_pull(&b, tail.data(), static_cast<int>(tail.size()));
    rab_stats s{};
    rab_get_stats(&b, &s);
    EXPECT_EQ(s.loop_searches, 1u);
    EXPECT_GT(s.concealed_frames, 1800u);
    EXPECT_EQ(s.underrun_frames, 0u);
    // A whole number of 10 ms periods (655.36 frames): the search keeps the best-aligned candidate, which for
    // this sine is two periods (1,311 frames, 0.28 frames off) rather than one (655, 0.36 off).
    const double periods = b.loop_length / 655.36;
    EXPECT_NEAR(b.loop_length, std::round(periods) * 655.36, 1.0);
    EXPECT_LE(b.loop_length, 1638); // within the 25 ms search range
    // The concealed stretch keeps the sine's level and pitch.
    const size_t gap_start = tail.size() - 1966;
    double peak = 0;
    for (size_t i = gap_start; i < tail.size(); ++i)
        peak = std::max(peak, std::fabs(static_cast<double>(tail[i])));
    EXPECT_GT(peak, 9000);
}

// A gap longer than 80 ms ends in a 3 ms fade; from then on underrun frames are counted.
TEST(AudioBridge, long_gap_fades_to_silence_and_counts_underruns) {
    rab_bridge b;
    rab_config c = window_config();
    ASSERT_EQ(rab_init(&b, &c), 0);
    Sine sine{100, 65536, 10000};
    rab_push(&b, sine.next(17000).data(), 17000);
    std::vector<int16_t> out(static_cast<size_t>(17000 + 65536 * 0.2));
    rab_pull(&b, out.data(), static_cast<int>(out.size()));
    rab_stats s{};
    rab_get_stats(&b, &s);
    const uint64_t conceal_limit = 5242; // floor(80 ms x 65,536 / 1000)
    EXPECT_EQ(s.concealed_frames, conceal_limit);
    EXPECT_GT(s.underrun_frames, 5000u);
    for (size_t i = out.size() - 1000; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0);
}

} // namespace
} // namespace tovaquarn
