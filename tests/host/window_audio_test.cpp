// The window's audio device on SDL's disk driver (accelerated): a 1 kHz sine through the callback-mode
// bridge is captured silent while priming and then at 1 kHz; the direct queue starts when filled and
// pauses when it runs dry, with the volume applied.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "host/host_window.h"
#include "host/sdl_headless.h"
#include "host/window_backend.h"

namespace tovaquarn {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = 65536;
constexpr double kAmplitude = 12000;

// Frequency from rising zero crossings (linear interpolation) over samples [from, to).
double measured_hz(const std::vector<int16_t>& s, size_t from, size_t to) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < to && i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            const double t = static_cast<double>(i - 1) + static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * kRate / (last - first) : 0.0;
}

size_t first_nonzero(const std::vector<int16_t>& s) {
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] != 0) return i;
    return s.size();
}

// Waits until `done` holds, polling every millisecond; false after the time-out.
template <class F> bool wait_for(F done, std::chrono::milliseconds timeout = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class WindowAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        capture_ = dir_.file("audio.raw");
        // 1,024 frames per 15 ms: about real time, so a test thread delayed by a loaded machine (parallel
        // ctest, sanitizers) still keeps the bridge fed; faster playback made the pusher underrun.
        test::use_headless_sdl(capture_, 15);
        unsetenv("TOVAQUARN_AUDIO_DIRECT");
    }
    void TearDown() override { unsetenv("TOVAQUARN_AUDIO_DIRECT"); }

    size_t captured() const { return test::read_samples(capture_).size(); }

    test::TempDir dir_;
    std::string capture_;
};

// Two seconds of a 1 kHz sine pushed in frame-sized blocks, paced by the captured output.
TEST_F(WindowAudioTest, sine_is_silent_while_priming_then_plays_at_1khz) {
    HostWindow window;
    ASSERT_TRUE(window.open(1, 240, 160, "t", nullptr, false, false, false, false));
    ASSERT_NE(window.backend()->audio_device, 0u);
    ASSERT_TRUE(window.backend()->bridge_ready);
    ASSERT_EQ(window.backend()->output_rate, kRate);

    const size_t total = 2 * kRate;
    std::vector<int16_t> sine(total);
    for (size_t n = 0; n < total; ++n)
        sine[n] = static_cast<int16_t>(
            std::lrint(kAmplitude * std::sin(2 * std::numbers::pi * 1000.0 * n / kRate)));
    size_t pushed = 0;
    const auto push = [&](size_t count) {
        count = std::min(count, total - pushed);
        window.push_audio_samples(sine.data() + pushed, count);
        pushed += count;
    };

    ASSERT_TRUE(wait_for([&] { return captured() >= 4096; })); // the device plays silence before any input
    push(kRate * 200 / 1000);                                  // 200 ms: below the 250 ms priming
    const size_t before = captured();
    ASSERT_TRUE(wait_for([&] { return captured() >= before + 8192; }));
    {
        const std::vector<int16_t> so_far = test::read_samples(capture_);
        EXPECT_EQ(first_nonzero(so_far), so_far.size()) << "output started before priming";
    }
    push(kRate * 60 / 1000); // 260 ms buffered: primed

    // Keep about 100 ms buffered from the moment output starts until the sine is used up.
    const size_t prime = pushed;
    const size_t keep = kRate * 100 / 1000;
    const bool drained = wait_for(
        [&] {
            const std::vector<int16_t> s = test::read_samples(capture_);
            const size_t start = first_nonzero(s);
            const size_t consumed = start < s.size() ? s.size() - start : 0;
            const size_t want = prime + (consumed + keep > prime ? consumed + keep - prime : 0);
            while (pushed < want && pushed < total)
                push(1092);
            return pushed == total && consumed > total + 4096;
        },
        10000ms);
    window.close(); // flushes the capture
    ASSERT_TRUE(drained);

    const std::vector<int16_t> s = test::read_samples(capture_);
    const size_t start = first_nonzero(s);
    ASSERT_LT(start, s.size());
    EXPECT_GE(start, 4096u + 8192u); // silence while priming
    const size_t from = start + kRate / 50, to = start + kRate * 16 / 10;
    ASSERT_GT(s.size(), to);
    EXPECT_NEAR(measured_hz(s, from, to), 1000.0, 10.0);
    // No dropouts: every 10 ms block keeps the sine's level.
    for (size_t block = from; block + 655 < to; block += 655) {
        double sum = 0;
        for (size_t i = block; i < block + 655; ++i)
            sum += static_cast<double>(s[i]) * s[i];
        const double rms = std::sqrt(sum / 655);
        ASSERT_GT(rms, 0.5 * kAmplitude / std::numbers::sqrt2) << "at " << block - start;
    }
}

TEST_F(WindowAudioTest, direct_queue_starts_when_filled_and_pauses_when_dry) {
    setenv("TOVAQUARN_AUDIO_DIRECT", "1", 1);
    HostWindow window;
    ASSERT_TRUE(window.open(1, 240, 160, "t", nullptr, false, false, false, false));
    ASSERT_TRUE(window.backend()->direct_queue);
    ASSERT_NE(window.backend()->audio_device, 0u);
    EXPECT_FALSE(window.audio_enabled()); // paused until the queue has filled
    window.set_volume(50);
    const std::vector<int16_t> block(4096, -3); // -3 at half volume is -1 (truncated toward zero)
    window.push_audio_samples(block.data(), 4096);
    window.push_audio_samples(block.data(), 4095); // 16,382 bytes queued: still filling
    EXPECT_FALSE(window.audio_enabled());
    window.push_audio_samples(block.data(), 1); // 16,384 bytes: more than 16,383
    EXPECT_TRUE(window.audio_enabled());
    SDL_AudioDeviceID device = window.backend()->audio_device;
    ASSERT_TRUE(wait_for([&] { return SDL_GetQueuedAudioSize(device) == 0; }));
    window.push_audio_samples(block.data(), 10); // finds the queue dry: pauses and refills
    EXPECT_FALSE(window.audio_enabled());
    EXPECT_FALSE(window.backend()->queue_playing);
    EXPECT_EQ(window.backend()->queue_stats.underruns, 1u);
    window.close();
    size_t minus_one = 0;
    for (int16_t v : test::read_samples(capture_)) {
        ASSERT_TRUE(v == 0 || v == -1) << v;
        minus_one += v == -1;
    }
    EXPECT_EQ(minus_one, 8192u);
}

} // namespace
} // namespace tovaquarn
