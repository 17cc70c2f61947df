// The voice command over every kind of voice entry.
#include "music_fixture.h"

namespace tovaquarn::test::music {
namespace {

inline constexpr uint32_t kVoiceTable = 0x08140000;

class VoiceTest : public MusicTest {
  protected:
    void SetUp() override {
        MusicTest::SetUp();
        machine.poke32(kPlayer + kPlVoiceTable, kVoiceTable);
    }
    // Places voice entry `n` and selects it.
    void voice(uint8_t n, uint8_t type, uint8_t byte3, uint32_t word4, uint32_t word8) {
        cart.blob(kVoiceTable + 12 * n, std::vector<uint8_t>{type, 0x3C, 0xB2, byte3});
        cart.word(kVoiceTable + 12 * n + 4, word4);
        cart.word(kVoiceTable + 12 * n + 8, word8);
        sequence({n, 0x81});
    }
};

struct VoiceCase {
    uint8_t type;
    uint8_t byte3;
    uint32_t word4;
    uint32_t word8;
    uint8_t flags_after;   // from flags 0xC5
    int sweep;             // -1: unchanged
    int64_t data;          // -1: unchanged
    bool envelope;
    bool wave;
};

TEST_F(VoiceTest, plain_voices_take_their_data_by_generator_kind) {
    const VoiceCase cases[] = {
        {0x00, 0x17, 0x0815A5A4, 0xF1E2D3C4, 0x05, -1, 0x0815A5A4, true, false},
        {0x28, 0x17, 0x0815A5A4, 0xF1E2D3C4, 0x05, -1, 0x0815A5A4, true, false},
        {0x01, 0x17, 0x80000003, 0xF1E2D3C4, 0x05, 0x17, 0xC0, true, false},
        {0x02, 0x80, 0x80000002, 0xF1E2D3C4, 0x05, 8, 0x80, true, false},
        {0x09, 0x05, 0x80000001, 0xF1E2D3C4, 0x05, 8, 0x40, true, false},
        {0x02, 0x00, 0x80000000, 0xF1E2D3C4, 0x05, 8, 0x00, true, false},
        {0x02, 0xF0, 0x80000000, 0xF1E2D3C4, 0x05, 8, 0x00, true, false},
        {0x03, 0x17, 0x0816B0B0, 0xF1E2D3C4, 0x05, -1, -1, true, true},
        {0x04, 0x17, 0x800000FF, 0xF1E2D3C4, 0x05, -1, 0xF8, true, false},
        {0x0D, 0x17, 0x80000011, 0xF1E2D3C4, 0x05, -1, -1, true, false},
        {0x3F, 0x17, 0x80000011, 0xF1E2D3C4, 0x05, -1, -1, true, false},
    };
    StubRecord& wave = stub(kPsgLoadWaveRam);
    for (const VoiceCase& c : cases) {
        wave.calls.clear();
        seed_pattern(kChannels, kChannelSize);
        machine.poke8(ch + kChFlags, 0xC5);
        voice(0x93, c.type, c.byte3, c.word4, c.word8);
        player_command(kCommandVoice);
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " byte3 " << int(c.byte3));
        EXPECT_EQ(machine.peek8(ch + kChVoiceType), c.type);
        EXPECT_EQ(machine.peek8(ch + kChFlags), c.flags_after);
        EXPECT_EQ(machine.peek8(ch + kChVoiceByte2), 0xB2u);
        EXPECT_EQ(machine.peek8(ch + kChSweep), c.sweep < 0 ? kSeedPattern : uint32_t(c.sweep));
        EXPECT_EQ(machine.peek32(ch + kChVoiceData), c.data < 0 ? 0xC5C5C5C5u : uint32_t(c.data));
        EXPECT_EQ(machine.peek32(ch + kChEnvelope), c.word8);
        EXPECT_EQ(machine.peek32(ch + kChSubVoices), 0xC5C5C5C5u);
        EXPECT_EQ(pointer(), kSequence + 1);
        ASSERT_EQ(wave.calls.size(), c.wave ? 1u : 0u);
        if (c.wave) {
            EXPECT_EQ(wave.calls[0].r[0], c.word4);
            EXPECT_EQ(wave.calls[0].lr, 0x08002080u | 1);
        }
    }
}

TEST_F(VoiceTest, drum_kit_and_key_split_bits_are_only_ored_in_until_a_plain_voice_clears_them) {
    machine.poke8(ch + kChFlags, 0x01);
    voice(2, 0x40, 0, 0x08170000, 0x08171000);
    player_command(kCommandVoice);
    EXPECT_EQ(machine.peek8(ch + kChFlags), 0x41u);
    EXPECT_EQ(machine.peek32(ch + kChSubVoices), 0x08170000u);
    EXPECT_EQ(machine.peek32(ch + kChKeySplit), 0x08171000u);
    EXPECT_EQ(machine.peek32(ch + kChEnvelope), 0xC5C5C5C5u);
    voice(5, 0x80, 0, 0x08172000, 0x89ABCDEF);
    player_command(kCommandVoice);
    EXPECT_EQ(machine.peek8(ch + kChFlags), 0xC1u);
    EXPECT_EQ(machine.peek32(ch + kChSubVoices), 0x08172000u);
    EXPECT_EQ(machine.peek32(ch + kChKeySplit), 0x08171000u);
    EXPECT_EQ(machine.peek8(ch + kChVoiceType), 0x80u);
    voice(255, 0x00, 0, 0x08173000, 0x01020304);
    player_command(kCommandVoice);
    EXPECT_EQ(machine.peek8(ch + kChFlags), 0x01u);
    EXPECT_EQ(pointer(), kSequence + 1);
}

TEST_F(VoiceTest, other_types_above_63_store_only_the_type) {
    for (uint8_t type : {0x41, 0x7F, 0x81, 0xFF}) {
        seed_pattern(kChannels, kChannelSize);
        machine.poke8(ch + kChFlags, 0xC5);
        voice(7, type, 0x17, 0x80000003, 0xF1E2D3C4);
        player_command(kCommandVoice);
        EXPECT_EQ(machine.peek8(ch + kChVoiceType), type);
        EXPECT_EQ(machine.peek8(ch + kChFlags), 0xC5u);
        EXPECT_EQ(machine.peek32(ch + kChEnvelope), 0xC5C5C5C5u);
        EXPECT_EQ(machine.peek32(ch + kChSubVoices), 0xC5C5C5C5u);
        EXPECT_EQ(machine.peek8(ch + kChVoiceByte2), kSeedPattern);
        EXPECT_EQ(pointer(), kSequence + 1);
    }
}

} // namespace
} // namespace tovaquarn::test::music
