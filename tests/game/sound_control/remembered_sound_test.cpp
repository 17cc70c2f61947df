// The remembered background sound under the music-info lock, and the routine that does nothing.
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
