// The per-frame sound driver and the tempo step, on a synthetic player table and player records.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/sound_driver/sound_driver.h"
#include "support/game_harness.h"

namespace tovaquarn::test::sound_driver {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::sound_driver;
namespace mu = tovaquarn::game::music;

inline constexpr uint32_t kGameMusicInfo = 0x030019D0;
inline constexpr uint32_t kMusicInfoSize = 64;
inline constexpr uint32_t kPlayerTable = 0x08137A40;
// Player records in no particular order, 64 bytes apart.
inline constexpr uint32_t kPlayers[] = {0x03001D10, 0x03001C90, 0x03001DD0, 0x03001CD0, 0x03001D90};

class UpdateAudioTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(sound_driver_routines());
        info = relocate(kMusicInfoWord, kGameMusicInfo, kMusicInfoSize, "gMusicInfo");
        seed_pattern(info, kMusicInfoSize);
        machine.poke8(info + kMiBusy, 0);
        machine.poke8(info + kMiMusicMode, 0x81);
        machine.poke8(info + kMiMusicSelector, 0x80);
        cart.word(kPlayerTableWord, kPlayerTable, "player table");
        for (uint32_t i = 0; i < 5; ++i) {
            cart.word(kPlayerTable + kPlayerEntrySize * i, kPlayers[i]);
            cart.word(kPlayerTable + kPlayerEntrySize * i + 4, 0x0BAD0000 + i);
            cart.word(kPlayerTable + kPlayerEntrySize * i + 8, 0x0DEF0000 + i);
            seed_pattern(kPlayers[i], 64);
            machine.poke8(kPlayers[i] + mu::kPlStatus, 0x80);
        }
        cart.word(kPlayerCountWord, 4, "player count");
        sweep_keeps(order);
        StubRecord& track = stub(mu::kUpdateTrack, true, [this] { order.push_back(reg(0)); });
        tracks = &track;
        psg = &stub(mu::kUpdatePsgSounds, true, [this] { order.push_back(0x100 + load8(info + kMiBusy)); });
        mix = &stub(mu::kUpdateMusic, true, [this] { order.push_back(0x200 + load8(info + kMiBusy)); });
    }

    CallResult run() { return call_routine(kUpdateAudio); }

    uint32_t info = 0;
    std::vector<uint32_t> order;  // stepped players, then 0x100/0x200 + busy byte for the tone and mixing steps
    StubRecord* tracks = nullptr;
    StubRecord* psg = nullptr;
    StubRecord* mix = nullptr;
};

TEST_F(UpdateAudioTest, steps_the_playing_players_in_table_order_then_the_tone_and_mixing_steps) {
    machine.poke8(kPlayers[0] + mu::kPlStatus, 0x82);
    machine.poke8(kPlayers[1] + mu::kPlStatus, 0xFD);  // fade bits, not playing
    cart.word(kPlayerTable + kPlayerEntrySize * 2, 0);  // no player in this slot
    machine.poke8(kPlayers[3] + mu::kPlStatus, 0x03);
    machine.poke8(kPlayers[4] + mu::kPlStatus, 0x82);  // beyond the entry count
    run();
    EXPECT_EQ(order, (std::vector<uint32_t>{kPlayers[0], kPlayers[3], 0x101, 0x201}));
    for (const StubCall& c : tracks->calls) EXPECT_EQ(c.lr, 0x080047EFu);
    ASSERT_EQ(psg->calls.size(), 1u);
    EXPECT_EQ(psg->calls[0].lr, 0x08004801u);
    ASSERT_EQ(mix->calls.size(), 1u);
    EXPECT_EQ(mix->calls[0].lr, 0x08004807u);
    EXPECT_EQ(machine.peek8(info + kMiBusy), 0u);
}

TEST_F(UpdateAudioTest, a_status_changed_by_an_earlier_step_is_read_afresh) {
    machine.poke8(kPlayers[0] + mu::kPlStatus, 0x82);
    machine.poke8(kPlayers[1] + mu::kPlStatus, 0x82);
    machine.poke8(kPlayers[2] + mu::kPlStatus, 0x01);
    tracks->behaviour = [this] {
        order.push_back(reg(0));
        if (reg(0) == kPlayers[0]) {
            store8(kPlayers[1] + mu::kPlStatus, 0x01);
            store8(kPlayers[2] + mu::kPlStatus, 0x82);
        }
    };
    run();
    EXPECT_EQ(order, (std::vector<uint32_t>{kPlayers[0], kPlayers[2], 0x101, 0x201}));
}

TEST_F(UpdateAudioTest, the_first_entry_is_visited_even_with_an_entry_count_of_zero) {
    struct Case {
        uint32_t count;
        size_t stepped;
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{5, 5}}) {
        order.clear();
        for (uint32_t p : kPlayers) machine.poke8(p + mu::kPlStatus, 0x82);
        cart.word(kPlayerCountWord, c.count);
        run();
        ASSERT_EQ(order.size(), c.stepped + 2) << c.count;
        for (size_t i = 0; i < c.stepped; ++i) EXPECT_EQ(order[i], kPlayers[i]);
    }
}

