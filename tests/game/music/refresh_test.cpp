// The refresh of sounding notes: steps from the key-to-frequency service against a model, volume
// and frequency flags, and the tone record's modulation.
#include "game/runtime_library/runtime_library.h"
#include "music_fixture.h"

namespace tovaquarn::test::music {
namespace {

constexpr uint32_t kMusicInfo = 0x030019D0;
constexpr uint32_t kDivisors = 0x081C0080; // entries from -64 to 64 around this address
constexpr uint32_t kRate = 13379;
constexpr uint32_t kFactor = 0x8013A92D;

// The stubbed firmware frequency: a function of every argument.
uint32_t frequency(uint32_t header, uint32_t key, uint32_t fraction) {
    return (header & 0xFFF) * 7 + key * 1009 + fraction;
}

class RefreshTest : public MusicTest {
  protected:
    void SetUp() override {
        MusicTest::SetUp();
        use_routines(runtime_library_routines());
        info_a = relocate(kModulationInfoWord, kMusicInfo, 32, "music info (modulation)");
        info_b = relocate(kPitchInfoWord, kMusicInfo, 32, "music info (pitch)");
        for (uint32_t info : {info_a, info_b}) {
            machine.poke16(info + 18, kRate);
            machine.poke32(info + 24, kFactor);
        }
        cart.word(kTremoloDivisorWord, kDivisors, "divisor table");
        for (int i = -64; i <= 64; ++i) cart.byte(kDivisors + i, static_cast<uint8_t>(i == 5 ? 0 : i == -3 ? 8 : 3));
        key_frequency = &stub(kKeyToFrequency, true, [] { reg(0) = frequency(reg(0), reg(1), reg(2)); });
        multiply = &stub(kUMulShift18, true, [] { reg(0) = uint32_t((uint64_t(reg(0)) * reg(1)) >> 18); });
        pitch = &stub(kTrackComputePitch);
        volume = &stub(kComputeChannelVolumePan);
        delay = &stub(kGetNoteDelay, true, [] { reg(0) = 0x8000 | reg(1) << 8 | reg(2); });
        machine.poke8(ch + kChPitchFraction, 0x9D);
    }
    void list(const std::vector<std::pair<uint8_t, uint8_t>>& notes) { // voice type, played key
        machine.poke32(ch + kChMixerHead, notes.empty() ? 0 : mixer(0));
        for (uint32_t i = 0; i < notes.size(); ++i) {
            machine.poke8(mixer(i) + kMxVoiceType, notes[i].first);
            machine.poke8(mixer(i) + kMxPlayedKey, notes[i].second);
            machine.poke32(mixer(i) + kMxSampleHeader, 0x081D0000 + 0x111 * (i + 1));
            machine.poke8(mixer(i) + kMxChangeFlags, 0x81);
            machine.poke32(mixer(i) + kMxStep, 0xC5C5C5C5);
            machine.poke32(mixer(i) + kMxNext, i + 1 == notes.size() ? 0 : mixer(i + 1));
        }
    }
    static uint32_t step_of(uint32_t f) { return f == kRate ? 0x4000 : uint32_t((uint64_t(f) * kFactor) >> 18); }
    static uint32_t key_of(int played, int offset) { return uint32_t(std::clamp(played + offset, 0, 127)); }

