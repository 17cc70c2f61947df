// Temporary music in its three modes: which player plays the track, what is stopped and marked.
#include "sound_fixture.h"

namespace tovaquarn::test::sound_control {
namespace {

TEST_F(SoundTest, temporary_music_by_mode) {
    seed_pattern(kMusicInfo, 64);
    cart.word(kTemporaryPlayersWord, kPlayerTable);
    cart.word(kTemporarySoundsWord, kSoundTable);
    StubRecord& suspend = stub(kSuspendEffectPlayers);
    StubRecord& stop_all = stub(kStopAllEnabledPlayers);
    StubRecord& stop = stub(kStopTrack);
    uint32_t lock_at_start = 0xFF;
    StubRecord& init = stub(kInitTrack, true, [&] { lock_at_start = machine.peek8(kMusicInfo + kMiLock); });
    struct Case {
        uint32_t mode;
        uint8_t current;
        int player;          // plays the track
        int stopped;         // -1 none
        bool suspends;
        uint16_t main_track, second_track;
        uint8_t want_current;
        bool marked;
    };
    const Case cases[] = {
        {0, 0, 1, -1, true, 0x1111, 0x2222, 1, true},
        {0x100, 1, 0, -1, true, 0x1111, 0x2222, 0, true},
        {2, 0x40, 1, 1, false, 0x1111, 21, 1, false},
        {2, 0, 0, 0, false, 21, 0x2222, 0, false},
        {5, 0, 1, 0, false, 0x1111, 21, 1, true},
        {5, 1, 0, 1, false, 21, 0x2222, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " current " << unsigned(c.current));
        for (StubRecord* r : {&suspend, &stop_all, &stop, &init}) r->calls.clear();
        machine.poke8(kMusicInfo + kMiLock, 0);
        machine.poke8(kMusicInfo + kMiCurrentPlayer, c.current);
        machine.poke16(kMusicInfo + kMiMainTrack, 0x1111);
        machine.poke16(kMusicInfo + kMiSecondTrack, 0x2222);
        for (int i = 0; i < 2; ++i) {
            machine.poke8(record(i) + kPlStatus, 0x02);
            machine.poke32(record(i) + kTdSongHeader, 0x08FFFF01);
            machine.poke8(record(i) + kTdActionFlags, 0x04);
        }
        run(kPlayTemporaryMusic, 0xABCD0000u | 21, c.mode);
        ASSERT_EQ(init.calls.size(), 1u);
        EXPECT_EQ(init.calls[0].r[0], record(c.player));
        EXPECT_EQ(init.calls[0].r[1], header_of(21));
        EXPECT_EQ(lock_at_start, 0u);
        EXPECT_EQ(suspend.calls.size(), c.suspends ? 1u : 0u);
        if (c.suspends) {
            EXPECT_EQ(suspend.calls[0].r[0], 1u);
        }
        EXPECT_EQ(stop_all.calls.size(), c.suspends ? 1u : 0u);
        ASSERT_EQ(stop.calls.size(), c.stopped < 0 ? 0u : 1u);
        if (c.stopped >= 0) {
            EXPECT_EQ(stop.calls[0].r[0], record(c.stopped));
        }
        EXPECT_EQ(machine.peek8(kMusicInfo + kMiCurrentPlayer), c.want_current);
        EXPECT_EQ(machine.peek16(kMusicInfo + kMiMainTrack), c.main_track);
        EXPECT_EQ(machine.peek16(kMusicInfo + kMiSecondTrack), c.second_track);
        EXPECT_EQ(machine.peek8(record(c.player) + kTdActionFlags), c.marked ? 0x84u : 0x04u);
        EXPECT_EQ(machine.peek8(kMusicInfo + kMiLock), 0u);
    }
}

TEST_F(SoundTest, temporary_music_leaves_the_same_song_plainly_playing_and_a_held_lock) {
    seed_pattern(kMusicInfo, 64);
    cart.word(kTemporaryPlayersWord, kPlayerTable);
    cart.word(kTemporarySoundsWord, kSoundTable);
    StubRecord& init = stub(kInitTrack);
    StubRecord& stop = stub(kStopTrack);
    machine.poke8(kMusicInfo + kMiLock, 0);
    machine.poke8(kMusicInfo + kMiCurrentPlayer, 0);
    machine.poke8(record(1) + kPlStatus, 0x02);
    machine.poke32(record(1) + kTdSongHeader, header_of(21));
    machine.poke8(record(1) + kTdActionFlags, 0);
    run(kPlayTemporaryMusic, 21, 5);
    EXPECT_TRUE(init.calls.empty());
    EXPECT_TRUE(stop.calls.empty());
    EXPECT_EQ(machine.peek8(kMusicInfo + kMiCurrentPlayer), 0u);
    EXPECT_EQ(machine.peek8(record(1) + kTdActionFlags), 0u);
    machine.poke8(kMusicInfo + kMiLock, 1);
    run(kPlayTemporaryMusic, 22, 5);
    EXPECT_TRUE(init.calls.empty());
    EXPECT_EQ(machine.peek8(kMusicInfo + kMiLock), 1u);
}

} // namespace
} // namespace tovaquarn::test::sound_control

