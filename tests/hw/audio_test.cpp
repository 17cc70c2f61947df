// The sound unit's registers, generators, FIFOs and mixer against the console's documented behaviour.
#include <gtest/gtest.h>

#include <vector>

#include "hw/audio.h"

namespace {

using tova::TovaAudio;

std::vector<int16_t> drain(TovaAudio& audio) {
    std::vector<int16_t> out(20000);
    out.resize(audio.drain_samples(out.data(), out.size()));
    return out;
}

void enable_all(TovaAudio& audio) {
    audio.write_io8(0x84, 0x80);
    audio.write_io8(0x80, 0x77);
    audio.write_io8(0x81, 0xFF);
    audio.write_io8(0x82, 0x02);
}

TEST(Audio, samples_per_event_follow_the_bias_rate_bits) {
    struct Case {
        uint8_t bias_high;
        uint32_t cycles_per_sample;
        uint32_t samples;
    };
    for (const Case c : {Case{0x02, 512, 2}, Case{0x40, 256, 4}, Case{0x80, 128, 8}, Case{0xC0, 64, 16}}) {
        TovaAudio audio;
        audio.write_io8(0x89, c.bias_high);
        EXPECT_EQ(audio.state().cycles_per_sample, c.cycles_per_sample);
        EXPECT_EQ(audio.samples_per_event(), c.samples);
        audio.tick(1024);
        EXPECT_EQ(audio.samples_generated(), c.samples);
    }
}

TEST(Audio, tick_and_next_sample_countdown) {
    TovaAudio audio;
    EXPECT_EQ(audio.cycles_until_next_sample(), 1024u);
    audio.tick(1000);
    EXPECT_EQ(audio.cycles_until_next_sample(), 24u);
    EXPECT_EQ(audio.samples_generated(), 0u);
    audio.tick(24 + 3 * 1024 + 5);
    EXPECT_EQ(audio.samples_generated(), 8u);
    EXPECT_EQ(audio.cycles_until_next_sample(), 1019u);
}

TEST(Audio, sweep_edges) {
    { // shift 0, decrease: delta = frequency, so the first step takes it to 0
        TovaAudio audio;
        enable_all(audio);
        audio.write_io8(0x60, 0x18); // time 1, decrease, shift 0
        audio.write_io8(0x63, 0xF0);
        audio.write_io16(0x64, 0x8000 | 1500);
        audio.tick(1024 * 128); // sweep period at 32,768 Hz: 256 samples = 128 events
        EXPECT_EQ(audio.state().square1.frequency, 0);
        EXPECT_EQ(audio.state().square1.active, 1);
    }
    { // increase past 2,047 stops the channel
        TovaAudio audio;
        enable_all(audio);
        audio.write_io8(0x60, 0x10); // time 1, increase, shift 0
        audio.write_io8(0x63, 0xF0);
        audio.write_io16(0x64, 0x8000 | 1024);
        audio.tick(1024 * 128);
        EXPECT_EQ(audio.state().square1.active, 0);
    }
}

TEST(Audio, trigger_volume_rules) {
    TovaAudio audio;
    enable_all(audio);
    audio.write_io8(0x63, 0x00); // volume 0, decreasing
    audio.write_io8(0x65, 0x80);
    EXPECT_EQ(audio.state().square1.active, 0);
    audio.write_io8(0x63, 0x08); // volume 0, increasing
    audio.write_io8(0x65, 0x80);
    EXPECT_EQ(audio.state().square1.active, 1);
    EXPECT_EQ(audio.state().square1.volume, 0);
    audio.write_io8(0x75, 0x80); // wave channel with its DAC flag clear
    EXPECT_EQ(audio.state().wave.active, 0);
    audio.write_io8(0x70, 0x80);
    audio.write_io8(0x75, 0x80);
    EXPECT_EQ(audio.state().wave.active, 1);
}

TEST(Audio, envelope_steps_at_64_hz_units) {
    TovaAudio audio;
    enable_all(audio);
    audio.write_io8(0x63, 0xF1); // volume 15, decreasing, step 1 = 512 samples at 32,768 Hz
    audio.write_io8(0x65, 0x80);
    audio.tick(1024 * 255); // 510 samples
    EXPECT_EQ(audio.state().square1.volume, 15);
    audio.tick(1024); // 512
    EXPECT_EQ(audio.state().square1.volume, 14);
}

TEST(Audio, length_counter_stops_the_channel) {
    TovaAudio audio;
    enable_all(audio);
    audio.write_io8(0x62, 0x3F); // length 1
    audio.write_io8(0x63, 0xF0);
    audio.write_io8(0x65, 0xC0); // trigger with length enabled
    audio.tick(1024 * 63);       // 126 samples, the 256 Hz divider fires at 128
    EXPECT_EQ(audio.state().square1.active, 1);
    audio.tick(1024);
    EXPECT_EQ(audio.state().square1.active, 0);
}

TEST(Audio, wave_memory_writes_go_to_the_bank_not_playing_and_two_bank_mode_plays_both) {
    TovaAudio audio;
    enable_all(audio);
    audio.write_io8(0x90, 0xAB);
    EXPECT_EQ(audio.state().wave.wave_ram[16], 0xAB);
    audio.write_io8(0x70, 0x40); // bank 1 selected
    audio.write_io8(0x9F, 0xCD);
    EXPECT_EQ(audio.state().wave.wave_ram[15], 0xCD);

    // Two-bank playback from bank 0: byte 0 = 0xF0, byte 16 = 0x0F, everything else 0x88 (mid level).
    TovaAudio wave;
    enable_all(wave);
    wave.write_io8(0x70, 0x40); // write bank 0 while bank 1 plays
    wave.write_io8(0x90, 0xF0);
    for (uint32_t i = 1; i < 16; ++i)
        wave.write_io8(0x90 + i, 0x88);
    wave.write_io8(0x70, 0x00); // write bank 1
    wave.write_io8(0x90, 0x0F);
    for (uint32_t i = 1; i < 16; ++i)
        wave.write_io8(0x90 + i, 0x88);
    wave.write_io8(0x70, 0xA0);           // two banks, bank 0, DAC on
    wave.write_io8(0x73, 0x20);           // volume 100 %
    wave.write_io16(0x74, 0x8000 | 1984); // period 8 x 64 = 512 cycles: one position per sample
    wave.tick(1024 * 32);                 // 64 samples: positions 1..63, then 0
    const std::vector<int16_t> out = drain(wave);
    ASSERT_EQ(out.size(), 64u);
    // Output n: ((2n - 15) x 14 / 14) / 1 x 600 with ratio /1 (0x82 = 2).
    auto level = [](int n) { return static_cast<int16_t>((2 * n - 15) * 600); };
    EXPECT_EQ(out[0], level(0));   // position 1: low nibble of byte 0
    EXPECT_EQ(out[31], level(0));  // position 32: high nibble of byte 16
    EXPECT_EQ(out[32], level(15)); // position 33: low nibble of byte 16
    EXPECT_EQ(out[63], level(15)); // position 0 again: high nibble of byte 0
    EXPECT_EQ(out[5], level(8));
}

TEST(Audio, mixer_routing_ratio_and_clamp) {
    TovaAudio audio;
    enable_all(audio);
    audio.write_io8(0x82, 0x03 | 0x04); // ratio 3 silences the tone channels; FIFO A full volume
    audio.write_io8(0x83, 0x01);        // FIFO A right only
    audio.write_io8(0x63, 0xF0);
    audio.write_io8(0x65, 0x80);
    audio.write_io32(0xA0, 0x00000040);
    audio.timer_overflow(0);
    audio.tick(1024);
    std::vector<int16_t> out = drain(audio);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], 24 * 4 * 0x40); // one side
    audio.write_io8(0x83, 0x03);      // both sides count twice
    audio.tick(1024);
    out = drain(audio);
    EXPECT_EQ(out[0], 2 * 24 * 4 * 0x40);

    TovaAudio loud; // FIFO A and B at -128, full volume, both sides: far below -32,767
    enable_all(loud);
    loud.write_io8(0x82, 0x0C);
    loud.write_io8(0x83, 0x33);
    loud.write_io32(0xA0, 0x80808080);
    loud.write_io32(0xA4, 0x80808080);
    loud.timer_overflow(0);
    loud.tick(1024);
    out = drain(loud);
    EXPECT_EQ(out[0], -32767);
}

