// A note's voice resolution, pitch offset and volumes on synthetic channels and voice tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/sound_driver/sound_driver.h"
#include "support/game_harness.h"

namespace tovaquarn::test::sound_driver {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::sound_driver;

inline constexpr uint32_t kChannel = 0x03003E60;
inline constexpr uint32_t kSubVoices = 0x08160004;
inline constexpr uint32_t kSplit = 0x08160F01;

class NoteSetupTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(sound_driver_routines());
        seed_pattern(kChannel, 80);
    }
    void zero_pitch_fields() {
        for (uint32_t off = 16; off < 32; ++off) machine.poke8(kChannel + off, 0);
    }
    int32_t pitch() {
        set_args({kChannel});
        call_routine(kTrackComputePitch);
        return static_cast<int8_t>(machine.peek8(kChannel + kNsKeyOffset)) * 256 + machine.peek8(kChannel + kNsFinePitch);
    }
};

TEST_F(NoteSetupTest, the_pitch_offset_combines_bend_shifts_tune_and_modulation) {
    struct Case {
        std::vector<std::pair<uint32_t, uint8_t>> fields;
        int32_t p;
    };
    const Case cases[] = {
        {{{25, 63}, {26, 2}}, 512},
        {{{25, 0xC0}, {26, 2}}, -512},
        {{{25, 1}, {26, 2}}, 16},
        {{{25, 0xFF}, {26, 2}}, -8},
        {{{30, 0xFF}}, -16},
        {{{30, 63}}, 1008},
        {{{30, 0xC0}}, -1024},
        {{{29, 0xFF}}, -244},  // the top bits of the player key shift enter the tune term
        {{{28, 12}}, 12 * 256},
        {{{31, 128}}, 128},
        {{{16, 1}, {17, 1}, {18, 0}, {19, 10}}, 480},
        {{{16, 1}, {17, 0}, {18, 0}, {19, 10}}, 0},
        {{{16, 1}, {17, 1}, {18, 1}, {19, 10}}, 0},
        {{{16, 0}, {17, 1}, {18, 0}, {19, 10}}, 0},
    };
    for (const Case& c : cases) {
        zero_pitch_fields();
        for (auto [off, value] : c.fields) machine.poke8(kChannel + off, value);
        EXPECT_EQ(pitch(), c.p) << c.fields[0].first << "=" << int(c.fields[0].second);
    }
}

TEST_F(NoteSetupTest, the_volumes_follow_volume_fade_pan_and_modulation) {
    struct Case {
        uint8_t volume, fade, pan, offset, type, value;
        uint32_t right, left;
    };
    for (Case c : {Case{127, 64, 64, 0, 0, 0, 127, 127}, Case{127, 64, 0, 0, 0, 0, 0, 254},
                   Case{127, 64, 127, 0, 0, 0, 252, 1}, Case{127, 64, 0, 0xF6, 0, 0, 0, 254},
                   Case{127, 64, 64, 0, 1, 0, 127, 127}, Case{127, 64, 64, 0, 1, 0xC0, 1, 1},
                   Case{127, 64, 64, 0, 2, 0xC0, 0, 254}, Case{127, 64, 64, 0, 2, 64, 252, 1},
                   Case{127, 64, 64, 0, 3, 0xC0, 127, 127}, Case{0, 64, 64, 0, 0, 0, 0, 0}}) {
        machine.poke8(kChannel + 4, c.volume);
        machine.poke8(kChannel + 5, c.fade);
        machine.poke8(kChannel + 6, c.pan);
        machine.poke8(kChannel + 7, c.offset);
        machine.poke8(kChannel + 18, c.type);
        machine.poke8(kChannel + 19, c.value);
        set_args({kChannel});
        call_routine(kComputeChannelVolumePan);
        EXPECT_EQ(machine.peek8(kChannel + 8), c.right) << int(c.pan) << " " << int(c.type) << " " << int(c.value);
        EXPECT_EQ(machine.peek8(kChannel + 9), c.left);
    }
}

TEST_F(NoteSetupTest, drum_kits_and_key_splits_resolve_the_voice_of_the_key) {
    StubRecord& wave = stub(kPsgLoadWaveRam);
    struct Case {
        uint8_t flags, key, split, type, byte3;
        uint32_t data;
        uint8_t pan_before, pan_after, sweep, data_byte;
    };
    for (Case c : {Case{0x80, 3, 0, 0x00, 0, 0x08170000, 40, 64, 0xC5, 0},
                   Case{0x81, 5, 0, 0x01, 200, 3, 40, 72, 8, 0xC0},
                   Case{0x8F, 5, 0, 0x02, 20, 1, 40, 40, 0x14, 0x40},
                   Case{0x40, 7, 9, 0x02, 0x15, 2, 40, 40, 0x15, 0x80},
                   Case{0xC0, 7, 2, 0x01, 0x85, 2, 40, 40, 8, 0x80},
                   Case{0x40, 7, 4, 0x04, 0x05, 0x1F, 40, 40, 0xC5, 0xF8},
                   Case{0x40, 7, 6, 0x03, 0x00, 0x08172000, 40, 40, 0xC5, 0xC5},
                   Case{0x40, 7, 1, 0x06, 0x00, 0x1F, 40, 40, 0xC5, 0xC5}}) {
        wave.calls.clear();
        seed_pattern(kChannel + 52, 16);
        machine.poke8(kChannel + kNsFlags, c.flags);
        machine.poke8(kChannel + kNsKey, c.key);
        machine.poke8(kChannel + kNsPan, c.pan_before);
        machine.poke32(kChannel + kNsSubVoices, kSubVoices);
        machine.poke32(kChannel + kNsKeySplit, kSplit);
        cart.byte(kSplit + c.key, c.split);
        const uint32_t index = (c.flags & 0xF0) == 0x80 ? c.key : c.split;
        const uint32_t e = kSubVoices + 12 * index;
        cart.word(e, c.type | 0x3Cu << 8 | 0xA7u << 16 | static_cast<uint32_t>(c.byte3) << 24);
        cart.word(e + 4, c.data);
        cart.word(e + 8, 0x11E2D3F4 + index);
        set_args({kChannel});
        call_routine(kTrackLoadNoteVoice);
        EXPECT_EQ(machine.peek8(kChannel + kNsVoiceType), c.type) << int(c.flags) << " " << int(c.type);
        EXPECT_EQ(machine.peek8(kChannel + kNsVoiceByte2), 0xA7u);
        EXPECT_EQ(machine.peek8(kChannel + kNsDrumKey), (c.flags & 0xF0) == 0x80 ? 0x3Cu : 0xC5u);
        EXPECT_EQ(machine.peek8(kChannel + kNsPan), c.pan_after);
        EXPECT_EQ(machine.peek8(kChannel + kNsSweep), c.sweep);
        if ((c.type & 7) == 0) {
            EXPECT_EQ(machine.peek32(kChannel + kNsVoiceData), c.data);
        } else {
            EXPECT_EQ(machine.peek8(kChannel + kNsVoiceData), c.data_byte);
            EXPECT_EQ(machine.peek8(kChannel + kNsVoiceData + 1), 0xC5u);
        }
        EXPECT_EQ(machine.peek32(kChannel + kNsEnvelope), 0x11E2D3F4 + index);
        ASSERT_EQ(wave.calls.size(), (c.type & 7) == 3 ? 1u : 0u);
        if (!wave.calls.empty()) {
            EXPECT_EQ(wave.calls[0].r[0], c.data);
            EXPECT_EQ(wave.calls[0].lr, 0x080048A5u);
        }
    }
}

}  // namespace
}  // namespace tovaquarn::test::sound_driver
