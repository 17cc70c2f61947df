// Fades of a player: the starts, the frame steps against a plain model of the level, the end of a
// fade, the mixer share of a cross-fade, and the fade of every player but the current music player.
#include <vector>


#include "sound_fixture.h"

namespace tovaquarn::test::sound_control {
namespace {

class FadeTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        stub(kDivide, true, [] {
            const int32_t d = int32_t(reg(1));
            reg(0) = d == 0 ? 0 : uint32_t(int32_t(reg(0)) / d);
        });
        cart.word(kFadeOutLevelWord, 0xFC00);
        cart.word(kRawFadeOutLevelWord, 0x7C00);
        cart.word(kResumeFadeInLevelWord, 0xF000);
        cart.word(kFadeInLevelWord, 0xFC00);
        cart.word(kFadeOutShareMaskWord, 0x0FFF);
        cart.word(kFadeInShareMaskWord, 0x0FF0);
        cart.word(kFadeAllInfoWord, kMusicInfo);
        cart.word(kFadeAllOtherPlayersWord, kPlayerTable);
        cart.word(kFadeAllPlayersWord, kPlayerTable);
        seed_pattern(kMusicInfo, 64);
    }
    uint32_t p = record(3);
    void channels(uint8_t count) {
        machine.poke8(p + kPlChannelCount, count);
        seed_pattern(channels_of(3), 80 * 4);
    }
    uint8_t volume(uint32_t i) { return machine.peek8(channels_of(3) + 80 * i + kTvFadeVolume); }
};

TEST_F(FadeTest, a_fade_out_falls_by_the_step_and_stops_the_player_below_zero) {
    StubRecord& stop = stub(kStopTrackUnlocked, true, [this] { machine.poke8(p + kPlStatus, 1); });
    for (uint32_t frames : {1u, 7u, 63u, 0x10040u}) {
        SCOPED_TRACE(frames);
        stop.calls.clear();
        channels(3);
        machine.poke8(p + kPlStatus, 0x02);
        machine.poke8(p + kPlLock, 0);
        machine.poke16(p + kTdQueuedTrack, 0);
        run(kApplyMusicSoundFading, p, frames);
        EXPECT_EQ(status(p), 0x0Au);
        EXPECT_EQ(machine.peek8(p + kPlLock), 0u);
        const int32_t step = 0xFC00 / int32_t(frames & 0xFFFF);
        EXPECT_EQ(machine.peek16(p + kTdFadeStep), uint32_t(step));
        int32_t level = 0xFC00;
        for (int frame = 0; frame < 200 && stop.calls.empty(); ++frame) {
            run(kTrackFadeOutStep, p);
            level -= step;
            if (level < 0) break;
            ASSERT_EQ(machine.peek16(p + kTdFadeLevel), uint32_t(level));
            for (uint32_t i = 0; i < 3; ++i) ASSERT_EQ(volume(i), uint32_t(level >> 10));
        }
        ASSERT_EQ(stop.calls.size(), 1u);
        EXPECT_EQ(status(p), 1u);
    }
}

TEST_F(FadeTest, the_end_of_a_fade_out_flags_a_queued_track_only) {
    stub(kStopTrackUnlocked);
    for (uint16_t queued : {0, 0x31}) {
        machine.poke16(p + kTdFadeLevel, 5);
        machine.poke16(p + kTdFadeStep, 6);
        machine.poke16(p + kTdQueuedTrack, queued);
        machine.poke8(p + kTdActionFlags, 0x80);
        run(kTrackFadeOutStep, p);
        EXPECT_EQ(machine.peek8(p + kTdActionFlags), queued ? 0x81u : 0x80u);
        EXPECT_EQ(machine.peek16(p + kTdFadeLevel), 5u);
    }
}

