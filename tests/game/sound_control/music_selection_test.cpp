// Music selection on the two music players, against a model of the selection written here from the
// routines' steps: the calls made and the music-info fields left behind.
#include <random>
#include <vector>

#include "sound_fixture.h"

namespace tovaquarn::test::sound_control {
namespace {

inline constexpr uint32_t kInfo = kMusicInfo;

class MusicSelectionTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        seed_pattern(kInfo, 64);
        for (uint32_t w : {kCheckSetPlayersWord, kCheckPlayPlayersWord, kPlayMusicPlayersWord,
                           kStopCurrentPlayersWord, kFadeToMusicPlayersWord, kFadeMusicMainWord,
                           kFadeMusicSecondWord, kFadeMusic2MainWord, kFadeMusic2SecondWord})
            cart.word(w, kPlayerTable);
        for (uint32_t w : {kCheckSetSoundsWord, kCheckPlaySoundsWord, kPlayMusicSoundsWord})
            cart.word(w, kSoundTable);
        for (uint32_t w : {kFadeMusicInfoWord, kFadeMusic2InfoWord}) cart.word(w, kInfo);
        cart.word(kDefaultRoomTrackWord, 23);
    }
  public:
    void random_states_body(bool fade_in);

  protected:
    uint32_t main() { return record(0); }
    uint32_t second() { return record(1); }
    void set_info(uint8_t lock, uint16_t main_track, uint16_t second_track, uint8_t current, uint8_t mode,
                  uint16_t queued) {
        machine.poke8(kInfo + kMiLock, lock);
        machine.poke16(kInfo + kMiMainTrack, main_track);
        machine.poke16(kInfo + kMiSecondTrack, second_track);
        machine.poke8(kInfo + kMiCurrentPlayer, current);
        machine.poke8(kInfo + kMiMusicMode, mode);
        machine.poke16(kInfo + kMiQueuedTrack, queued);
    }
};

struct Player {
    uint8_t status, flags;
    uint32_t header;
};
struct Info {
    uint8_t lock;
    uint16_t main_track, second_track;
    uint8_t current, mode;
};
struct Outcome {
    std::vector<uint32_t> stops; // player indices
    int started = -1;            // player index
    Info info;
};

// The selection, step by step, on a copy of the state; the stubbed services change nothing.
Outcome model(Info info, const Player p[2], uint16_t track, uint8_t mode, uint32_t header, bool fade_in = false) {
    Outcome o;
    if (info.lock) {
        o.info = info;
        return o;
    }
    info.mode = mode;
    int target, other;
    if (mode == 0) {
        target = 0, other = 1;
        if (track == info.main_track) {
            if (!fade_in && (p[0].flags & 2)) o.stops.push_back(0);
            else if (p[0].status & 2) {
                o.info = info;
                return o;
            }
        }
    } else {
        const int cur = info.current ? 1 : 0;
        const uint16_t field = cur ? info.second_track : info.main_track;
        if (track == field && (p[cur].status & 2)) {
            o.info = info;
            return o;
        }
        target = (p[1 - cur].flags & 2) ? cur : 1 - cur;
        other = 1 - target;
    }
    if ((p[target].status & 0x1A) == 2 && p[target].header == header) {
        o.info = info;
        return o;
    }
    info.current = target;
    (target == 0 ? info.main_track : info.second_track) = track;
    if (p[other].status > 1 && !(p[other].flags & 2)) o.stops.push_back(other);
    o.started = target;
    o.info = info;
    return o;
}

void random_states(MusicSelectionTest& t, bool fade_in);

TEST_F(MusicSelectionTest, play_music_matches_the_model_over_random_states) {
    random_states(*this, false);
}

// The fade-in form: frames in r1, mode in r2, no stop of an effect in mode 0, started with a fade-in.
TEST_F(MusicSelectionTest, play_music_with_fade_in_matches_the_model_over_random_states) {
    cart.word(kFadeInMusicPlayersWord, kPlayerTable);
    cart.word(kFadeInMusicSoundsWord, kSoundTable);
    random_states(*this, true);
}

void random_states(MusicSelectionTest& t, bool fade_in) {
    t.random_states_body(fade_in);
}

