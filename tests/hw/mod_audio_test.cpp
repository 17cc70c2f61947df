// The mod audio engine: clip registration, voices, the stream and the mix.
#include <gtest/gtest.h>

#include <vector>

#include "hw/mod_audio.h"

namespace {

using tovaquarn::mod_audio_engine_private::begin_stream_activation;
using tovaquarn::mod_audio_engine_private::end_stream_activation;

// Clip slots are never handed out twice in a process, so every test shares these few clips.
struct Clips {
    int one = 0;   // 1 sample of 1000
    int three = 0; // 1000, 2000, 3000
    int loud = 0;  // 4 x 30000
    Clips() {
        const int16_t one_sample[] = {1000};
        const int16_t three_samples[] = {1000, 2000, 3000};
        const int16_t loud_samples[] = {30000, 30000, 30000, 30000};
        one = tova_mod_audio_register_pcm_s16_mono(one_sample, 1, 65536);
        three = tova_mod_audio_register_pcm_s16_mono(three_samples, 3, 65536);
        loud = tova_mod_audio_register_pcm_s16_mono(loud_samples, 4, 65536);
    }
};

const Clips& clips() {
    static const Clips instance;
    return instance;
}

class ModAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        clips();
        tova_mod_audio_reset();
    }
};

TEST_F(ModAudio, registration_refusals_and_disabled_start) {
    const int16_t sample = 5;
    EXPECT_EQ(tova_mod_audio_register_pcm_s16_mono(&sample, 1, 44100), 0);
    EXPECT_EQ(tova_mod_audio_register_pcm_s16_mono(&sample, 0, 65536), 0);
    EXPECT_EQ(tova_mod_audio_register_pcm_s16_mono(nullptr, 1, 65536), 0);
    ASSERT_NE(clips().one, 0);
    EXPECT_EQ(tova_mod_audio_play(clips().one, 100, 0), 0); // disabled after registration/reset
    EXPECT_EQ(tova_mod_audio_set_enabled(clips().one, 1), 1);
    EXPECT_EQ(tova_mod_audio_play(clips().one, 100, 0), 1);
    EXPECT_EQ(tova_mod_audio_set_enabled(0, 1), 0);
    EXPECT_EQ(tova_mod_audio_set_enabled(65, 1), 0);
}

TEST_F(ModAudio, non_looping_and_looping_clips) {
    tova_mod_audio_set_enabled(clips().three, 1);
    tova_mod_audio_play(clips().three, 100, 0);
    std::vector<int16_t> block(1024, 0);
    tova_mod_audio_mix(block.data(), 1024);
    EXPECT_EQ(block[0], 1000);
    EXPECT_EQ(block[2], 3000);
    EXPECT_EQ(block[3], 0);

    tova_mod_audio_play(clips().three, 50, 1);
    std::vector<int16_t> a(1000, 0), b(5, 0);
    tova_mod_audio_mix(a.data(), 1000);
    tova_mod_audio_mix(b.data(), 5);
    EXPECT_EQ(a[999], 500); // position 999 mod 3 = 0
    EXPECT_EQ(b[0], 1000);  // continues at position 1000 mod 3 = 1
    EXPECT_EQ(b[1], 1500);
}

TEST_F(ModAudio, gain_is_clamped_and_voices_are_stolen_in_order) {
    tova_mod_audio_set_enabled(clips().one, 1);
    tova_mod_audio_play(clips().one, 500, 0);
    int16_t x = 0;
    tova_mod_audio_mix(&x, 1);
    EXPECT_EQ(x, 2000);
    tova_mod_audio_play(clips().one, -5, 0);
    x = 7;
    tova_mod_audio_mix(&x, 1);
    EXPECT_EQ(x, 7);

    // 8 busy voices at gains 1..8; the 9th play takes voice 0 and the 10th voice 1.
    tova_mod_audio_set_enabled(clips().three, 1);
    for (int i = 1; i <= 8; ++i)
        tova_mod_audio_play(clips().three, i, 1);
    tova_mod_audio_play(clips().three, 100, 1);
    tova_mod_audio_play(clips().three, 100, 1);
    x = 0;
    tova_mod_audio_mix(&x, 1);
    int expected = 0;
    for (int gain : {100, 100, 3, 4, 5, 6, 7, 8})
        expected += gain * 1000 / 100;
    EXPECT_EQ(x, expected);
}