TEST(Audio, tone_channel_on_both_sides_counts_once) {
    TovaAudio one, both;
    for (TovaAudio* audio : {&one, &both}) {
        enable_all(*audio);
        audio->write_io8(0x63, 0xF0);
        audio->write_io8(0x65, 0x80);
    }
    one.write_io8(0x81, 0x01);
    both.write_io8(0x81, 0x11);
    one.tick(4096);
    both.tick(4096);
    EXPECT_EQ(drain(one), drain(both));
}

TEST(Audio, fifo_queue_edges) {
    TovaAudio audio;
    audio.write_io16(0xA0, 0x1234); // 16-bit writes never feed the FIFO
    EXPECT_EQ(audio.state().fifo_a.count, 0);
    for (uint32_t w = 1; w <= 9; ++w)
        audio.write_io32(0xA0, w);
    EXPECT_EQ(audio.state().fifo_a.count, 8);
    EXPECT_FALSE(audio.fifo_needs_dma(0));
    // Ninth word replaced the oldest: the queue plays 2..9.
    audio.write_io8(0x83, 0x00); // FIFO A on timer 0
    audio.timer_overflow(0);
    EXPECT_EQ(audio.debug_fifo_state(0).samples[1], 2);

    TovaAudio empty; // runs empty: 0 after its last byte
    empty.write_io32(0xA0, 0x04030201);
    for (int expected : {1, 2, 3, 4, 0, 0}) {
        empty.timer_overflow(0);
        EXPECT_EQ(empty.debug_fifo_state(0).samples[1], expected);
    }
    EXPECT_TRUE(empty.fifo_needs_dma(0));
    // FIFO B on timer 1 ignores timer 0.
    empty.write_io8(0x83, 0x40);
    empty.write_io32(0xA4, 0x7F);
    empty.timer_overflow(0);
    EXPECT_EQ(empty.debug_fifo_state(1).samples[1], 0);
    empty.timer_overflow(1);
    EXPECT_EQ(empty.debug_fifo_state(1).samples[1], 0x7F);
    empty.write_io8(0x83, 0x80); // clear B's queue
    EXPECT_EQ(empty.state().fifo_b.count, 0);
}

