// A square note plus a ramp streamed through FIFO A, checked sample for sample against a hand model.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hw/audio.h"

namespace {

using tova::TovaAudio;

constexpr uint32_t kCyclesPerSample = 512; // power-on rate
constexpr uint32_t kOverflowPhase = 100;   // timer 0 overflows 100 cycles into every sample slot

// Stands in for the I/O unit's timer-0 overflow handling and sound DMA 1: asks whether FIFO A needs
// data, steps the FIFO, then copies four words of the ramp when it needed data.
struct RampFeeder {
    std::vector<int8_t> ramp;
    size_t next_byte = 0;

    void overflow(TovaAudio& audio) {
        const bool needs = audio.fifo_needs_dma(0);
        audio.timer_overflow(0);
        if (!needs) return;
        for (int word = 0; word < 4; ++word) {
            uint32_t value = 0;
            for (int b = 0; b < 4; ++b) {
                const uint8_t byte = static_cast<uint8_t>(ramp[(next_byte + b) % ramp.size()]);
                value |= static_cast<uint32_t>(byte) << (8 * b);
            }
            next_byte += 4;
            audio.write_io32(0xA0, value);
        }
    }
};

// Plays `samples` samples: per slot one timer overflow at kOverflowPhase, ticked in two pieces.
std::vector<int16_t> play(TovaAudio& audio, RampFeeder& feeder, size_t samples) {
    for (size_t k = 0; k < samples; ++k) {
        audio.tick(kOverflowPhase);
        feeder.overflow(audio);
        audio.tick(kCyclesPerSample - kOverflowPhase);
    }
    std::vector<int16_t> out(samples + 8);
    out.resize(audio.drain_samples(out.data(), out.size()));
    return out;
}

std::vector<int8_t> make_ramp() {
    std::vector<int8_t> ramp;
    for (int i = 0; i < 256; ++i)
        ramp.push_back(static_cast<int8_t>(-128 + i));
    return ramp;
}

TEST(AudioStream, square_note_plus_fifo_ramp_matches_hand_mix) {
    TovaAudio audio;
    audio.write_io8(0x84, 0x80); // master enable
    audio.write_io8(0x80, 0x77); // master volume 7 left and right
    audio.write_io8(0x81, 0x11); // square 1 left and right
    audio.write_io8(0x82, 0x02); // tone ratio /1, FIFO A half volume
    audio.write_io8(0x83, 0x03); // FIFO A right and left, timer 0
    audio.write_io8(0x62, 0x80); // 50 % duty
    audio.write_io8(0x63, 0xC0); // volume 12, envelope off
    const uint32_t frequency = 1750;
    audio.write_io8(0x64, frequency & 0xFF);
    audio.write_io8(0x65, 0x80 | (frequency >> 8)); // trigger, length off

    RampFeeder feeder{make_ramp()};
    const size_t kSamples = 3000;
    const std::vector<int16_t> got = play(audio, feeder, kSamples);
    ASSERT_EQ(got.size(), kSamples);

    // Hand model. Square: after sample k the timer has seen (k + 1) x 512 cycles; the duty step is the
    // number of whole periods of 16 x (2048 - f) cycles, mod 8; 50 % duty is high at steps 0, 5, 6, 7.
    // FIFO: the first overflow finds the queue empty and plays 0; overflow j >= 1 plays ramp byte j - 1.
    // Mix: ((+-12 x (7 + 7)) / 14) / 1 x 600 + 24 x (2 x v + 2 x v).
    const uint32_t period = 16 * (2048 - frequency);
    const std::vector<int8_t> ramp = make_ramp();
    for (size_t k = 0; k < kSamples; ++k) {
        const uint64_t step = ((k + 1) * kCyclesPerSample / period) % 8;
        const bool high = step == 0 || step >= 5;
        const int32_t tone = (high ? 12 : -12) * 600;
        const int32_t fifo = k == 0 ? 0 : ramp[(k - 1) % ramp.size()];
        const int32_t expected = tone + 24 * (2 * fifo + 2 * fifo);
        ASSERT_EQ(got[k], expected) << "sample " << k;
    }
}

TEST(AudioStream, register_write_mid_event_changes_only_samples_from_the_current_one) {
    TovaAudio audio;
    audio.write_io8(0x84, 0x80);
    audio.write_io8(0x80, 0x77);
    audio.write_io8(0x81, 0x11);
    audio.write_io8(0x82, 0x02);
    audio.write_io8(0x63, 0xF0); // volume 15
    audio.write_io8(0x62, 0xC0); // 75 % duty: step 0 low, step 1..6 high
    audio.tick(600);             // slot 0 (cycles 0..511) is over, slot 1 in progress
    audio.write_io8(0x65, 0x80); // trigger at frequency 0 (period 32,768 cycles: step stays 0)
    audio.tick(1024 - 600);
    int16_t out[2] = {};
    ASSERT_EQ(audio.drain_samples(out, 2), 2u);
    EXPECT_EQ(out[0], 0);         // mixed before the trigger
    EXPECT_EQ(out[1], -15 * 600); // duty step 0 of the 75 % row is low
}

TEST(AudioStream, control_writes_to_0x82_reach_every_unmixed_sample_of_the_event) {
    TovaAudio audio;
    audio.write_io8(0x84, 0x80);
    audio.write_io8(0x83, 0x03);
    audio.write_io32(0xA0, 0x10101010);
    audio.timer_overflow(0); // value 0x10 in both slots
    audio.tick(600);
    audio.write_io8(0x82, 0x04); // FIFO A full volume: applies to slot 0 too, which was not mixed
    audio.tick(424);
    int16_t out[2] = {};
    ASSERT_EQ(audio.drain_samples(out, 2), 2u);
    EXPECT_EQ(out[0], 24 * 2 * 4 * 0x10);
    EXPECT_EQ(out[1], 24 * 2 * 4 * 0x10);
}

} // namespace