namespace tovaquarn::test::sound_control {
namespace {

TEST_F(SoundTest, the_hand_back_restarts_the_other_players_track) {
    seed_pattern(kMusicInfo, 64);
    cart.word(kHandBackPlayersWord, kPlayerTable);
    cart.word(kHandBackSoundsWord, kSoundTable);
    cart.word(kHandBackMaskWord, 0x9C9C00F0u);
    StubRecord& effects = stub(kResumeEffectPlayers);
    StubRecord& stop = stub(kStopTrack);
    StubRecord& play = stub(kSoundPlay);
    StubRecord& volume = stub(kSetTrackVolume);
    uint32_t lock_at_start = 0xFF;
    StubRecord& init = stub(kInitTrack, true, [&] { lock_at_start = machine.peek8(kMusicInfo + kMiLock); });
    struct Case {
        uint8_t current, former_status;
        uint16_t remembered;
        uint8_t volume_flags;
        int new_player;
    };
    const Case cases[] = {{0, 0x02, 0, 0x00, 1}, {1, 0x00, 33, 0x80, 0}, {0x10, 0x01, 0, 0x81, 0}};
    for (const Case& c : cases) {
        for (StubRecord* r : {&effects, &stop, &play, &volume, &init}) r->calls.clear();
        machine.poke8(kMusicInfo + kMiLock, 0);
        machine.poke8(kMusicInfo + kMiCurrentPlayer, c.current);
        machine.poke16(kMusicInfo + kMiMainTrack, 11);
        machine.poke16(kMusicInfo + kMiSecondTrack, 12);
        machine.poke16(kMusicInfo + kMiRememberedSound, c.remembered);
        machine.poke8(kMusicInfo + kMiVolumeFlags, c.volume_flags);
        machine.poke8(record(1 - c.new_player) + kPlStatus, c.former_status);
        run(kResumeOtherMusicTrack);
        ASSERT_EQ(effects.calls.size(), 1u);
        EXPECT_EQ(effects.calls[0].r[0], 1u);
        EXPECT_EQ(machine.peek8(kMusicInfo + kMiCurrentPlayer), unsigned(c.new_player));
        EXPECT_EQ(stop.calls.size(), c.former_status > 1 ? 1u : 0u);
        ASSERT_EQ(init.calls.size(), 1u);
        EXPECT_EQ(init.calls[0].r[0], record(c.new_player));
        EXPECT_EQ(init.calls[0].r[1], header_of(c.new_player ? 12 : 11));
        EXPECT_EQ(lock_at_start, 0u);
        ASSERT_EQ(play.calls.size(), c.remembered ? 1u : 0u);
        if (c.remembered) {
            EXPECT_EQ(play.calls[0].r[0], c.remembered);
        }
        ASSERT_EQ(volume.calls.size(), (c.volume_flags & 0x80) ? 3u : 0u);
        for (uint32_t k = 0; k < volume.calls.size(); ++k) {
            EXPECT_EQ(volume.calls[k].r[0], record(k == 2 ? 7 : k));
            EXPECT_EQ(volume.calls[k].r[1], 0x9C9C00F0u);
            EXPECT_EQ(volume.calls[k].r[2], 72u);
        }
        EXPECT_EQ(machine.peek8(kMusicInfo + kMiLock), 0u);
    }
    for (StubRecord* r : {&effects, &init}) r->calls.clear();
    machine.poke8(kMusicInfo + kMiLock, 1);
    run(kResumeOtherMusicTrack);
    EXPECT_TRUE(effects.calls.empty());
    EXPECT_TRUE(init.calls.empty());
}

} // namespace
} // namespace tovaquarn::test::sound_control