TEST_F(ModAudio, native_gain_and_clamp) {
    tova_mod_audio_set_enabled(clips().loud, 1);
    tova_mod_audio_play(clips().loud, 200, 0);
    int16_t block[4] = {30000, -32768, 0, 0};
    tova_mod_audio_mix(block, 4);
    EXPECT_EQ(block[0], 32767);
    EXPECT_EQ(block[1], 27232); // -32,768 + 60,000
    int16_t low[2] = {-30000, 0};
    tova_mod_audio_mix(low, 2); // the clip ended: only the native samples pass
    EXPECT_EQ(low[0], -30000);
}

struct Feed {
    uint32_t answer = 0;
    int16_t value = 0;
    uint32_t calls = 0;
};

uint32_t feed_callback(void* user, int16_t* out, uint32_t count) {
    Feed* feed = static_cast<Feed*>(user);
    ++feed->calls;
    for (uint32_t i = 0; i < count && i < feed->answer; ++i)
        out[i] = feed->value;
    return feed->answer;
}

TEST_F(ModAudio, stream_activation_handles_and_callback_results) {
    Feed feed{512, 100};
    EXPECT_EQ(tova_mod_audio_stream_register_s16_mono(feed_callback, &feed), 0u); // no bracket open
    begin_stream_activation();
    const uint64_t handle = tova_mod_audio_stream_register_s16_mono(feed_callback, &feed);
    ASSERT_GT(handle, 0xFFFFu);
    EXPECT_EQ(tova_mod_audio_stream_register_s16_mono(feed_callback, &feed), handle);
    end_stream_activation();
    EXPECT_EQ(tova_mod_audio_stream_play(handle, 100), 0); // not enabled
    EXPECT_EQ(tova_mod_audio_stream_set_enabled(handle + 1, 1), 0);
    EXPECT_EQ(tova_mod_audio_stream_set_enabled(handle, 1), 1);
    EXPECT_EQ(tova_mod_audio_stream_play(handle, 100), 1);

    std::vector<int16_t> block(1024, 0);
    tova_mod_audio_mix(block.data(), 1024); // 512 of 1024: mixed once, then stopped
    EXPECT_EQ(block[511], 100);
    EXPECT_EQ(block[512], 0);
    tova_mod_audio_mix(block.data(), 1024);
    EXPECT_EQ(feed.calls, 1u);

    feed.answer = 2000; // claims more than asked: stopped with nothing mixed
    tova_mod_audio_stream_play(handle, 100);
    std::fill(block.begin(), block.end(), int16_t{0});
    tova_mod_audio_mix(block.data(), 1024);
    EXPECT_EQ(block[0], 0);

    // Native gain through the stream; a state load restores it and stops the stream.
    EXPECT_EQ(tova_mod_audio_stream_set_native_gain_percent(handle, 101), 0);
    EXPECT_EQ(tova_mod_audio_stream_set_native_gain_percent(handle, 0), 1);
    int16_t x = 12345;
    tova_mod_audio_mix(&x, 1);
    EXPECT_EQ(x, 0);
    feed.answer = 1024;
    tova_mod_audio_stream_play(handle, 100);
    tova_mod_audio_on_savestate_load();
    x = 12345;
    tova_mod_audio_mix(&x, 1);
    EXPECT_EQ(x, 12345);

    // A later bracket cannot register until a reset retires the handle.
    begin_stream_activation();
    EXPECT_EQ(tova_mod_audio_stream_register_s16_mono(feed_callback, &feed), 0u);
    tova_mod_audio_reset();
    begin_stream_activation();
    const uint64_t fresh = tova_mod_audio_stream_register_s16_mono(feed_callback, &feed);
    EXPECT_NE(fresh, 0u);
    EXPECT_NE(fresh, handle);
    end_stream_activation();
}

TEST_F(ModAudio, slots_run_out_at_64_and_stay_taken_after_reset) {
    const int16_t sample = 1;
    int last = 0, taken = 0;
    while ((last = tova_mod_audio_register_pcm_s16_mono(&sample, 1, 65536)) != 0) {
        ASSERT_LE(last, 64);
        ++taken;
    }
    EXPECT_LE(taken, 61); // three went to the shared clips
    tova_mod_audio_reset();
    EXPECT_EQ(tova_mod_audio_register_pcm_s16_mono(&sample, 1, 65536), 0);
}

} // namespace