void MusicSelectionTest::random_states_body(bool fade_in) {
    StubRecord& init = stub(fade_in ? kInitFadingMusic : kInitTrack);
    StubRecord& stop = stub(kStopTrack);
    std::mt19937 rng(0x5EED36u);
    const uint8_t statuses[] = {0x00, 0x01, 0x02, 0x0A, 0x12, 0x42, 0x03};
    for (int n = 0; n < 400; ++n) {
        const uint16_t track = rng() % kSoundCount;
        const uint8_t mode = rng() % 3 == 0 ? 0 : uint8_t(1 + rng() % 16);
        Info info{uint8_t(rng() % 8 == 0 ? 1 : 0), uint16_t(rng() % 2 ? track : (track + 1) % kSoundCount),
                  uint16_t(rng() % 2 ? track : (track + 2) % kSoundCount), uint8_t(rng() % 2 ? 0 : 0x80 | rng() % 4),
                  uint8_t(rng() % 32)};
        Player p[2];
        for (Player& q : p)
            q = {statuses[rng() % 7], uint8_t(rng() % 2 ? 0x02 | (rng() & 0xFC) : rng() & 0xFC),
                 rng() % 2 ? header_of(track) : 0x08F00000u | uint32_t(rng() & 0xFFFF)};
        set_info(info.lock, info.main_track, info.second_track, info.current, info.mode, 0x7A5C);
        for (int i = 0; i < 2; ++i) {
            machine.poke8(record(i) + kPlStatus, p[i].status);
            machine.poke8(record(i) + kPlFlags, p[i].flags);
            machine.poke32(record(i) + kTdSongHeader, p[i].header);
        }
        init.calls.clear();
        stop.calls.clear();
        SCOPED_TRACE(::testing::Message() << "case " << n << " track " << track << " mode " << unsigned(mode));
        if (fade_in) run(kPlayMusicWithFadeIn, 0xFFFF0000u | track, 0x70000u | (n + 1), 0x3300u | mode);
        else run(kPlayMusic, 0xFFFF0000u | track, 0x3300u | mode);
        const Outcome want = model(info, p, track, mode, header_of(track), fade_in);
        ASSERT_EQ(stop.calls.size(), want.stops.size());
        for (size_t k = 0; k < want.stops.size(); ++k) EXPECT_EQ(stop.calls[k].r[0], record(want.stops[k]));
        ASSERT_EQ(init.calls.size(), want.started >= 0 ? 1u : 0u);
        if (want.started >= 0) {
            EXPECT_EQ(init.calls[0].r[0], record(want.started));
            EXPECT_EQ(init.calls[0].r[1], header_of(track));
            EXPECT_EQ(init.calls[0].lr, fade_in ? 0x08003895u : 0x0800369Bu);
            if (fade_in) {
                EXPECT_EQ(init.calls[0].r[2], uint32_t(n + 1));
            }
        }
        EXPECT_EQ(machine.peek8(kInfo + kMiLock), want.info.lock);
        EXPECT_EQ(machine.peek8(kInfo + kMiMusicMode), want.info.mode);
        EXPECT_EQ(machine.peek16(kInfo + kMiMainTrack), want.info.main_track);
        EXPECT_EQ(machine.peek16(kInfo + kMiSecondTrack), want.info.second_track);
        if (want.started >= 0) EXPECT_EQ(machine.peek8(kInfo + kMiCurrentPlayer), unsigned(want.started));
        else EXPECT_EQ(machine.peek8(kInfo + kMiCurrentPlayer), info.current);
        EXPECT_EQ(machine.peek16(kInfo + kMiQueuedTrack), 0x7A5Cu);
    }
}

// The lock is clear while the start runs, so a sound mode in the song's header can take effect.
TEST_F(MusicSelectionTest, play_music_releases_the_lock_before_the_start) {
    uint32_t lock_seen = 0xFF;
    stub(kInitTrack, true, [&] { lock_seen = machine.peek8(kInfo + kMiLock); });
    stub(kStopTrack);
    set_info(0, 1, 2, 0, 0, 0);
    machine.poke8(main() + kPlStatus, 0);
    run(kPlayMusic, 5, 0);
    EXPECT_EQ(lock_seen, 0u);
}