TEST_F(UpdateAudioTest, music_mode_17_steps_only_the_selected_music_player) {
    struct Case {
        uint8_t selector;
        uint32_t player;
    };
    for (Case c : {Case{0, kPlayers[0]}, Case{1, kPlayers[1]}, Case{0xC0, kPlayers[1]}}) {
        order.clear();
        for (uint32_t p : kPlayers) machine.poke8(p + mu::kPlStatus, 0x82);
        machine.poke8(info + kMiMusicMode, kSoloMusicMode);
        machine.poke8(info + kMiMusicSelector, c.selector);
        run();
        EXPECT_EQ(order, (std::vector<uint32_t>{c.player, 0x101, 0x201})) << int(c.selector);
        EXPECT_EQ(tracks->calls.back().lr, 0x080047CBu);
    }
    // The selected player not playing: nothing is stepped, the tone and mixing steps still run.
    order.clear();
    machine.poke8(kPlayers[0] + mu::kPlStatus, 0xFD);
    machine.poke8(info + kMiMusicSelector, 0);
    run();
    EXPECT_EQ(order, (std::vector<uint32_t>{0x101, 0x201}));
}

TEST_F(UpdateAudioTest, music_mode_17_takes_the_selected_record_without_a_null_test) {
    // The entry's record address is 0: its status is read from address 0 (a firmware byte, here
    // without the playing bit), so nothing is stepped; the null-skipping of the table walk is not used.
    cart.word(kPlayerTable, 0);
    machine.poke8(info + kMiMusicMode, kSoloMusicMode);
    machine.poke8(info + kMiMusicSelector, 0);
    CallChecks checks;
    checks.no_poison = false;
    call_routine(kUpdateAudio, true, {}, checks);
    bool read_zero = false;
    for (size_t i = 0; i < machine.log.size(); ++i)
        if (machine.log[i].address == 0 && !machine.log[i].write) read_zero = true;
    EXPECT_TRUE(read_zero);
    EXPECT_TRUE(tracks->calls.empty());
}

TEST_F(UpdateAudioTest, a_held_busy_byte_skips_the_tone_and_mixing_steps_and_is_left_at_zero) {
    for (uint8_t busy : {uint8_t{1}, uint8_t{0x80}}) {
        order.clear();
        machine.poke8(kPlayers[0] + mu::kPlStatus, 0x82);
        machine.poke8(info + kMiBusy, busy);
        run();
        EXPECT_EQ(order, (std::vector<uint32_t>{kPlayers[0]}));
        EXPECT_EQ(machine.peek8(info + kMiBusy), 0u) << "released although another routine held it";
    }
}

// --- Tempo step ---

class TrackTempoStepTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(sound_driver_routines());
        seed_pattern(kPlayer, 64);
    }
    uint32_t step() {
        set_args({kPlayer});
        return call_routine(kTrackTempoStep).r(0);
    }
    static constexpr uint32_t kPlayer = 0x03001D50;
};

TEST_F(TrackTempoStepTest, turns_the_increment_into_whole_ticks_and_keeps_the_fraction) {
    struct Case {
        uint16_t increment, accumulator;
        uint32_t ticks, rest;
    };
    for (Case c : {Case{256, 0, 1, 0}, Case{255, 0, 0, 255}, Case{255, 255, 1, 254}, Case{600, 200, 3, 32},
                   Case{0, 0x7F, 0, 0x7F}, Case{384, 0x80, 2, 0}, Case{0xFF00, 0xFF, 255, 0xFF},
                   Case{0xFFFF, 0xFF, 0, 0xFE} /* the sum wraps at 65,536 */}) {
        machine.poke16(kPlayer + mu::kPlTempoIncrement, c.increment);
        machine.poke16(kPlayer + mu::kPlTempoAccumulator, c.accumulator);
        EXPECT_EQ(step(), c.ticks) << c.increment << " " << c.accumulator;
        EXPECT_EQ(machine.peek16(kPlayer + mu::kPlTempoAccumulator), c.rest);
        EXPECT_EQ(machine.peek16(kPlayer + mu::kPlTempoIncrement), c.increment);
    }
}

TEST_F(TrackTempoStepTest, the_ticks_over_many_frames_follow_the_exact_rate) {
    for (uint16_t increment : {uint16_t{1}, uint16_t{150}, uint16_t{255}, uint16_t{384}, uint16_t{1000}}) {
        machine.poke16(kPlayer + mu::kPlTempoIncrement, increment);
        machine.poke16(kPlayer + mu::kPlTempoAccumulator, 0);
        uint64_t total = 0;
        for (uint32_t frame = 1; frame <= 300; ++frame) {
            total += step();
            // Model: after n frames exactly floor(n x increment / 256) ticks have run.
            ASSERT_EQ(total, frame * uint64_t{increment} / 256) << increment << " frame " << frame;
        }
    }
}

}  // namespace
}  // namespace tovaquarn::test::sound_driver
