// The remembered background sound under the music-info lock, and the routine that does nothing.
#include <tuple>

#include "sound_fixture.h"

namespace tovaquarn::test::sound_control {
namespace {

TEST_F(SoundTest, the_remembered_sound_is_started_and_faded_under_the_lock) {
    seed_pattern(kMusicInfo, 64);
    cart.word(kFadeRememberedPlayersWord, kPlayerTable);
    uint32_t lock_at_play = 0;
    StubRecord& play = stub(kSoundPlay, true, [&] { lock_at_play = machine.peek8(kMusicInfo + kMiLock); });
    StubRecord& fade = stub(kApplyMusicSoundFading);
    machine.poke8(kMusicInfo + kMiLock, 0);
    run(kPlayAndRememberSound, 0xFFFF0000u | 44);
    ASSERT_EQ(play.calls.size(), 1u);
    EXPECT_EQ(play.calls[0].r[0], 44u);
    EXPECT_EQ(lock_at_play, 1u);
    EXPECT_EQ(machine.peek16(kMusicInfo + kMiRememberedSound), 44u);
    EXPECT_EQ(machine.peek8(kMusicInfo + kMiLock), 0u);
    run(kFadeRememberedSound);
    ASSERT_EQ(fade.calls.size(), 1u);
    EXPECT_EQ(fade.calls[0].r[0], record(7));
    EXPECT_EQ(fade.calls[0].r[1], 30u);
    EXPECT_EQ(machine.peek16(kMusicInfo + kMiRememberedSound), 0u);
    EXPECT_EQ(machine.peek8(kMusicInfo + kMiLock), 0u);
    // A held lock drops both requests.
    machine.poke8(kMusicInfo + kMiLock, 1);
    machine.poke16(kMusicInfo + kMiRememberedSound, 9);
    run(kPlayAndRememberSound, 45);
    run(kFadeRememberedSound);
    EXPECT_EQ(play.calls.size(), 1u);
    EXPECT_EQ(fade.calls.size(), 1u);
    EXPECT_EQ(machine.peek16(kMusicInfo + kMiRememberedSound), 9u);
    EXPECT_EQ(machine.peek8(kMusicInfo + kMiLock), 1u);
}

TEST_F(SoundTest, the_empty_routine_changes_nothing) {
    const size_t begin = machine.log.size();
    const CallResult r = run(kEmptySoundRoutine, 0x11, 0x22, 0x33);
    EXPECT_EQ(r.r(0), 0x11u);
    EXPECT_EQ(r.r(1), 0x22u);
    EXPECT_EQ(r.r(2), 0x33u);
    for (size_t i = begin; i < machine.log.size(); ++i) EXPECT_FALSE(machine.log[i].write);
}

} // namespace
} // namespace tovaquarn::test::sound_control

namespace tovaquarn::test::sound_control {
namespace {

TEST_F(SoundTest, replaying_restarts_the_current_players_track_with_the_lock_free) {
    seed_pattern(kMusicInfo, 64);
    cart.word(kReplayPlayersWord, kPlayerTable);
    cart.word(kReplaySoundsWord, kSoundTable);
    uint32_t lock_at_start = 0xFF;
    StubRecord& init = stub(kInitTrack, true, [&] { lock_at_start = machine.peek8(kMusicInfo + kMiLock); });
    for (auto [current, player, track, written] :
         {std::tuple{0, 0, 11, 0}, std::tuple{1, 1, 12, 1}, std::tuple{0x80, 1, 12, 1}}) {
        init.calls.clear();
        machine.poke8(kMusicInfo + kMiLock, 0);
        machine.poke8(kMusicInfo + kMiCurrentPlayer, uint8_t(current));
        machine.poke16(kMusicInfo + kMiMainTrack, 11);
        machine.poke16(kMusicInfo + kMiSecondTrack, 12);
        run(kReplayCurrentMusicTrack);
        ASSERT_EQ(init.calls.size(), 1u);
        EXPECT_EQ(init.calls[0].r[0], record(player));
        EXPECT_EQ(init.calls[0].r[1], header_of(track));
        EXPECT_EQ(lock_at_start, 0u);
        EXPECT_EQ(machine.peek8(kMusicInfo + kMiCurrentPlayer), unsigned(written));
    }
    init.calls.clear();
    machine.poke8(kMusicInfo + kMiLock, 1);
    run(kReplayCurrentMusicTrack);
    EXPECT_TRUE(init.calls.empty());
}

} // namespace
} // namespace tovaquarn::test::sound_control