TEST_F(MusicSelectionTest, check_set_new_music_track_fades_the_main_player_and_queues_the_track) {
    StubRecord& fade = stub(kApplyMusicSoundFading);
    struct Case {
        uint8_t mode, lock;
        uint32_t track;
        bool same_song;
        bool queues;
        uint16_t queued;
    };
    const Case cases[] = {
        {0, 0, 7, false, true, 7},   {0, 0, 0x10007, false, true, 7}, {0, 0, 0, false, true, 23},
        {0, 0, 7, true, false, 0},   {0, 0, 12, false, false, 0},     {3, 0, 7, false, false, 0},
        {0, 1, 7, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "track " << c.track << " mode " << unsigned(c.mode));
        fade.calls.clear();
        set_info(c.lock, 0x1111, 0x2222, 1, c.mode, 0x4444);
        const uint32_t track = c.track == 0 ? 23 : c.track & 0xFFFF;
        machine.poke32(main() + kTdSongHeader, c.same_song ? header_of(track) : 0x08FEDCB1u);
        machine.poke8(main() + kPlStatus, 0x01);
        run(kCheckSetNewMusicTrack, c.track);
        ASSERT_EQ(fade.calls.size(), c.queues ? 1u : 0u);
        if (c.queues) {
            EXPECT_EQ(fade.calls[0].r[0], main()) << "the main player whatever is current";
            EXPECT_EQ(fade.calls[0].r[1], 30u);
        }
        EXPECT_EQ(machine.peek16(kInfo + kMiQueuedTrack), c.queues ? c.queued : 0x4444u);
        EXPECT_EQ(machine.peek8(kInfo + kMiLock), c.lock);
    }
}

TEST_F(MusicSelectionTest, check_play_new_music_track_starts_the_queued_track_without_the_lock) {
    StubRecord& init = stub(kInitTrack);
    for (uint8_t lock : {0, 1}) {
        init.calls.clear();
        set_info(lock, 0x1111, 0x2222, 1, 0, 9);
        run(kCheckPlayNewMusicTrack);
        ASSERT_EQ(init.calls.size(), 1u);
        EXPECT_EQ(init.calls[0].r[0], main());
        EXPECT_EQ(init.calls[0].r[1], header_of(9));
        EXPECT_EQ(machine.peek8(kInfo + kMiCurrentPlayer), 0u);
        EXPECT_EQ(machine.peek16(kInfo + kMiMainTrack), 9u);
        EXPECT_EQ(machine.peek16(kInfo + kMiSecondTrack), 0x2222u);
        EXPECT_EQ(machine.peek16(kInfo + kMiQueuedTrack), 0u);
        EXPECT_EQ(machine.peek8(kInfo + kMiLock), lock);
    }
    for (auto [mode, queued] : {std::pair{4, 9}, std::pair{0, 0}}) {
        init.calls.clear();
        set_info(0, 0x1111, 0x2222, 1, uint8_t(mode), uint16_t(queued));
        run(kCheckPlayNewMusicTrack);
        EXPECT_TRUE(init.calls.empty());
        EXPECT_EQ(machine.peek8(kInfo + kMiCurrentPlayer), 1u);
        EXPECT_EQ(machine.peek16(kInfo + kMiMainTrack), 0x1111u);
    }
}

