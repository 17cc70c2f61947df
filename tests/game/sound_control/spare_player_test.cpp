// Sounds on the music player that is not current or the fall-back player, and the text cues.
#include "sound_fixture.h"

namespace tovaquarn::test::sound_control {
namespace {

class SparePlayerTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        seed_pattern(kMusicInfo, 64);
        cart.word(kOtherPlayerPlayersWord, kPlayerTable);
        cart.word(kOtherPlayerSoundsWord, kSoundTable);
        cart.word(kSparePlayerPlayersWord, kPlayerTable);
        cart.word(kSparePlayerSoundsWord, kSoundTable);
    }
};

TEST_F(SparePlayerTest, a_sound_on_the_other_music_player_marks_it_taken_by_an_effect) {
    uint32_t lock_at_start = 0xFF;
    StubRecord& init = stub(kInitTrack, true, [&] { lock_at_start = machine.peek8(kMusicInfo + kMiLock); });
    struct Case {
        uint8_t lock, current;
        int player; // -1: nothing
    };
    const Case cases[] = {{0, 0, 1}, {0, 1, 0}, {0, 0x80, 0}, {1, 0, -1}, {0x40, 1, -1}};
    for (const Case& c : cases) {
        init.calls.clear();
        machine.poke8(kMusicInfo + kMiLock, c.lock);
        machine.poke8(kMusicInfo + kMiCurrentPlayer, c.current);
        machine.poke8(record(0) + kPlFlags, 0x44);
        machine.poke8(record(1) + kPlFlags, 0x44);
        run(kSoundPlayOnOtherPlayer, 0x00F70000u | 33);
        if (c.player < 0) {
            EXPECT_TRUE(init.calls.empty());
            EXPECT_EQ(machine.peek8(kMusicInfo + kMiLock), c.lock);
            EXPECT_EQ(machine.peek8(record(0) + kPlFlags), 0x44u);
            EXPECT_EQ(machine.peek8(record(1) + kPlFlags), 0x44u);
            continue;
        }
        ASSERT_EQ(init.calls.size(), 1u);
        EXPECT_EQ(init.calls[0].r[0], record(c.player));
        EXPECT_EQ(init.calls[0].r[1], header_of(33));
        EXPECT_EQ(lock_at_start, 0u);
        // Marked even though the stub started nothing (a refused start is marked too).
        EXPECT_EQ(machine.peek8(record(c.player) + kPlFlags), 0x46u);
        EXPECT_EQ(machine.peek8(record(1 - c.player) + kPlFlags), 0x44u);
        EXPECT_EQ(machine.peek8(kMusicInfo + kMiLock), 0u);
    }
}

TEST_F(SparePlayerTest, a_plainly_playing_other_player_gives_way_to_the_fall_back_player) {
    StubRecord& init = stub(kInitTrack);
    const std::pair<uint8_t, uint32_t> cases[] = {{0x02, 5}, {0x0A, 1}, {0x01, 1}, {0x00, 1}, {0x82, 1}};
    for (auto [st, player] : cases) {
        init.calls.clear();
        machine.poke8(kMusicInfo + kMiLock, 0);
        machine.poke8(kMusicInfo + kMiCurrentPlayer, 0);
        machine.poke8(record(1) + kPlStatus, st);
        machine.poke8(record(1) + kPlFlags, 0x10);
        run(kSoundPlayOnSparePlayer, 41);
        ASSERT_EQ(init.calls.size(), 1u);
        EXPECT_EQ(init.calls[0].r[0], record(player)) << unsigned(st);
        EXPECT_EQ(init.calls[0].r[1], header_of(41));
        EXPECT_EQ(machine.peek8(record(1) + kPlFlags), 0x10u) << "nothing is marked";
    }
    init.calls.clear();
    machine.poke8(kMusicInfo + kMiLock, 1);
    run(kSoundPlayOnSparePlayer, 41);
    EXPECT_TRUE(init.calls.empty());
}

TEST_F(SparePlayerTest, the_text_cues_sort_ids_by_range) {
    StubRecord& music = stub(kPlayMusic);
    StubRecord& play = stub(kSoundPlay);
    StubRecord& other = stub(kSoundPlayOnOtherPlayer);
    StubRecord& stop = stub(kSoundStop);
    StubRecord& stop_music = stub(kStopCurrentMusic);
    enum { None, Music, Play, Other, Stop, StopMusic };
    struct Case {
        uint32_t id, flag;
        int play_cue, stop_cue;
    };
    const Case cases[] = {
        {0, 0, Music, StopMusic},      {99, 0, Music, StopMusic},  {100, 0, Play, Stop},
        {169, 0, Play, Stop},          {170, 0, Other, Stop},      {179, 0, Other, Stop},
        {180, 0, Play, Stop},          {0xFFFF, 0, Play, Stop},    {5, 1, None, None},
        {150, 1, None, Stop},          {175, 0x80, None, Stop},    {5, 0x100, Music, StopMusic},
        {0x10063, 0, Music, StopMusic}, {0x100AA, 0, Other, Stop},
    };
    StubRecord* records[] = {nullptr, &music, &play, &other, &stop, &stop_music};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "id " << c.id << " flag " << c.flag);
        for (auto [entry, want] : {std::pair{kPlayMusicOrSound, c.play_cue}, std::pair{kStopMusicOrSound, c.stop_cue}}) {
            for (StubRecord* r : records)
                if (r) r->calls.clear();
            run(entry, c.id, c.flag);
            for (int k = 1; k <= StopMusic; ++k) ASSERT_EQ(records[k]->calls.size(), k == want ? 1u : 0u) << k;
            if (want == Music) {
                EXPECT_EQ(music.calls[0].r[1], 1u);
            }
            if (want != None && want != StopMusic) {
                EXPECT_EQ(records[want]->calls[0].r[0], c.id & 0xFFFF);
            }
        }
    }
}

} // namespace
} // namespace tovaquarn::test::sound_control
