// The per-player step: the lock and volume-flag step, the end action, the tick and channel walk,
// sequence reading with running status, waits, notes and table commands, and the modulation
// oscillator, with the routines of other subsystems stubbed and this subsystem's own handlers real.
#include "game/runtime_library/runtime_library.h"
#include "music_fixture.h"

namespace tovaquarn::test::music {
namespace {

constexpr uint32_t kMusicInfo = 0x030019D0;
constexpr uint32_t kWaitTable = 0x08190001;
constexpr uint32_t kNoteLengthTable = 0x08190101;
constexpr uint32_t kCommandTable = 0x08190200;
constexpr uint32_t kVoiceTable = 0x081A0000;

uint8_t wait_entry(uint32_t i) { return static_cast<uint8_t>(i == 0 ? 0 : 0x40 + i); }
uint8_t length_entry(uint32_t i) { return static_cast<uint8_t>(0x90 + i); }

class UpdateTrackTest : public MusicTest {
  protected:
    void SetUp() override {
        MusicTest::SetUp();
        use_routines(runtime_library_routines());
        info = relocate(kTrackMusicInfoWord, kMusicInfo, 16, "music info");
        for (uint32_t i = 0; i < 49; ++i) {
            cart.byte(kWaitTable + i, wait_entry(i));
            cart.byte(kNoteLengthTable + i, length_entry(i));
        }
        cart.word(kWaitTableWord, kWaitTable, "wait table");
        cart.word(kNoteLengthTableWord, kNoteLengthTable, "note-length table");
        cart.word(kCommandTableWord, kCommandTable, "command table");
        const uint32_t handlers[30] = {
            kCommandFine,    kEmptyCommand,   kTrackCallPattern,    kCommandPatternEnd, kCommandRepeat,
            kCommandFineResume, kEmptyCommand, kEmptyCommand,       kEmptyCommand,      kCommandPriority,
            kCommandTempo,   kCommandKeyShift, kCommandVoice,       kCommandVolume,     kCommandPanPot,
            kCommandPitchBend, kCommandBendRange, kCommandLfoSpeed, kCommandLfoDelay,   kCommandModulationDepth,
            kCommandModulationType, kEmptyCommand, kEmptyCommand,   kCommandTune,       kEmptyCommand,
            kEmptyCommand,   kEmptyCommand,   kEmptyCommand,        kCommandExtend,     kCommandEndOfTie};
        for (uint32_t i = 0; i < 30; ++i) cart.word(kCommandTable + 4 * i, handlers[i] | 1);
        // Allocation words: they reach the same music-info record (here its copy), with mixer channel
        // 0 at +0x40.
        mixer0 = info + 0x40;
        cart.word(kAllocInfoWord, info);
        cart.word(kAllocInfoWord2, info);
        cart.word(kAllocFirstInfoWord, info);
        cart.word(kAllocFirstOffsetWord, 0x40);
        cart.word(kAllocFirstMixerWord, mixer0);
        cart.word(kAllocStatusOffsetWord, 0x40);
        cart.word(kAllocPriorityOffsetWord, 0x42);
        cart.word(kAllocOwnerOffsetWord, 0x40 + 40);
        machine.poke8(info + 5, 1);
        machine.poke8(mixer0, 0);

        machine.poke8(kPlayer + kPlStatus, 0x02);
        machine.poke8(kPlayer + kPlChannelCount, 1);
        machine.poke8(kPlayer + kPlSongPriority, 0x10);
        machine.poke32(kPlayer + kPlChannelArray, kChannels);
        machine.poke32(kPlayer + kPlVoiceTable, kVoiceTable);
        machine.poke8(kPlayer + kPlLock, 0);
        machine.poke8(kPlayer + kPlFlags, 0);
        machine.poke8(kPlayer + kPlEndAction, 0);
        for (uint32_t i = 0; i < 2; ++i) clear_channel(channel(i));

        tempo = &stub(kTrackTempoStep, true, [this] { reg(0) = ticks; });
        fade_out = &stub(kTrackFadeOutStep);
        fade_in = &stub(kTrackFadeInStep);
        pitch = &stub(kTrackComputePitch);
        volume = &stub(kComputeChannelVolumePan);
        start = &stub(kMixerChannelStartNote);
        play = &stub(kPlayMusic, true, [this] { lock_at_play = machine.peek8(kPlayer + kPlLock); });
        resume_other = &stub(kResumeOtherMusicTrack);
        stop = &stub(kStopTrackUnlocked, true, [this] { machine.poke8(kPlayer + kPlStatus, 1); });
        mixer_modulation = &stub(kMixerApplyModulation);
        psg_modulation = &stub(kPsgApplyModulation);
        for (uint32_t e : {kTrackLoadNoteVoice, kMixerMarkVolumeChanged, kPsgMarkVolumeChanged,
                           kMixerUpdateFrequency, kPsgUpdateFrequency, kPsgLoadWaveRam})
            stub(e);
        sweep_keeps(lock_at_play);
    }
    void clear_channel(uint32_t c) {
        for (uint32_t i = 0; i < kChannelSize; i += 4) machine.poke32(c + i, 0);
        machine.poke8(c + kChFlags, 1);
        machine.poke8(c + kChVolume, 0);
    }
    void step() {
        set_args({kPlayer});
        call_routine(kUpdateTrack);
    }