TEST_F(FadeTest, fade_out_starts_by_status_lock_and_frames) {
    StubRecord& stop = stub(kStopTrack);
    StubRecord& unlocked = stub(kStopTrackUnlocked);
    struct Case {
        uint32_t entry;
        uint8_t lock, status;
        uint32_t frames;
        uint8_t want_status;
        int stop_calls, unlocked_calls;
        uint16_t level, step;
    };
    const Case cases[] = {
        {kApplyMusicSoundFading, 0, 0x02, 0, 0x02, 1, 0, 0x1111, 0x2222},
        {kApplyMusicSoundFading, 0, 0x02, 0x10000, 0x02, 1, 0, 0x1111, 0x2222},
        {kApplyMusicSoundFading, 1, 0x02, 8, 0x02, 0, 0, 0x1111, 0x2222},
        {kApplyMusicSoundFading, 0, 0x01, 8, 0x01, 0, 0, 0x1111, 0x2222},
        {kApplyMusicSoundFading, 0, 0x22, 8, 0x22, 0, 1, 0x1111, 0x2222},
        {kApplyMusicSoundFading, 0, 0x82, 8, 0x82, 0, 1, 0x1111, 0x2222},
        {kApplyMusicSoundFading, 0, 0x06, 8, 0x0E, 0, 0, 0xFC00, 0xFC00 / 8},
        {kApplyRawMusicSoundFading, 0, 0x02, 0, 0x12, 0, 0, 0x7C00, 0},
        {kApplyRawMusicSoundFading, 0, 0x02, 4, 0x12, 0, 0, 0x7C00, 0x7C00 / 4},
        {kApplyRawMusicSoundFading, 0, 0x0A, 4, 0x0A, 0, 0, 0x1111, 0x2222},
        {kApplyRawMusicSoundFading, 2, 0x02, 4, 0x02, 0, 0, 0x1111, 0x2222},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.entry << " status " << unsigned(c.status) << " frames "
                                          << c.frames);
        stop.calls.clear();
        unlocked.calls.clear();
        machine.poke8(p + kPlLock, c.lock);
        machine.poke8(p + kPlStatus, c.status);
        machine.poke16(p + kTdFadeLevel, 0x1111);
        machine.poke16(p + kTdFadeStep, 0x2222);
        run(c.entry, p, c.frames);
        EXPECT_EQ(status(p), c.want_status);
        EXPECT_EQ(int(stop.calls.size()), c.stop_calls);
        EXPECT_EQ(int(unlocked.calls.size()), c.unlocked_calls);
        EXPECT_EQ(machine.peek16(p + kTdFadeLevel), c.level);
        EXPECT_EQ(machine.peek16(p + kTdFadeStep), c.step);
        EXPECT_EQ(machine.peek8(p + kPlLock), c.lock);
        if (c.unlocked_calls) {
            EXPECT_EQ(unlocked.calls[0].r[0], p);
        }
    }
}

TEST_F(FadeTest, a_resumed_fade_in_rises_to_full_scale_and_plays_plainly) {
    channels(2);
    machine.poke8(p + kPlLock, 0);
    machine.poke8(p + kPlStatus, 0x01);
    run(kResumeTrackWithFadeIn, p, 0x50000 | 6);
    EXPECT_EQ(status(p), 0x22u);
    EXPECT_EQ(machine.peek16(p + kTdFadeLevel), 0u);
    const uint32_t step = 0xF000 / 6;
    EXPECT_EQ(machine.peek16(p + kTdFadeStep), step);
    uint32_t level = 0;
    for (int frame = 0; frame < 20; ++frame) {
        run(kTrackFadeInStep, p);
        if (level + step > 0xFC00) {
            EXPECT_EQ(status(p), 0x02u);
            EXPECT_EQ(volume(0), 64u);
            EXPECT_EQ(volume(1), 64u);
            EXPECT_EQ(machine.peek16(p + kTdFadeLevel), level) << "the last level stays";
            return;
        }
        level += step;
        ASSERT_EQ(machine.peek16(p + kTdFadeLevel), level);
        ASSERT_EQ(volume(1), level >> 10);
    }
    FAIL() << "the fade-in did not end";
}

TEST_F(FadeTest, resume_with_fade_in_leaves_a_locked_or_unstopped_player) {
    for (auto [lock, st] : {std::pair{1, 0x01}, std::pair{0, 0x02}, std::pair{0, 0x00}}) {
        machine.poke8(p + kPlLock, uint8_t(lock));
        machine.poke8(p + kPlStatus, uint8_t(st));
        machine.poke16(p + kTdFadeLevel, 0x1234);
        run(kResumeTrackWithFadeIn, p, 5);
        EXPECT_EQ(status(p), unsigned(st));
        EXPECT_EQ(machine.peek16(p + kTdFadeLevel), 0x1234u);
        EXPECT_EQ(machine.peek8(p + kPlLock), unsigned(lock));
    }
}

TEST_F(FadeTest, the_mixer_share_moves_at_most_once_per_frame_and_the_counter_is_masked) {
    channels(0);
    struct Case {
        uint32_t entry;
        uint8_t status;
        uint16_t counter, step;
        uint8_t share, want_share;
        uint16_t want_counter;
    };
    const Case cases[] = {
        {kTrackFadeOutStep, 0x88, 0x0800, 0x0400, 5, 5, 0x0C00},
        {kTrackFadeOutStep, 0x88, 0x0C00, 0x0400, 5, 4, 0x1000 & 0x0FFF},
        {kTrackFadeOutStep, 0x88, 0x0100, 0x3000, 0, 255, 0x3100 & 0x0FFF},
        {kTrackFadeOutStep, 0x0A, 0x0C00, 0x0400, 5, 5, 0x0C00},
        {kTrackFadeInStep, 0x42, 0x0F00, 0x0234, 3, 4, 0x1134 & 0x0FF0},
        {kTrackFadeInStep, 0x22, 0x0F00, 0x0234, 3, 3, 0x0F00},
    };
    for (const Case& c : cases) {
        machine.poke8(p + kPlStatus, c.status);
        machine.poke16(p + kTdFadeLevel, 0x8000);
        machine.poke16(p + kTdFadeStep, 0x0100);
        machine.poke16(p + kTdMixerShareCounter, c.counter);
        machine.poke16(p + kTdMixerShareStep, c.step);
        machine.poke8(p + kTdMixerShare, c.share);
        machine.poke8(p + kTdMixerChannelsUsed, 9);
        run(c.entry, p);
        EXPECT_EQ(machine.peek8(p + kTdMixerShare), c.want_share);
        EXPECT_EQ(machine.peek16(p + kTdMixerShareCounter), c.want_counter);
        const bool share = c.status & 0xC0;
        EXPECT_EQ(machine.peek8(p + kTdMixerChannelsUsed), share ? 0u : 9u);
    }
}

