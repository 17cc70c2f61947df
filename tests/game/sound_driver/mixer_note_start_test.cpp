// The mixer-channel note start and its (a x b) >> 18 scaling step.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/common/guest_routine.h"
#include "game/sound_driver/sound_driver.h"
#include "support/game_harness.h"

namespace tovaquarn::test::sound_driver {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::sound_driver;

inline constexpr uint32_t kMixerA = 0x03001A48, kMixerB = 0x03001A7C;
inline constexpr uint32_t kSeq = 0x03003E60;
inline constexpr uint32_t kWaveHeader = 0x08171230;

class MixerNoteStartTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(sound_driver_routines());
        seed_pattern(kMixerA, 104);
        seed_pattern(kSeq, 80);
        seed_pattern(kMusicInfoAddress, 64);
        unlink = &stub(kMixerChannelUnlink);
        frequency = &stub(kKeyToFrequency, true, [this] { reg(0) = key_frequency; });
        machine.poke16(kMusicInfoAddress + kMiMixingRate, 0xA2F4);
        machine.poke32(kMusicInfoAddress + kMiStepMultiplier, 0x8A3B1C07);
        machine.poke8(kSeq + kNsFlags, 0x01);
        machine.poke8(kSeq + kNsKey, 60);
        machine.poke8(kSeq + kNsPan, 0x51);
        machine.poke32(kSeq + 12, 0x9D8C7B6A);
        machine.poke8(kSeq + 23, 0);
        machine.poke8(kSeq + 24, 0xB7);
        machine.poke8(kSeq + kNsVoiceType, 0x08);
        machine.poke8(kSeq + kNsDrumKey, 0x2A);
        machine.poke32(kSeq + kNsVoiceData, kWaveHeader);
        machine.poke32(kSeq + kNsEnvelope, 0xF1E2D3C4);
        machine.poke32(kSeq + 72, 0);
    }
    void start(uint32_t mixer, uint8_t priority) {
        set_args({mixer, kSeq, priority});
        call_routine(kMixerChannelStartNote);
    }
    StubRecord* unlink = nullptr;
    StubRecord* frequency = nullptr;
    uint32_t key_frequency = 0x00123456;
};

TEST_F(MixerNoteStartTest, the_note_fills_the_mixer_channel_and_heads_the_owner_list) {
    machine.poke8(kMixerA + 19, 0x81);
    start(kMixerA, 0xE3);
    ASSERT_EQ(unlink->calls.size(), 1u);
    EXPECT_EQ(unlink->calls[0].r[0], kMixerA);
    EXPECT_EQ(unlink->calls[0].lr, 0x080049B1u);
    EXPECT_EQ(machine.peek32(kMixerA), 1u | 0x08 << 8 | 0xE3 << 16 | 0x51u << 24);
    EXPECT_EQ(machine.peek8(kMixerA + 6), 60u);
    EXPECT_EQ(machine.peek8(kMixerA + 7), 60u);
    EXPECT_EQ(machine.peek32(kMixerA + 8), 0xF1E2D3C4u);
    EXPECT_EQ(machine.peek32(kMixerA + 12), 0x9D8C7B6Au);
    EXPECT_EQ(machine.peek8(kMixerA + 19), 0x83u);
    EXPECT_EQ(machine.peek32(kMixerA + 20), kWaveHeader + 12);
    EXPECT_EQ(machine.peek32(kMixerA + kMixerWave), kWaveHeader);
    EXPECT_EQ(machine.peek32(kMixerA + kMixerSamples), kWaveHeader + 16);
    EXPECT_EQ(machine.peek32(kMixerA + kMixerOwner), kSeq);
    EXPECT_EQ(machine.peek32(kMixerA + kMixerPrevious), 0u);
    EXPECT_EQ(machine.peek32(kMixerA + kMixerNext), 0u);
    EXPECT_EQ(machine.peek32(kSeq + 72), kMixerA);
    EXPECT_EQ(machine.peek32(kMixerA + kMixerPosition), 0xC5C5C5C5u) << "left for the mixing step";
    ASSERT_EQ(frequency->calls.size(), 1u);
    EXPECT_EQ(frequency->calls[0].r[0], kWaveHeader);
    EXPECT_EQ(frequency->calls[0].r[1], 60u);
    EXPECT_EQ(frequency->calls[0].r[2], 0xB7u);
    EXPECT_EQ(machine.peek32(kMixerA + kMixerStep),
              static_cast<uint32_t>((uint64_t{0x00123456} * 0x8A3B1C07) >> 18));
    // A second note of the same channel on mixer B heads the list before A.
    start(kMixerB, 0x10);
    EXPECT_EQ(machine.peek32(kSeq + 72), kMixerB);
    EXPECT_EQ(machine.peek32(kMixerB + kMixerNext), kMixerA);
    EXPECT_EQ(machine.peek32(kMixerA + kMixerPrevious), kMixerB);
    EXPECT_EQ(machine.peek32(kMixerB + kMixerPrevious), 0u);
}

TEST_F(MixerNoteStartTest, the_key_is_limited_and_drum_kits_use_their_base_key) {
    struct Case {
        uint8_t flags, key, drum, offset;
        uint32_t pitch_key, frequency_key;
    };
    for (Case c : {Case{0x01, 60, 0, 0xBA /* -70 */, 60, 0}, Case{0x40, 120, 0, 12, 120, 127},
                   Case{0x80, 60, 0x2A, 0xFE, 0x2A, 0x28}, Case{0xC0, 61, 0x2A, 0, 61, 61}}) {
        frequency->calls.clear();
        machine.poke8(kSeq + kNsFlags, c.flags);
        machine.poke8(kSeq + kNsKey, c.key);
        machine.poke8(kSeq + kNsDrumKey, c.drum);
        machine.poke8(kSeq + 23, c.offset);
        start(kMixerA, 1);
        EXPECT_EQ(machine.peek8(kMixerA + 6), c.key);
        EXPECT_EQ(machine.peek8(kMixerA + 7), c.pitch_key);
        ASSERT_EQ(frequency->calls.size(), 1u);
        EXPECT_EQ(frequency->calls[0].r[1], c.frequency_key) << int(c.flags) << " " << int(c.key);
    }
}

TEST_F(MixerNoteStartTest, a_frequency_equal_to_the_mixing_rate_steps_one_sample) {
    key_frequency = 0xA2F4;
    start(kMixerA, 1);
    EXPECT_EQ(machine.peek32(kMixerA + kMixerStep), 0x4000u);
    key_frequency = 0x1A2F4;  // equal only in the low half: scaled
    start(kMixerA, 1);
    EXPECT_EQ(machine.peek32(kMixerA + kMixerStep), static_cast<uint32_t>((uint64_t{0x1A2F4} * 0x8A3B1C07) >> 18));
}

TEST_F(MixerNoteStartTest, the_scaling_step_keeps_bits_18_to_49) {
    struct Case {
        uint32_t a, b, r;
    };
    for (uint32_t entry : {kUMulShift18, kUMulShift18Body}) {
        for (Case c : {Case{0x10000, 0x10000, 0x4000}, Case{0x40000, 5, 5}, Case{0x3FFFF, 1, 0},
                       Case{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF8000}}) {
            set_args({c.a, c.b});
            EXPECT_EQ(call_routine(entry, entry == kUMulShift18).r(0), c.r) << c.a << " " << c.b;
        }
    }
}

}  // namespace
}  // namespace tovaquarn::test::sound_driver