    uint32_t info = 0;
    uint32_t mixer0 = 0;
    uint32_t ticks = 1;
    uint32_t lock_at_play = 0xFF;
    StubRecord *tempo, *fade_out, *fade_in, *pitch, *volume, *start, *play, *resume_other, *stop,
        *mixer_modulation, *psg_modulation;
};

TEST_F(UpdateTrackTest, a_locked_player_only_clears_one_music_volume_bit) {
    const struct {
        uint8_t before, after;
    } cases[] = {{0x83, 0x82}, {0x82, 0x80}, {0x81, 0x80}, {0x80, 0x80}, {0x7C, 0x7C}};
    machine.poke8(kPlayer + kPlLock, 1);
    machine.poke8(kPlayer + kPlEndAction, 1);
    for (const auto& c : cases) {
        machine.poke8(info + 11, c.before);
        step();
        EXPECT_EQ(machine.peek8(info + 11), c.after);
    }
    EXPECT_TRUE(tempo->calls.empty());
    EXPECT_TRUE(play->calls.empty());
    EXPECT_EQ(machine.peek8(kPlayer + kPlLock), 1u);
    EXPECT_EQ(machine.peek8(kPlayer + kPlEndAction), 1u);
}

TEST_F(UpdateTrackTest, the_end_action_starts_the_queued_track_with_the_lock_free) {
    machine.poke8(kPlayer + kPlFlags, 0x81); // disabled: no fade, no ticks, but the closing step
    machine.poke8(kPlayer + kPlStatus, 0x0A);
    machine.poke8(kPlayer + kPlEndAction, 1);
    machine.poke16(kPlayer + kPlQueuedTrack, 0x8123);
    machine.poke8(kPlayer + kPlQueuedMode, 0x91);
    step();
    EXPECT_TRUE(fade_out->calls.empty());
    EXPECT_TRUE(tempo->calls.empty());
    ASSERT_EQ(play->calls.size(), 1u);
    EXPECT_EQ(play->calls[0].r[0], 0x8123u);
    EXPECT_EQ(play->calls[0].r[1], 0x91u);
    EXPECT_EQ(play->calls[0].lr, 0x08001920u | 1);
    EXPECT_EQ(lock_at_play, 0u);
    EXPECT_EQ(machine.peek16(kPlayer + kPlQueuedTrack), 0u);
    EXPECT_EQ(machine.peek8(kPlayer + kPlQueuedMode), 0u);
    EXPECT_EQ(machine.peek8(kPlayer + kPlEndAction), 0u);
    EXPECT_EQ(machine.peek8(kPlayer + kPlLock), 0u);
}

TEST_F(UpdateTrackTest, a_finished_fade_out_starts_the_queued_track_in_the_same_call) {
    stub(kTrackFadeOutStep, true, [this] {
        machine.poke8(kPlayer + kPlStatus, 1);
        machine.poke8(kPlayer + kPlEndAction, 1);
    });
    machine.poke8(kPlayer + kPlStatus, 0x0A);
    machine.poke16(kPlayer + kPlQueuedTrack, 7);
    step();
    EXPECT_TRUE(tempo->calls.empty());
    EXPECT_EQ(play->calls.size(), 1u);
    machine.poke8(kPlayer + kPlStatus, 0x22);
    ticks = 0;
    step();
    EXPECT_EQ(fade_in->calls.size(), 1u);
    EXPECT_EQ(fade_in->calls[0].lr, 0x08001618u | 1);
    EXPECT_EQ(tempo->calls.size(), 1u);
}

TEST_F(UpdateTrackTest, the_hand_back_runs_only_for_a_temporary_track) {
    const struct {
        uint8_t action, after;
        size_t calls;
    } cases[] = {{0x82, 0, 1}, {0x02, 0, 0}, {0x81, 0x81, 0}, {0x00, 0, 0}};
    ticks = 0;
    for (const auto& c : cases) {
        resume_other->calls.clear();
        machine.poke8(kPlayer + kPlEndAction, c.action);
        step();
        EXPECT_EQ(machine.peek8(kPlayer + kPlEndAction), c.after);
        EXPECT_EQ(resume_other->calls.size(), c.calls);
    }
    EXPECT_TRUE(start->calls.empty());
}

TEST_F(UpdateTrackTest, one_tick_reads_commands_notes_and_running_status_until_a_wait) {
    // Voice 3 (sampled), volume 0x50 then 0x60 by running status, pan, a note with key and velocity,
    // a note with neither, then a wait; the rest is for the next tick.
    cart.blob(kVoiceTable + 12 * 3, std::vector<uint8_t>{0x00, 0x3C, 0x11, 0x00});
    cart.word(kVoiceTable + 12 * 3 + 4, 0x081B0000);
    cart.word(kVoiceTable + 12 * 3 + 8, 0x80706050);
    sequence({0xBD, 3, 0xBE, 0x50, 0x60, 0xBF, 0x30, 0xD0, 0x3C, 0x70, 0xD2, 0x83, 0x81});
    machine.poke8(ch + kChPriority, 0x20);
    step();
    EXPECT_EQ(machine.peek8(ch + kChVoiceType), 0u);
    EXPECT_EQ(machine.peek32(ch + kChEnvelope), 0x80706050u);
    EXPECT_EQ(machine.peek8(ch + kChVolume), 0x60u);
    EXPECT_EQ(machine.peek8(ch + kChPan), 0x30u);
    EXPECT_EQ(machine.peek8(ch + kChKey), 0x3Cu);
    EXPECT_EQ(machine.peek8(ch + kChVelocity), 0x70u);
    EXPECT_EQ(machine.peek8(ch + kChNoteLength), length_entry(3));
    EXPECT_EQ(machine.peek8(ch + kChRunningStatus), 0xD2u);
    EXPECT_EQ(machine.peek8(ch + kChWait), wait_entry(3));
    EXPECT_EQ(pointer(), kSequence + 12);
    EXPECT_EQ(machine.peek8(ch + kChFlags), 0x03u) << "note bit set, volume request consumed";
    ASSERT_EQ(start->calls.size(), 2u);
    EXPECT_EQ(start->calls[0].r[0], mixer0);
    EXPECT_EQ(start->calls[0].r[1], ch);
    EXPECT_EQ(start->calls[0].r[2], 0x30u);
    EXPECT_EQ(pitch->calls.size(), 2u);
    EXPECT_EQ(volume->calls.size(), 3u) << "two notes and the refresh";
    EXPECT_EQ(volume->calls[2].lr, 0x08001898u | 1);
}

TEST_F(UpdateTrackTest, a_data_byte_after_a_wait_repeats_the_last_running_status_command) {
    machine.poke8(ch + kChRunningStatus, 0xBE);
    sequence({0x81, 0x44, 0x80, 0x81});
    machine.poke8(ch + kChWait, 0);
    ticks = 1;
    step();
    EXPECT_EQ(pointer(), kSequence + 1);
    EXPECT_EQ(machine.peek8(ch + kChWait), wait_entry(1));
    machine.poke8(ch + kChWait, 1);
    step();
    EXPECT_EQ(machine.peek8(ch + kChVolume), 0x44u);
    EXPECT_EQ(pointer(), kSequence + 3) << "the zero wait ends the tick's reading";
    EXPECT_EQ(machine.peek8(ch + kChWait), 0u);
    step();
    EXPECT_EQ(pointer(), kSequence + 4);
}

TEST_F(UpdateTrackTest, the_oscillator_runs_a_triangle_in_waiting_ticks) {
    machine.poke8(ch + kChLfoSpeed, 64);
    machine.poke8(ch + kChModDepth, 127);
    machine.poke8(ch + kChWait, 200);
    machine.poke32(ch + kChMixerHead, mixer(0));
    machine.poke8(mixer(0) + kMxStatus, 4);
    cart.blob(kSequence, std::vector<uint8_t>{0x81});
    machine.poke32(ch + kChReadPointer, kSequence);
    ticks = 4;
    step();
    ASSERT_EQ(mixer_modulation->calls.size(), 4u);
    const int32_t expected[] = {64, 0, -64, 0};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(int32_t(mixer_modulation->calls[i].r[1]), expected[i]);
        EXPECT_EQ(mixer_modulation->calls[i].r[0], ch);
    }
    EXPECT_EQ(machine.peek8(ch + kChModValue), 0u);
    EXPECT_EQ(machine.peek8(ch + kChWait), 196u);
    // Depth 63: ((63 + 1) x 64) >> 7 = 32; the tone record takes it without a mixer list.
    machine.poke8(ch + kChModDepth, 63);
    machine.poke32(ch + kChMixerHead, 0);
    machine.poke32(ch + kChToneRecord, tone(0));
    machine.poke8(tone(0) + kPsStatus, 2);
    machine.poke8(tone(0) + kPsKey, 0);
    ticks = 1;
    step();
    ASSERT_EQ(psg_modulation->calls.size(), 1u);
    EXPECT_EQ(psg_modulation->calls[0].r[1], 64u);
    EXPECT_EQ(machine.peek8(ch + kChModValue), 32u);
    // A delay counter holds the oscillator; a free target stops it before the phase moves.
    machine.poke8(ch + kChLfoDelayCounter, 2);
    step();
    EXPECT_EQ(machine.peek8(ch + kChLfoDelayCounter), 1u);
    EXPECT_EQ(machine.peek8(ch + kChLfoPhase), 64u);
    machine.poke8(ch + kChLfoDelayCounter, 0);
    machine.poke8(tone(0) + kPsStatus, 0);
    step();
    EXPECT_EQ(machine.peek8(ch + kChLfoPhase), 64u);
    EXPECT_EQ(psg_modulation->calls.size(), 1u);
}

TEST_F(UpdateTrackTest, the_song_ends_when_its_last_channel_ends) {
    machine.poke8(kPlayer + kPlChannelCount, 2);
    machine.poke8(kPlayer + kPlEndedCount, 0);
    machine.poke32(channel(0) + kChReadPointer, kSequence);
    machine.poke32(channel(1) + kChReadPointer, kSequence + 1);
    cart.blob(kSequence, std::vector<uint8_t>{0xB1, 0xB6});
    machine.poke8(kPlayer + kPlEndAction, 0x80);
    ticks = 3;
    step();
    EXPECT_EQ(stop->calls.size(), 1u);
    EXPECT_EQ(machine.peek8(kPlayer + kPlStatus), 0u);
    EXPECT_EQ(machine.peek8(channel(0) + kChFlags), 0u);
    EXPECT_EQ(machine.peek8(channel(1) + kChFlags), 0u);
    EXPECT_EQ(resume_other->calls.size(), 1u) << "0xB6 ended a temporary track";
    EXPECT_EQ(machine.peek8(kPlayer + kPlEndAction), 0u);
}

} // namespace
} // namespace tovaquarn::test::music

namespace tovaquarn::test::music {
namespace {

TEST_F(UpdateTrackTest, a_command_that_consumes_nothing_ends_the_tick_instead_of_repeating_forever) {
    // 0xB7 reaches the empty command, which leaves the read pointer on its byte; 0xCD with an
    // unknown sub-command leaves it on the operand.
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{0xB7, 0x81}, std::vector<uint8_t>{0xCD, 0x07}}) {
        sequence(bytes);
        machine.poke8(ch + kChWait, 0);
        ticks = 2;
        step();
        EXPECT_EQ(pointer(), bytes[0] == 0xB7 ? kSequence : kSequence + 1);
        EXPECT_EQ(machine.peek8(ch + kChWait), 0u);
    }
}

} // namespace
} // namespace tovaquarn::test::music