TEST(Audio, master_disable_outputs_zero_and_freezes_timers) {
    TovaAudio audio;
    enable_all(audio);
    audio.write_io8(0x63, 0xF0);
    audio.write_io8(0x65, 0x80);
    audio.tick(1024);
    audio.write_io8(0x84, 0x00);
    EXPECT_EQ(audio.state().square1.active, 0);
    audio.write_io32(0xA0, 0x7F7F7F7F);
    audio.write_io8(0x83, 0x03);
    audio.timer_overflow(0);
    const uint32_t timer = audio.state().square1.timer;
    drain(audio);
    audio.tick(1024 * 4);
    for (int16_t sample : drain(audio))
        EXPECT_EQ(sample, 0);
    EXPECT_EQ(audio.state().square1.timer, timer);
}

TEST(Audio, noise_lfsr_follows_the_feedback_rule) {
    TovaAudio audio;
    enable_all(audio);
    audio.write_io8(0x79, 0xF0);
    audio.write_io8(0x7C, 0x08); // r 0, 7-bit mode, s 0: period 32 cycles, 16 clocks per sample
    audio.write_io8(0x7D, 0x80);
    audio.tick(1024);
    uint32_t x = 0x7FFF; // independent replay of 32 clocks
    for (int i = 0; i < 32; ++i) {
        const uint32_t bit = (x ^ (x >> 1)) & 1;
        x = (x >> 1) | (bit << 14);
        x = (x & ~0x40u) | (bit << 6);
    }
    EXPECT_EQ(audio.state().noise.lfsr, x);
}

TEST(Audio, output_ring_keeps_at_most_16383_unread_samples) {
    TovaAudio audio;
    audio.tick(1024 * 9000); // 18,000 samples, no drain
    EXPECT_EQ(audio.samples_available(), 16383u);
    EXPECT_EQ(audio.samples_generated(), 18000u);
    std::vector<int16_t> out(20000);
    EXPECT_EQ(audio.drain_samples(out.data(), 0), 0u);
    EXPECT_EQ(audio.drain_samples(out.data(), out.size()), 16383u);
    EXPECT_EQ(audio.drain_samples(out.data(), out.size()), 0u);
}

TEST(Audio, reset_restores_power_on) {
    TovaAudio audio;
    enable_all(audio);
    audio.write_io8(0x89, 0xC0);
    audio.write_io32(0xA0, 1);
    audio.tick(5000);
    audio.reset();
    EXPECT_EQ(audio.state().cycles_per_sample, 512u);
    EXPECT_EQ(audio.state().soundbias, 0x0200);
    EXPECT_EQ(audio.state().mixer.ratio_code, 1);
    EXPECT_EQ(audio.state().fifo_a.count, 0);
    EXPECT_EQ(audio.samples_generated(), 0u);
    EXPECT_EQ(audio.samples_available(), 0u);
    EXPECT_EQ(audio.state().noise.lfsr, 0x7FFF);
}

} // namespace

namespace {

TEST(Audio, wave_volume_codes_truncate_towards_zero) {
    struct Case {
        uint8_t control;
        int32_t level;
    }; // wave memory all 0: sample 0 is level -15
    for (const Case c :
         {Case{0x00, 0}, Case{0x20, -15}, Case{0x40, -7}, Case{0x60, -3}, Case{0x80, -11}, Case{0xE0, -11}}) {
        tova::TovaAudio audio;
        audio.write_io8(0x84, 0x80);
        audio.write_io8(0x80, 0x77);
        audio.write_io8(0x81, 0x44);
        audio.write_io8(0x82, 0x02);
        audio.write_io8(0x70, 0x80);
        audio.write_io8(0x73, c.control);
        audio.write_io8(0x75, 0x80);
        audio.tick(1024);
        int16_t out[2] = {};
        ASSERT_EQ(audio.drain_samples(out, 2), 2u);
        EXPECT_EQ(out[0], c.level * 600) << int(c.control);
    }
}

} // namespace