TEST_F(FadeTest, fade_all_sounds_spares_the_current_music_player) {
    StubRecord& fade = stub(kApplyMusicSoundFading);
    for (uint8_t current : {0, 1, 0x20}) {
        fade.calls.clear();
        machine.poke8(kMusicInfo + kMiCurrentPlayer, current);
        run(kFadeAllSounds, 0xABCD0000u | 40);
        ASSERT_EQ(fade.calls.size(), 7u);
        EXPECT_EQ(fade.calls[0].r[0], record(current ? 0 : 1));
        for (uint32_t k = 1; k < 7; ++k) EXPECT_EQ(fade.calls[k].r[0], record(k + 1));
        for (const StubCall& call : fade.calls) EXPECT_EQ(call.r[1], 40u);
    }
}

} // namespace
} // namespace tovaquarn::test::sound_control

namespace tovaquarn::test::sound_control {
namespace {

class FadeInStartTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        stub(kDivide, true, [] {
            const int32_t d = int32_t(reg(1));
            reg(0) = d == 0 ? 0 : uint32_t(int32_t(reg(0)) / d);
        });
        cart.word(kInitFadeInLevelWord, 0xE000);
        cart.word(kFadingSoundPlayersWord, kPlayerTable);
        cart.word(kFadingSoundSoundsWord, kSoundTable);
    }
};

TEST_F(FadeInStartTest, a_song_starts_with_a_fade_in_unless_a_higher_priority_song_plays) {
    StubRecord& stop = stub(kStopTrack);
    StubRecord& init = stub(kInitTrack, true, [] { store8(reg(0) + kPlStatus, 0x02); });
    const uint32_t header = 0x08123450;
    struct Case {
        uint8_t channels, priority, status, playing_priority, lock;
        uint32_t frames;
        int stops, inits;
        uint8_t want_status;
        uint16_t want_step;
    };
    const Case cases[] = {
        {0, 9, 0x02, 1, 0, 8, 1, 0, 0x02, 0x7777},       // empty song: stop only
        {3, 5, 0x02, 6, 0, 8, 0, 0, 0x02, 0x7777},       // higher priority plays on
        {3, 5, 0x02, 5, 0, 8, 1, 1, 0x22, 0xE000 / 8},   // equal priority gives way
        {3, 5, 0x01, 200, 0, 8, 0, 1, 0x22, 0xE000 / 8}, // not playing: no priority test
        {3, 5, 0x00, 0, 0, 0x10000, 0, 1, 0x02, 0x7777}, // no frames: no fade
        {3, 5, 0x00, 0, 1, 8, 0, 1, 0x02, 0x7777},       // locked: plays at full scale
    };
    const uint32_t p = record(6);
    for (const Case& c : cases) {
        stop.calls.clear();
        init.calls.clear();
        cart.blob(header, std::vector<uint8_t>{c.channels, 0x11, c.priority, 0x00});
        machine.poke8(p + kPlStatus, c.status);
        machine.poke8(p + kPlSongPriority, c.playing_priority);
        machine.poke8(p + kPlLock, c.lock);
        machine.poke16(p + kTdFadeStep, 0x7777);
        set_args({p, header, c.frames});
        call_routine(kInitFadingMusic);
        EXPECT_EQ(int(stop.calls.size()), c.stops);
        ASSERT_EQ(int(init.calls.size()), c.inits);
        if (c.inits) {
            EXPECT_EQ(init.calls[0].r[1], header);
        }
        EXPECT_EQ(machine.peek8(p + kPlStatus), c.want_status);
        EXPECT_EQ(machine.peek16(p + kTdFadeStep), c.want_step);
        EXPECT_EQ(machine.peek8(p + kPlLock), c.lock);
    }
}

TEST_F(FadeInStartTest, a_fading_sound_goes_to_its_own_player) {
    StubRecord& start = stub(kInitFadingMusic);
    run(kPlayFadingSound, 0x12340000u | 21, 0x00050010u);
    ASSERT_EQ(start.calls.size(), 1u);
    EXPECT_EQ(start.calls[0].r[0], player_of(21));
    EXPECT_EQ(start.calls[0].r[1], header_of(21));
    EXPECT_EQ(start.calls[0].r[2], 0x10u);
}

} // namespace
} // namespace tovaquarn::test::sound_control
