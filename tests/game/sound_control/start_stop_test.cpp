// Starting, stopping and resuming sounds by id, the loops over every player, the resume of one
// player and the text printer's character sound, against a model of the decision table written here.
#include <optional>
#include <vector>

#include "sound_fixture.h"

namespace tovaquarn::test::sound_control {
namespace {

enum class Call { None, Init, Stop, Resume };

// The decision table of the conditional routines, written from the player's status and the
// same-song test alone.
Call model(uint32_t entry, uint8_t status, bool same) {
    const bool playing = status & 0x02, stopped = status & 0x01;
    switch (entry) {
    case kSoundPlay:
        return Call::Init;
    case kSoundStop:
        return playing && same ? Call::Stop : Call::None;
    case kSoundPlayNotAlreadyPlaying:
        return playing && same ? Call::None : Call::Init;
    case kSoundPlayOrResume:
        if (playing) return same ? Call::None : Call::Init;
        if (stopped) return same ? Call::Resume : Call::Init;
        return status == 0 ? Call::Init : Call::None;
    case kSoundResume:
        return stopped && same ? Call::Resume : Call::None;
    }
    return Call::None;
}

struct RoutineCase {
    uint32_t entry;
    uint32_t init_lr, stop_lr, resume_lr;
};
constexpr RoutineCase kRoutines[] = {
    {kSoundPlay, 0x0800272B, 0, 0},
    {kSoundStop, 0, 0x08002769, 0},
    {kSoundPlayNotAlreadyPlaying, 0x08002887, 0, 0},
    {kSoundPlayOrResume, 0x080028C7, 0, 0x080028CB},
    {kSoundResume, 0, 0, 0x0800292B},
};

TEST_F(SoundTest, each_routine_follows_the_decision_table_for_every_status_and_song) {
    StubRecord& init = stub(kInitTrack);
    StubRecord& stop = stub(kStopTrack);
    StubRecord& resume = stub(kResumeTrack);
    const uint8_t statuses[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x42, 0x82, 0x81, 0x80};
    uint32_t id = 3;
    for (const RoutineCase& rc : kRoutines) {
        for (uint8_t st : statuses) {
            for (bool same : {true, false}) {
                id = (id + 37) % kSoundCount;
                const uint32_t player = player_of(id);
                machine.poke8(player + kPlStatus, st);
                // Another sound sharing no header: its header differs by a high bit too.
                machine.poke32(player + kTdSongHeader, same ? header_of(id) : header_of(id) ^ 0x40000000u);
                init.calls.clear();
                stop.calls.clear();
                resume.calls.clear();
                SCOPED_TRACE(::testing::Message() << std::hex << "entry " << rc.entry << " status " << unsigned(st)
                                                  << " same " << same);
                // The high half of the id is not part of it.
                run(rc.entry, 0xBEEF0000u | id, 0x13572468u);
                const Call want = model(rc.entry, st, same);
                ASSERT_EQ(init.calls.size(), want == Call::Init ? 1u : 0u);
                ASSERT_EQ(stop.calls.size(), want == Call::Stop ? 1u : 0u);
                ASSERT_EQ(resume.calls.size(), want == Call::Resume ? 1u : 0u);
                if (want == Call::Init) {
                    EXPECT_EQ(init.calls[0].r[0], player);
                    EXPECT_EQ(init.calls[0].r[1], header_of(id));
                    EXPECT_EQ(init.calls[0].lr, rc.init_lr);
                }
                if (want == Call::Stop) {
                    EXPECT_EQ(stop.calls[0].r[0], player);
                    EXPECT_EQ(stop.calls[0].lr, rc.stop_lr);
                }
                if (want == Call::Resume) {
                    EXPECT_EQ(resume.calls[0].r[0], player);
                    EXPECT_EQ(resume.calls[0].lr, rc.resume_lr);
                }
                EXPECT_EQ(status(player), st) << "the routines themselves write nothing";
            }
        }
    }
}

TEST_F(SoundTest, two_ids_that_share_a_song_header_count_as_the_same_song) {
    StubRecord& init = stub(kInitTrack);
    // Sound 9 is an alias of sound 1: same header, same player.
    cart.word(kSoundTable + 8 * 9, header_of(1));
    cart.word(kSoundTable + 8 * 9 + 4, 0xC7E10000u | player_index_of(1));
    machine.poke8(player_of(1) + kPlStatus, 0x02);
    machine.poke32(player_of(1) + kTdSongHeader, header_of(1));
    run(kSoundPlayNotAlreadyPlaying, 9);
    EXPECT_TRUE(init.calls.empty());
}

// r0 = player; channels and their fade volumes are checked against a plain loop over the count.
TEST_F(SoundTest, resume_track_makes_a_stopped_player_play_at_full_fade_volume) {
    struct Case {
        uint8_t lock, status, count;
        bool resumes;
    };
    const Case cases[] = {
        {0, 0x01, 3, true}, {0, 0x01, 0, true}, {0, 0xF5, 2, true}, {0, 0x02, 3, false},
        {0, 0x00, 3, false}, {1, 0x01, 3, false}, {0x80, 0x01, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lock " << unsigned(c.lock) << " status " << unsigned(c.status)
                                          << " count " << unsigned(c.count));
        const uint32_t player = record(5);
        machine.poke8(player + kPlLock, c.lock);
        machine.poke8(player + kPlStatus, c.status);
        machine.poke8(player + kPlChannelCount, c.count);
        seed_pattern(channels_of(5), 80 * 4);
        std::vector<uint8_t> before(80 * 4);
        for (uint32_t i = 0; i < before.size(); ++i) before[i] = machine.peek8(channels_of(5) + i);
        run(kResumeTrack, player);
        EXPECT_EQ(machine.peek8(player + kPlLock), c.resumes || c.lock == 0 ? 0u : c.lock);
        EXPECT_EQ(status(player), c.resumes ? 0x02u : c.status);
        for (uint32_t i = 0; i < before.size(); ++i) {
            const bool fade = c.resumes && i % 80 == kTvFadeVolume && i / 80 < c.count;
            ASSERT_EQ(machine.peek8(channels_of(5) + i), fade ? 64u : before[i]) << "byte " << i;
        }
    }
}

TEST_F(SoundTest, the_loops_visit_every_table_entry_last_first_with_a_16_bit_count) {
    struct Case {
        uint32_t entry, count_word, target;
        bool skips_disabled;
    };
    const Case cases[] = {
        {kStopAllMusicAndSounds, kStopAllCountWord, kStopTrack, false},
        {kStopAllEnabledPlayers, kStopEnabledCountWord, kStopTrack, true},
        {kResumeAllMusicAndSounds, kResumeAllCountWord, kResumeTrack, false},
    };
    machine.poke8(record(2) + kPlFlags, 0x01);
    machine.poke8(record(4) + kPlFlags, 0xFE); // another flag bit: not disabled
    for (const Case& c : cases) {
        for (uint32_t count : {0u, 1u, 6u}) {
            SCOPED_TRACE(::testing::Message() << std::hex << c.entry << " count " << count);
            StubRecord& target = stub(c.target);
            target.calls.clear();
            cart.word(c.count_word, 0x00030000u | count);
            run(c.entry);
            std::vector<uint32_t> want;
            for (uint32_t i = count; i-- > 0;)
                if (!c.skips_disabled || i != 2) want.push_back(record(i));
            ASSERT_EQ(target.calls.size(), want.size());
            for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(target.calls[k].r[0], want[k]);
        }
    }
}

TEST_F(SoundTest, the_character_sound_starts_the_sound_of_kinds_1_33_and_65_only) {
    StubRecord& play = stub(kSoundPlayNotAlreadyPlaying);
    const std::pair<uint32_t, std::optional<uint32_t>> cases[] = {
        {1, 0x5E3A0011u}, {33, 502u}, {65, 0x9B12001Du}, {0x141, 0x9B12001Du}, {0, std::nullopt},
        {2, std::nullopt}, {32, std::nullopt}, {34, std::nullopt}, {64, std::nullopt}, {66, std::nullopt},
        {255, std::nullopt},
    };
    for (const auto& [kind, id] : cases) {
        for (uint32_t code : {0u, 64u, 0xFFFFFFFFu}) {
            play.calls.clear();
            run(kPlayCharacterAppearingSound, code, kind);
            ASSERT_EQ(play.calls.size(), id ? 1u : 0u) << kind;
            if (id) {
                EXPECT_EQ(play.calls[0].r[0], *id);
                EXPECT_EQ(play.calls[0].lr, 0x08003D47u);
            }
        }
    }
}

// Start and stop of sound effects together: a model of the sequencer's start and stop services
// (status only), with the real resume; a sound plays, is not restarted, stops, resumes and restarts.
TEST_F(SoundTest, sounds_start_stop_and_resume_by_id) {
    std::vector<uint32_t> starts;
    sweep_keeps(starts);
    stub(kInitTrack, true, [&] {
        const uint32_t p = reg(0);
        if (machine.peek8(p + kPlLock) || (machine.peek8(p + kPlFlags) & 1)) return;
        machine.poke8(p + kPlStatus, 0x02);
        machine.poke32(p + kTdSongHeader, reg(1));
        starts.push_back(reg(1));
    });
    stub(kStopTrack, true, [&] {
        const uint32_t p = reg(0);
        if (machine.peek8(p + kPlLock) || (machine.peek8(p + kPlFlags) & 1)) return;
        if (machine.peek8(p + kPlStatus) & 0x02) machine.poke8(p + kPlStatus, 0x01);
    });
    const uint32_t id = 42 % kSoundCount, p = player_of(id);
    machine.poke8(p + kPlStatus, 0);
    machine.poke8(p + kPlChannelCount, 2);
    run(kSoundPlayNotAlreadyPlaying, id);
    run(kSoundPlayNotAlreadyPlaying, id);
    EXPECT_EQ(starts.size(), 1u);
    run(kStopAllMusicAndSounds);
    EXPECT_EQ(status(p), 0x01);
    machine.poke8(channels_of(player_index_of(id)) + 80 + kTvFadeVolume, 7);
    run(kSoundPlayOrResume, id);
    EXPECT_EQ(status(p), 0x02);
    EXPECT_EQ(starts.size(), 1u) << "resumed, not restarted";
    EXPECT_EQ(machine.peek8(channels_of(player_index_of(id)) + 80 + kTvFadeVolume), 64u);
    run(kSoundStop, id);
    EXPECT_EQ(status(p), 0x01);
    run(kSoundPlayNotAlreadyPlaying, id);
    EXPECT_EQ(starts.size(), 2u) << "a stopped song starts again from its beginning";
    run(kSoundPlay, id + 8); // another sound on the same player
    EXPECT_EQ(starts.back(), header_of(id + 8));
}

} // namespace
} // namespace tovaquarn::test::sound_control
