// The main road of the music engine run together: a song's channel read tick by tick through its
// pattern calls, repeat and commands, starting tone notes that take their channel, count their
// length down and are released, until the song ends; and a sampled note's life in the mixing step
// from its start to its release and the unlink from its channel. Routines of other subsystems are
// stubbed.
#include "game/runtime_library/runtime_library.h"
#include "music_fixture.h"

namespace tovaquarn::test::music {
namespace {

constexpr uint32_t kInfo = 0x030019D0;
constexpr uint32_t kToneTable = 0x08190400;
constexpr uint32_t kNoiseTable = 0x08190600;
constexpr uint32_t kWaitTable = 0x08190001;
constexpr uint32_t kNoteLengthTable = 0x08190101;
constexpr uint32_t kCommandTable = 0x08190200;
constexpr uint32_t kVoiceTable = 0x081A0000;
constexpr uint32_t kPattern = 0x081B0003;

class MainRoadTest : public MusicTest {
  protected:
    void SetUp() override {
        MusicTest::SetUp();
        use_routines(runtime_library_routines());
        cart.word(kTrackMusicInfoWord, kInfo);
        for (uint32_t i = 0; i < 49; ++i) {
            cart.byte(kWaitTable + i, uint8_t(i)); // wait byte 0x80 + n waits n ticks
            cart.byte(kNoteLengthTable + i, uint8_t(i + 1));
        }
        cart.word(kWaitTableWord, kWaitTable);
        cart.word(kNoteLengthTableWord, kNoteLengthTable);
        cart.word(kCommandTableWord, kCommandTable);
        for (uint32_t i = 0; i < 30; ++i) cart.word(kCommandTable + 4 * i, kEmptyCommand | 1);
        cart.word(kCommandTable + 4 * (0xB3 - 0xB1), kTrackCallPattern | 1);
        cart.word(kCommandTable + 4 * (0xB4 - 0xB1), kCommandPatternEnd | 1);
        cart.word(kCommandTable + 4 * (0xB5 - 0xB1), kCommandRepeat | 1);
        cart.word(kCommandTable + 4 * (0xBA - 0xB1), kCommandPriority | 1);
        cart.word(kCommandTable + 4 * (0xBE - 0xB1), kCommandVolume | 1);
        cart.word(kPsgBaseWord, kTones - kToneSize);
        cart.word(kPsgBaseFadingWord, kTones - kToneSize);
        cart.word(kToneTableWord, kToneTable);
        cart.word(kNoiseTableWord, kNoiseTable);
        for (uint32_t k = 0; k < 129; ++k) cart.half(kToneTable + 2 * k, uint16_t(0x0400 + 8 * k));
        // Voice 1: square channel 2, envelope 0x04030201.
        cart.blob(kVoiceTable + 12, std::vector<uint8_t>{0x02, 0x3C, 0x00, 0x00});
        cart.word(kVoiceTable + 12 + 4, 2);
        cart.word(kVoiceTable + 12 + 8, 0x04030201);

        machine.poke8(kInfo + 11, 0);
        machine.poke8(kPlayer + kPlStatus, 0x02);
        machine.poke8(kPlayer + kPlChannelCount, 1);
        machine.poke8(kPlayer + kPlEndedCount, 0);
        machine.poke8(kPlayer + kPlSongPriority, 0x10);
        machine.poke32(kPlayer + kPlChannelArray, kChannels);
        machine.poke32(kPlayer + kPlVoiceTable, kVoiceTable);
        machine.poke8(kPlayer + kPlLock, 0);
        machine.poke8(kPlayer + kPlFlags, 0);
        machine.poke8(kPlayer + kPlEndAction, 0);
        for (uint32_t i = 0; i < kChannelSize; i += 4) machine.poke32(ch + i, 0);
        machine.poke8(ch + kChFlags, 1);
        for (uint32_t i = 0; i < 4; ++i) {
            machine.poke8(tone(i) + kPsStatus, 0);
            machine.poke32(tone(i) + kPsOwner, 0);
        }
        stub(kTrackTempoStep, true, [] { reg(0) = 1; });
        for (uint32_t e : {kTrackComputePitch, kComputeChannelVolumePan, kPlayMusic, kResumeOtherMusicTrack,
                           kPsgLoadWaveRam})
            stub(e);
        stop = &stub(kStopTrackUnlocked, true, [] { machine_status_stopped(); });
    }
    static void machine_status_stopped() { store8(kPlayer + kPlStatus, 1); }
    StubRecord* stop;
};

TEST_F(MainRoadTest, a_song_plays_its_pattern_twice_with_released_tone_notes_and_ends) {
    // Pattern: note (length 2) on key 60, wait 3, pattern end. Main: voice 1, volume, call the
    // pattern, repeat it once through a repeat of count 1, end.
    cart.blob(kPattern, std::vector<uint8_t>{0xD0, 60, 100, 0x83, 0xB4});
    const uint32_t main = kSequence;
    cart.blob(main, std::vector<uint8_t>{0xBD, 1, 0xBE, 0x70, 0xB3, 0x03, 0x00, 0x1B, 0x08,
                                         0xB5, 1, 0x03, 0x00, 0x1B, 0x08, 0xB1});
    machine.poke32(ch + kChReadPointer, main);
    std::vector<uint32_t> tone_status;
    uint32_t frames = 0;
    while (machine.peek8(kPlayer + kPlStatus) == 0x02 && frames < 40) {
        set_args({kPlayer});
        call_routine(kUpdateTrack);
        tone_status.push_back(machine.peek8(tone(1) + kPsStatus));
        ++frames;
    }
    // Ticks: 1 reads voice, volume, call, note (length 2) and waits 3; the note is released at the
    // start of tick 3, the pattern ends at tick 4 and the repeat calls it again; released at tick 6;
    // tick 7 ends the pattern, which returns past the repeat (its call kept that position), and the
    // end of channel stops the tone note.
    EXPECT_EQ(frames, 7u);
    EXPECT_EQ(tone_status, (std::vector<uint32_t>{1, 1, 5, 1, 1, 5, 10}));
    EXPECT_EQ(stop->calls.size(), 1u);
    EXPECT_EQ(machine.peek8(kPlayer + kPlStatus), 0u);
    EXPECT_EQ(machine.peek8(ch + kChFlags), 0u);
    EXPECT_EQ(machine.peek8(ch + kChVolume), 0x70u);
    EXPECT_EQ(machine.peek16(tone(1) + kPsFrequency), 0x0400u + 8 * 60);
    EXPECT_EQ(machine.peek8(tone(1) + kPsPriority), 0x10u);
    EXPECT_EQ(machine.peek32(ch + kChReturnSlot0), 0u);
    EXPECT_EQ(machine.peek8(ch + kChRepeatCounter), 1u) << "the repeat was met once: its count stays loaded";
}

TEST_F(MainRoadTest, a_sampled_note_is_chosen_mixed_released_and_unlinked) {
    const uint32_t mixers0 = kMixers;
    cart.word(kAllocInfoWord, kInfo);
    cart.word(kAllocInfoWord2, kInfo);
    cart.word(kAllocFirstInfoWord, kInfo);
    cart.word(kAllocFirstOffsetWord, mixers0 - kInfo);
    cart.word(kAllocFirstMixerWord, mixers0);
    cart.word(kAllocStatusOffsetWord, mixers0 - kInfo);
    cart.word(kAllocPriorityOffsetWord, mixers0 - kInfo + 2);
    cart.word(kAllocOwnerOffsetWord, mixers0 - kInfo + 40);
    machine.poke8(kInfo + 5, 1);
    machine.poke8(mixers0 + kMxStatus, 0);
    // The mixer-channel note start of the sound driver, as far as this road needs it: link and start.
    stub(kMixerChannelStartNote, true, [] {
        const uint32_t m = reg(0), c = reg(1);
        store8(m + kMxStatus, 1);
        store8(m + kMxChangeFlags, 0x02);
        store32(m + kMxOwner, c);
        store32(m + kMxPrevious, 0);
        store32(m + kMxNext, 0);
        store32(c + kChMixerHead, m);
        store8(m + kMxNoteLength, 2);
        store32(m + kMxAttack, 0x80FF00FF); // attack 255, decay 0, sustain 255, release 0x80
        store8(m + kMxEchoVolume, 0);
        store8(m + kMxVelocity, 127);
        store8(m + kMxVoiceType, 0);
    });
    stub(kMusicCallViaR3, true, [] {});
    stub(kMusicCallViaR4, true, [] {});
    cart.word(kMixInfoWord, kInfo);
    cart.word(kMixInfoWord2, kInfo);
    cart.word(kMixLineCounterWord, 0x03000F00);
    cart.word(kMixLineCounterWord2, 0x03000F00);
    cart.word(kMixRingWord, 0x02030000);
    cart.word(kMixRingWord2, 0x02030000);
    cart.word(kMixRingToAccWord, kInfo + 36 - 0x02030000);
    cart.word(kMixRingToAccWord2, kInfo + 36 - 0x02030000);
    cart.word(kMixSeedPointerWord, 0x03000F10);
    cart.word(kMixRingToInfoWord, kInfo - 0x02030000);
    cart.word(kMixChannelsWord, mixers0);
    cart.word(kMixChannelsToInfoWord, kInfo - mixers0);
    cart.word(kMixChannelPointerWord, 0x03000F14);
    cart.word(kMixOutputPointerWord, 0x03000F18);
    cart.word(kMixEnvelopeTableWord, 0x08001074);
    const uint32_t targets[7] = {kEnvelopeAttack, kEnvelopeDecay, 0x080010F8, kEnvelopeReleaseStart,
                                 kEnvelopeRelease, 0x080010F8, kEnvelopeEcho};
    for (uint32_t i = 0; i < 7; ++i) cart.word(0x08001074 + 4 * i, targets[i] | 1);
    for (uint32_t a : {0x03000F10u, 0x03000F14u, 0x03000F18u}) machine.poke32(a, 0x03007001);
    machine.poke8(kInfo + 9, 0);
    machine.poke8(kInfo + 6, 15);
    machine.poke8(kInfo + 12, 10);
    machine.poke8(kInfo + 14, 90);
    machine.poke8(kInfo + 16, 40);
    machine.poke8(kInfo + 17, 50);
    machine.poke8(ch + kChRightVolume, 0x40);
    machine.poke8(ch + kChLeftVolume, 0x20);

    set_args({kPlayer, ch});
    call_routine(kMixerChannelAllocate);
    ASSERT_EQ(machine.peek32(ch + kChMixerHead), mixers0);
    std::vector<uint32_t> states;
    for (int frame = 0; frame < 12 && machine.peek8(mixers0 + kMxStatus) != 0; ++frame) {
        set_args({ch});
        call_routine(kMixerGateCountdown);
        set_args({});
        call_routine(kUpdateMusic);
        states.push_back(machine.peek8(mixers0 + kMxStatus));
    }
    // Full level from the first frame, released by its length in the second, then halved each frame
    // (127, 63, 31, 15, 7, 3, 1) down to 0.
    EXPECT_EQ(states, (std::vector<uint32_t>{4, 6, 6, 6, 6, 6, 6, 6, 0}));
    EXPECT_EQ(machine.peek32(mixers0 + kMxOwner), 0u);
    EXPECT_EQ(machine.peek32(ch + kChMixerHead), 0u);
    EXPECT_EQ(machine.peek8(mixers0 + kMxRightVolume), (128u * 0x40) >> 7);
}

} // namespace
} // namespace tovaquarn::test::music
