// The sound unit's "AUD0" section: identical continuation after a load, and refusal of bad sections.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "debug/snapshot/snapshot_reader.h"
#include "debug/snapshot/snapshot_writer.h"
#include "hw/audio.h"

namespace {

using tova::TovaAudio;
using tovaquarn::debug::SnapshotReader;
using tovaquarn::debug::SnapshotWriter;

constexpr size_t kBaseBytes = 33042;    // the section without the versioned extension
constexpr size_t kSectionBytes = 33126; // the whole section

std::vector<uint8_t> save(const TovaAudio& audio) {
    SnapshotWriter writer;
    audio.serialize(writer);
    return writer.take();
}

// Every channel sounding: sweeping square 1 with an envelope, square 2, two-bank wave, 7-bit noise,
// and both FIFOs, at 65,536 samples per second.
void start_everything(TovaAudio& audio) {
    audio.write_io8(0x84, 0x80);
    audio.write_io8(0x80, 0x75);
    audio.write_io8(0x81, 0xF7);
    audio.write_io8(0x82, 0x0A);
    audio.write_io8(0x83, 0x63); // A both sides timer 0, B left timer 1
    audio.write_io8(0x89, 0x42); // 256 cycles per sample
    audio.write_io8(0x60, 0x13);
    audio.write_io8(0x62, 0x40);
    audio.write_io8(0x63, 0xA3);
    audio.write_io16(0x64, 0x8000 | 1200);
    audio.write_io8(0x68, 0xC0);
    audio.write_io8(0x69, 0x5A);
    audio.write_io16(0x6C, 0x8000 | 1800);
    audio.write_io8(0x70, 0x40);
    for (uint32_t i = 0; i < 16; ++i)
        audio.write_io8(0x90 + i, static_cast<uint8_t>(i * 17));
    audio.write_io8(0x70, 0x00);
    for (uint32_t i = 0; i < 16; ++i)
        audio.write_io8(0x90 + i, static_cast<uint8_t>(0xF0 - i * 13));
    audio.write_io8(0x70, 0xA0);
    audio.write_io8(0x73, 0x40);
    audio.write_io16(0x74, 0x8000 | 1900);
    audio.write_io8(0x79, 0xC2);
    audio.write_io8(0x7C, 0x29);
    audio.write_io8(0x7D, 0x80);
}

// Drives both FIFOs from counters that live in the test (the guest's side of the stream).
struct Driver {
    uint32_t word = 0x01020304;
    uint32_t cycle = 0;
    void run(TovaAudio& audio, uint32_t cycles) {
        for (uint32_t c = 0; c < cycles; c += 128) {
            audio.tick(128);
            cycle += 128;
            if (cycle % 384 == 0) {
                for (int fifo = 0; fifo < 2; ++fifo) {
                    const bool needs = audio.fifo_needs_dma(fifo);
                    audio.timer_overflow(fifo);
                    if (needs)
                        for (int i = 0; i < 4; ++i)
                            audio.write_io32(fifo == 0 ? 0xA0 : 0xA4, word += 0x0B0D0F11);
                }
            }
            if (cycle % 5120 == 0) audio.write_io8(0x63, static_cast<uint8_t>(0xA3 ^ (cycle >> 10 & 0x10)));
        }
    }
};

std::vector<int16_t> drain(TovaAudio& audio) {
    std::vector<int16_t> out(20000);
    out.resize(audio.drain_samples(out.data(), out.size()));
    return out;
}

TEST(AudioSnapshot, save_mid_note_and_load_continue_identically) {
    TovaAudio audio;
    start_everything(audio);
    Driver driver;
    driver.run(audio, 50000 + 300); // the save falls in the middle of a sample event
    ASSERT_NE(audio.state().cycle_accumulator, 0u);
    const std::vector<uint8_t> section = save(audio);
    ASSERT_EQ(section.size(), kSectionBytes);
    const Driver at_save = driver;

    driver.run(audio, 200000);
    const std::vector<int16_t> expected = drain(audio);
    ASSERT_GT(expected.size(), 700u);

    TovaAudio restored; // a fresh unit: nothing may depend on history
    SnapshotReader reader(section.data(), section.size());
    ASSERT_TRUE(restored.deserialize(reader).ok());
    EXPECT_EQ(save(restored), section);
    Driver again = at_save;
    again.run(restored, 200000);
    EXPECT_EQ(drain(restored), expected);
    EXPECT_EQ(restored.state().wave.active, 1);
    EXPECT_EQ(restored.state().noise.active, 1);
}

TEST(AudioSnapshot, padding_is_written_as_zeros) {
    TovaAudio audio;
    start_everything(audio);
    audio.tick(3000);
    const std::vector<uint8_t> s = save(audio);
    for (size_t offset : {10u, 11u, 17u, 18u, 19u, 31u, 36u + 10, 36u + 11, 36u + 17, 36u + 18, 36u + 19})
        EXPECT_EQ(s[offset], 0) << offset;
    const size_t fifo_a = 36 + 28 + 8;
    for (size_t base : {fifo_a, fifo_a + 60})
        for (size_t pad : {35u, 57u, 58u, 59u})
            EXPECT_EQ(s[base + pad], 0) << base + pad;
}

TEST(AudioSnapshot, base_layout_alone_silences_wave_and_noise_but_keeps_their_enables) {
    TovaAudio audio;
    start_everything(audio);
    audio.tick(3000);
    std::vector<uint8_t> section = save(audio);
    section.resize(kBaseBytes);
    TovaAudio other;
    other.write_io8(0x81, 0x0C); // channels 3 and 4 enabled on the right only
    SnapshotReader reader(section.data(), section.size());
    ASSERT_TRUE(other.deserialize(reader).ok());
    EXPECT_EQ(other.state().wave.active, 0);
    EXPECT_EQ(other.state().wave.wave_ram[0], 0);
    EXPECT_EQ(other.state().noise.active, 0);
    EXPECT_EQ(other.state().noise.lfsr, 0x7FFF);
    EXPECT_EQ(other.state().mixer.right_enable[2], 1);
    EXPECT_EQ(other.state().mixer.left_enable[3], 0);
    EXPECT_EQ(other.state().square1.active, audio.state().square1.active);
    EXPECT_EQ(other.state().square1.frequency, audio.state().square1.frequency);
}

// Offsets of fields in the section (little-endian), as written.
constexpr size_t kFifoA = 36 + 28 + 8;
constexpr size_t kRate = kFifoA + 120 + 8; // sound bias u16, cycles per sample u32, accumulator u32
constexpr size_t kRingCount = kRate + 10;
constexpr size_t kRingPositions = kRingCount + 4 + 2 * 16384;
constexpr size_t kSamplesDone = kRingPositions + 24 + 32;
constexpr size_t kExtension = kBaseBytes;
constexpr size_t kWave = kExtension + 4;
constexpr size_t kNoise = kWave + 52;

void put(std::vector<uint8_t>& s, size_t offset, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(AudioSnapshot, corrupt_sections_are_refused_and_leave_the_unit_unchanged) {
    struct Corruption {
        const char* what;
        size_t offset;
        uint64_t value;
        int bytes;
    };
    const Corruption cases[] = {
        {"duty index", 1, 4, 1},
        {"square 1 length", 2, 65, 1},
        {"frequency", 8, 2048, 2},
        {"frequency timer", 12, 0xFFFFFFFF, 4},
        {"duty position", 16, 8, 1},
        {"master volume", 64 + 1, 8, 1},
        {"ratio code", 64 + 7, 4, 1},
        {"FIFO write position", kFifoA + 32, 8, 1},
        {"FIFO read position", kFifoA + 33, 200, 1},
        {"FIFO word count", kFifoA + 34, 9, 1},
        {"FIFO count vs positions", kFifoA + 60 + 34, 5, 1},
        {"bytes remaining", kFifoA + 40, 5, 1},
        {"cycles per sample 0", kRate + 2, 0, 4},
        {"cycles per sample 100", kRate + 2, 100, 4},
        {"rate does not match bias", kRate + 2, 64, 4},
        {"cycle accumulator", kRate + 6, 1024, 4},
        {"ring count", kRingCount, 16383, 4},
        {"ring write", kRingPositions, 16384, 8},
        {"ring read", kRingPositions + 8, 1ull << 40, 8},
        {"samples done", kSamplesDone, 17, 4},
        {"extension version", kExtension, 2, 4},
        {"wave bank", kWave + 3, 2, 1},
        {"wave position", kWave + 15, 64, 1},
        {"noise divisor", kNoise + 7, 8, 1},
        {"noise shift clock", kNoise + 9, 16, 1},
        {"noise shift register", kNoise + 10, 0x8000, 2},
    };
    TovaAudio source;
    start_everything(source);
    Driver driver;
    driver.run(source, 7000);
    const std::vector<uint8_t> good = save(source);

    TovaAudio target;
    target.write_io8(0x84, 0x80);
    target.write_io8(0x63, 0xF0);
    target.write_io8(0x65, 0x80);
    target.tick(777);
    const std::vector<uint8_t> before = save(target);
    for (const Corruption& c : cases) {
        std::vector<uint8_t> bad = good;
        put(bad, c.offset, c.value, c.bytes);
        SnapshotReader reader(bad.data(), bad.size());
        const auto result = target.deserialize(reader);
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_NE(result.error().find("AUD0"), std::string::npos) << c.what;
        EXPECT_EQ(save(target), before) << c.what;
    }
    // Cut short anywhere, or with bytes trailing.
    for (size_t length : {size_t{0}, size_t{35}, size_t{500}, kRingCount + 3, kBaseBytes - 1, kBaseBytes + 2,
                          kSectionBytes - 1, kSectionBytes + 1}) {
        std::vector<uint8_t> bad = good;
        bad.resize(length);
        SnapshotReader reader(bad.data(), bad.size());
        EXPECT_FALSE(target.deserialize(reader).ok()) << length;
        EXPECT_EQ(save(target), before) << length;
    }
    SnapshotReader reader(good.data(), good.size());
    EXPECT_TRUE(target.deserialize(reader).ok());
    EXPECT_EQ(save(target), good);
}

} // namespace

namespace {

// One random guest action on the unit: a register write, a FIFO push, a timer overflow or time passing.
struct Action {
    uint8_t kind;
    uint32_t offset;
    uint32_t value;
};

void apply(TovaAudio& audio, const Action& a) {
    switch (a.kind) {
    case 0:
        audio.write_io8(a.offset, static_cast<uint8_t>(a.value));
        break;
    case 1:
        audio.write_io32(a.offset & 4 ? 0xA4 : 0xA0, a.value);
        break;
    case 2:
        audio.timer_overflow(static_cast<int>(a.value & 1));
        break;
    default:
        audio.tick(a.value % 3000);
        break;
    }
}

std::vector<Action> random_actions(std::mt19937& random, size_t count) {
    std::vector<Action> actions;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t kind = static_cast<uint8_t>(random() % 4);
        uint32_t offset = 0x60 + random() % 0x40;
        if (offset == 0x84 && random() % 4 != 0) offset = 0x85; // keep the unit mostly enabled
        actions.push_back({kind, offset, static_cast<uint32_t>(random())});
    }
    return actions;
}

TEST(AudioSnapshot, random_sessions_continue_identically_after_a_load) {
    std::mt19937 random(1234);
    for (int round = 0; round < 20; ++round) {
        TovaAudio audio;
        audio.write_io8(0x84, 0x80);
        for (const Action& a : random_actions(random, 300))
            apply(audio, a);
        const std::vector<uint8_t> section = save(audio);
        const std::vector<Action> after = random_actions(random, 300);
        for (const Action& a : after)
            apply(audio, a);
        TovaAudio restored;
        restored.write_io8(0x84, 0x80);
        restored.write_io8(0x81, 0xFF); // history that the load must overwrite
        restored.tick(777);
        SnapshotReader reader(section.data(), section.size());
        ASSERT_TRUE(restored.deserialize(reader).ok()) << round;
        for (const Action& a : after)
            apply(restored, a);
        ASSERT_EQ(save(restored), save(audio)) << round;
        ASSERT_EQ(drain(restored), drain(audio)) << round;
    }
}

TEST(AudioSnapshot, damaged_sections_never_break_the_unit) {
    std::mt19937 random(99);
    TovaAudio source;
    start_everything(source);
    Driver driver;
    driver.run(source, 9000);
    const std::vector<uint8_t> good = save(source);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bad = good;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) {
            // Most damage lands outside the ring, where every byte is a field.
            size_t offset = random() % bad.size();
            if (random() % 4 != 0) offset = random() % 300;
            if (random() % 3 == 0) offset = kBaseBytes + random() % (bad.size() - kBaseBytes);
            bad[offset] = static_cast<uint8_t>(random());
        }
        TovaAudio target;
        SnapshotReader reader(bad.data(), bad.size());
        if (!target.deserialize(reader).ok()) continue;
        Driver more;
        more.run(target, 20000); // an accepted section must run safely (checked under the sanitizers)
        drain(target);
    }
}

} // namespace
