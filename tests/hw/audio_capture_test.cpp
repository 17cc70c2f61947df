// The sound unit's capture ring, FIFO snapshots and FIFO step trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "hw/audio.h"

namespace {

using tova::CapSample;
using tova::TovaAudio;

TEST(AudioCapture, query_edges) {
    TovaAudio audio;
    std::vector<CapSample> out(100);
    uint64_t start = 99;
    EXPECT_EQ(audio.query_capture(0, 100, out.data(), &start), 0u);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(audio.query_capture(5, 0, out.data(), &start), 0u);
    EXPECT_EQ(start, 5u);

    audio.tick(1024 * 150000); // 300,000 samples
    EXPECT_EQ(audio.query_capture(0, 100, out.data(), &start), 100u);
    EXPECT_EQ(start, 300000u - 262144u);
    EXPECT_EQ(audio.query_capture(299990, 100, out.data(), &start), 10u);
    EXPECT_EQ(start, 299990u);
    EXPECT_EQ(audio.query_capture(400000, 100, out.data(), &start), 0u);
    EXPECT_EQ(start, 400000u);
}

TEST(AudioCapture, records_hold_the_mix_and_each_channel_except_samples_mixed_ahead) {
    TovaAudio audio;
    audio.write_io8(0x84, 0x80);
    audio.write_io8(0x80, 0x77);
    audio.write_io8(0x81, 0x11);
    audio.write_io8(0x82, 0x02);
    audio.write_io8(0x83, 0x03);
    audio.write_io8(0x63, 0xF0);
    audio.write_io8(0x62, 0xC0); // 75 %: step 0 low
    audio.write_io8(0x65, 0x80);
    audio.write_io32(0xA0, 0x00000020);
    audio.timer_overflow(0);
    audio.tick(1024);
    audio.tick(600);
    audio.write_io8(0x80, 0x77); // mixes slot 0 of the second event ahead: its record stays zero
    audio.tick(424);
    CapSample out[4];
    uint64_t start = 0;
    ASSERT_EQ(audio.query_capture(0, 4, out, &start), 4u);
    EXPECT_EQ(out[0].tap.square1, -15);
    EXPECT_EQ(out[0].tap.fifo_a, 0x20);
    EXPECT_EQ(out[0].mixed, -15 * 600 + 24 * 4 * 0x20);
    EXPECT_EQ(out[2].mixed, 0); // mixed ahead
    EXPECT_EQ(out[2].tap.square1, 0);
    EXPECT_EQ(out[3].tap.fifo_a, 0x20);
    std::vector<int16_t> drained(4);
    ASSERT_EQ(audio.drain_samples(drained.data(), 4), 4u);
    EXPECT_EQ(drained[2], drained[0]); // the output ring got the true value
}

TEST(AudioCapture, fifo_trace_keeps_the_last_1024_steps) {
    setenv("TOVAQUARN_AUDIO_FIFO_TRACE", "1", 1);
    if (!TovaAudio::debug_fifo_trace_enabled())
        GTEST_SKIP() << "trace switch was read earlier in this process";
    TovaAudio audio;
    EXPECT_EQ(audio.debug_trace_entry(0).slots, 0u);
    audio.write_io8(0x83, 0x40); // FIFO B on timer 1: only FIFO A steps
    for (uint32_t step = 0; step < 1500; ++step) {
        if (audio.fifo_needs_dma(0)) audio.write_io32(0xA0, step);
        audio.timer_overflow(0);
        audio.tick(300);
    }
    // Entry 0 is step 476 (the 477th); its base is the samples generated when it ran.
    const tova::FifoTraceEntry oldest = audio.debug_trace_entry(0);
    EXPECT_EQ(oldest.base, (476u * 300u / 1024u) * 2u);
    EXPECT_EQ(oldest.until, 1024u - (476u * 300u) % 1024u);
    EXPECT_EQ(oldest.slots, 2u);
    EXPECT_EQ(audio.debug_trace_entry(1023).base, (1499u * 300u / 1024u) * 2u);
    EXPECT_EQ(audio.debug_trace_entry(1024).slots, 0u);
}

} // namespace