TEST_F(MusicSelectionTest, fades_and_stops_act_on_the_current_music_player) {
    StubRecord& fade = stub(kApplyMusicSoundFading);
    StubRecord& stop = stub(kStopTrack);
    StubRecord& play = stub(kPlayMusic);
    for (uint8_t current : {0, 1, 0x40}) {
        const uint32_t player = current ? second() : main();
        for (uint32_t entry : {kFadeMusic, kFadeMusic2}) {
            for (uint32_t frames : {0u, 45u, 0x10000u, 0xFFFFu}) {
                fade.calls.clear();
                stop.calls.clear();
                set_info(1, 0x1111, 0x2222, current, 5, 0);
                run(entry, frames);
                if ((frames & 0xFFFF) == 0) {
                    ASSERT_EQ(stop.calls.size(), 1u);
                    EXPECT_EQ(stop.calls[0].r[0], player);
                    EXPECT_TRUE(fade.calls.empty());
                } else {
                    ASSERT_EQ(fade.calls.size(), 1u);
                    EXPECT_EQ(fade.calls[0].r[0], player);
                    EXPECT_EQ(fade.calls[0].r[1], frames & 0xFFFF);
                    EXPECT_TRUE(stop.calls.empty());
                }
            }
        }
        stop.calls.clear();
        set_info(1, 0x1111, 0x2222, current, 5, 0);
        run(kStopCurrentMusic);
        ASSERT_EQ(stop.calls.size(), 1u);
        EXPECT_EQ(stop.calls[0].r[0], player);

        fade.calls.clear();
        play.calls.clear();
        machine.poke16(player + kTdQueuedTrack, 0);
        machine.poke8(player + kTdQueuedMode, 0);
        set_args({0xABCD0020u, 0x55550031u, 0x77000108u});
        call_routine(kFadeToMusic);
        ASSERT_EQ(fade.calls.size(), 1u);
        EXPECT_EQ(fade.calls[0].r[0], player);
        EXPECT_EQ(fade.calls[0].r[1], 0x20u);
        EXPECT_EQ(machine.peek16(player + kTdQueuedTrack), 0x31u);
        EXPECT_EQ(machine.peek8(player + kTdQueuedMode), 0x08u);
        EXPECT_TRUE(play.calls.empty());

        fade.calls.clear();
        set_args({0xABCD0000u, 0x55550031u, 0x77000108u});
        call_routine(kFadeToMusic);
        EXPECT_TRUE(fade.calls.empty());
        ASSERT_EQ(play.calls.size(), 1u);
        EXPECT_EQ(play.calls[0].r[0], 0x31u);
        EXPECT_EQ(play.calls[0].r[1], 0x08u);
    }
}

// Room music across a transition and special music alternating between the players, with a model
// of the sequencer's start and stop services (status and song only).
TEST_F(MusicSelectionTest, the_game_selects_room_and_special_music) {
    stub(kInitTrack, true, [&] {
        machine.poke8(reg(0) + kPlStatus, 0x02);
        machine.poke32(reg(0) + kTdSongHeader, reg(1));
    });
    stub(kStopTrack, true, [&] {
        if (machine.peek8(reg(0) + kPlStatus) & 0x02) machine.poke8(reg(0) + kPlStatus, 0x01);
    });
    stub(kApplyMusicSoundFading, true, [&] { machine.poke8(reg(0) + kPlStatus, 0x0A); });
    for (int i = 0; i < 2; ++i) {
        machine.poke8(record(i) + kPlStatus, 0);
        machine.poke32(record(i) + kTdSongHeader, 0);
    }
    set_info(0, 0, 0, 0, 0, 0);
    run(kPlayMusic, 3, 0);
    EXPECT_EQ(machine.peek32(main() + kTdSongHeader), header_of(3));
    run(kCheckSetNewMusicTrack, 3); // same song: plays on
    EXPECT_EQ(machine.peek8(main() + kPlStatus), 0x02u);
    run(kCheckSetNewMusicTrack, 4);
    EXPECT_EQ(machine.peek8(main() + kPlStatus), 0x0Au) << "fading out";
    run(kCheckPlayNewMusicTrack);
    EXPECT_EQ(machine.peek32(main() + kTdSongHeader), header_of(4));
    EXPECT_EQ(machine.peek16(kInfo + kMiMainTrack), 4u);
    run(kPlayMusic, 5, 2);
    EXPECT_EQ(machine.peek32(second() + kTdSongHeader), header_of(5));
    EXPECT_EQ(machine.peek8(main() + kPlStatus), 0x01u);
    EXPECT_EQ(machine.peek8(kInfo + kMiCurrentPlayer), 1u);
    run(kPlayMusic, 6, 2);
    EXPECT_EQ(machine.peek32(main() + kTdSongHeader), header_of(6));
    EXPECT_EQ(machine.peek8(second() + kPlStatus), 0x01u);
    EXPECT_EQ(machine.peek8(kInfo + kMiCurrentPlayer), 0u);
    run(kCheckSetNewMusicTrack, 7); // special music: the room pair does nothing
    EXPECT_EQ(machine.peek16(kInfo + kMiQueuedTrack), 0u);
}

} // namespace
} // namespace tovaquarn::test::sound_control