    uint32_t info_a = 0, info_b = 0;
    StubRecord *key_frequency, *multiply, *pitch, *volume, *delay;
};

TEST_F(RefreshTest, a_pitch_change_gives_every_note_its_own_step_and_the_frequency_flag) {
    list({{0x08, 60}, {0x00, 64}, {0x20, 120}});
    machine.poke8(ch + kChPitchOffset, uint8_t(10));
    set_args({ch});
    call_routine(kMixerUpdateFrequency);
    for (uint32_t i = 0; i < 3; ++i) {
        const int played[] = {60, 64, 120};
        const uint32_t f = frequency(0x081D0000 + 0x111 * (i + 1), key_of(played[i], 10), 0x9D);
        EXPECT_EQ(machine.peek32(mixer(i) + kMxStep), step_of(f)) << i;
        EXPECT_EQ(machine.peek8(mixer(i) + kMxChangeFlags), 0x85u);
    }
    EXPECT_EQ(key_frequency->calls[2].r[1], 127u);
    EXPECT_EQ(key_frequency->calls[0].lr, 0x08001B0Cu | 1);
}

TEST_F(RefreshTest, a_frequency_equal_to_the_mixing_rate_gives_exactly_one_to_one) {
    list({{0, 10}});
    machine.poke8(ch + kChPitchOffset, uint8_t(-20));
    machine.poke32(mixer(0) + kMxSampleHeader, 0x081D0000);
    const uint32_t f = frequency(0x081D0000, 0, 0x9D);
    for (uint32_t info : {info_a, info_b}) machine.poke16(info + 18, uint16_t(f));
    set_args({ch});
    call_routine(kMixerUpdateFrequency);
    EXPECT_EQ(machine.peek32(mixer(0) + kMxStep), 0x4000u);
    EXPECT_TRUE(multiply->calls.empty());
    EXPECT_EQ(key_frequency->calls[0].r[1], 0u);
    for (uint32_t info : {info_a, info_b}) machine.poke16(info + 18, uint16_t(f - 1));
    set_args({ch});
    call_routine(kMixerUpdateFrequency);
    EXPECT_EQ(machine.peek32(mixer(0) + kMxStep), uint32_t((uint64_t(f) * kFactor) >> 18));
}

TEST_F(RefreshTest, pitch_modulation_steps_the_list_from_the_channel_voice_only_for_a_plain_newest_note) {
    for (uint8_t newest : {0x00, 0x20, 0x08, 0x01}) {
        list({{newest, 50}, {0x00, 70}});
        machine.poke8(ch + kChModType, 0);
        machine.poke32(ch + kChVoiceData, 0x081E0ABC);
        machine.poke8(ch + kChPitchOffset, uint8_t(-2));
        pitch->calls.clear();
        set_args({ch, 0x40});
        call_routine(kMixerApplyModulation);
        EXPECT_EQ(pitch->calls.size(), 1u);
        const bool stepped = newest == 0 || newest == 0x20;
        for (uint32_t i = 0; i < 2; ++i) {
            const uint32_t f = frequency(0x081E0ABC, i == 0 ? 48 : 68, 0x9D);
            EXPECT_EQ(machine.peek32(mixer(i) + kMxStep), stepped ? step_of(f) : 0xC5C5C5C5u) << int(newest);
            EXPECT_EQ(machine.peek8(mixer(i) + kMxChangeFlags), 0x81u);
        }
    }
}

TEST_F(RefreshTest, volume_and_pan_modulation_flag_the_list_and_other_types_do_nothing) {
    for (uint8_t type : {1, 2, 3, 0xFF}) {
        list({{0, 50}, {0, 70}});
        machine.poke8(ch + kChModType, type);
        volume->calls.clear();
        set_args({ch, 0x40});
        call_routine(kMixerApplyModulation);
        const bool applies = type == 1 || type == 2;
        EXPECT_EQ(volume->calls.size(), applies ? 1u : 0u);
        for (uint32_t i = 0; i < 2; ++i)
            EXPECT_EQ(machine.peek8(mixer(i) + kMxChangeFlags), applies ? 0x91u : 0x81u);
    }
    EXPECT_TRUE(pitch->calls.empty());
    list({{0, 1}, {0, 2}, {0, 3}});
    set_args({ch});
    call_routine(kMixerMarkVolumeChanged);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(machine.peek8(mixer(i) + kMxChangeFlags), 0x91u);
}

TEST_F(RefreshTest, tone_volume_modulation_divides_and_writes_an_unclamped_envelope_byte) {
    const struct {
        int8_t volume;
        int8_t value;
        int16_t t;
        uint8_t expected;
    } cases[] = {{12, -40, -3, 0x70}, {12, -40, 5, 0xC0}, {15, 3, 10, 0x00}, {0, -3, 20, 0xF0}, {7, 127, 64, 0x10}};
    machine.poke32(ch + kChToneRecord, tone(1));
    machine.poke8(ch + kChModType, 1);
    for (const auto& c : cases) {
        machine.poke8(tone(1) + kPsVolume, uint8_t(c.volume));
        machine.poke8(ch + kChModValue, uint8_t(c.value));
        machine.poke8(tone(1) + kPsChangeFlags, 0x81);
        set_args({ch, 0xFFFF0000u | uint16_t(c.t)});
        call_routine(kPsgApplyModulation);
        EXPECT_EQ(machine.peek8(tone(1) + kPsEnvelopeRegister), c.expected) << int(c.t);
        EXPECT_EQ(machine.peek8(tone(1) + kPsChangeFlags), 0xA1u);
    }
}

TEST_F(RefreshTest, tone_pitch_and_pan_modulation_and_the_frequency_refresh) {
    machine.poke32(ch + kChToneRecord, tone(2));
    machine.poke8(tone(2) + kPsPlayedKey, 120);
    machine.poke8(ch + kChPitchOffset, 30);
    machine.poke8(ch + kChModType, 0);
    machine.poke8(tone(2) + kPsChangeFlags, 0x81);
    set_args({ch, 7});
    call_routine(kPsgApplyModulation);
    EXPECT_EQ(pitch->calls.size(), 1u);
    EXPECT_EQ(delay->calls.back().r[0], ch);
    EXPECT_EQ(machine.peek16(tone(2) + kPsFrequency), 0x8000u | 127u << 8 | 0x9D);
    EXPECT_EQ(machine.peek8(tone(2) + kPsChangeFlags), 0x85u);
    machine.poke8(ch + kChModType, 2);
    machine.poke8(tone(2) + kPsChangeFlags, 0x81);
    set_args({ch, 7});
    call_routine(kPsgApplyModulation);
    EXPECT_EQ(machine.peek8(tone(2) + kPsChangeFlags), 0x91u);
    machine.poke8(ch + kChModType, 4);
    machine.poke8(tone(2) + kPsChangeFlags, 0x81);
    set_args({ch, 7});
    call_routine(kPsgApplyModulation);
    EXPECT_EQ(machine.peek8(tone(2) + kPsChangeFlags), 0x81u);

    machine.poke8(tone(2) + kPsPlayedKey, 3);
    machine.poke8(ch + kChPitchOffset, uint8_t(-5));
    set_args({ch});
    call_routine(kPsgUpdateFrequency);
    EXPECT_EQ(machine.peek16(tone(2) + kPsFrequency), 0x8000u | 0x9D);
    EXPECT_EQ(machine.peek8(tone(2) + kPsChangeFlags), 0x85u);
    EXPECT_EQ(delay->calls.back().lr, 0x08001B84u | 1);
    machine.poke8(tone(2) + kPsChangeFlags, 0x81);
    set_args({ch});
    call_routine(kPsgMarkVolumeChanged);
    EXPECT_EQ(machine.peek8(tone(2) + kPsChangeFlags), 0x91u);
}

} // namespace
} // namespace tovaquarn::test::music
