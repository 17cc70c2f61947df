// Start of a song on a player and the stop of a player, on synthetic song headers and records.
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

inline constexpr uint32_t kPlayer = 0x03001D10;
inline constexpr uint32_t kChannels = 0x03003F40;
inline constexpr uint32_t kMixers = 0x03001A48;
inline constexpr uint32_t kMixerSize = 52;
inline constexpr uint32_t kTones = 0x03003464;
inline constexpr uint32_t kToneSize = 40;
inline constexpr uint32_t kHeader = 0x0813A5C4;

uint32_t channel(uint32_t i) { return kChannels + kChannelRecordSize * i; }
uint32_t mixer(uint32_t i) { return kMixers + kMixerSize * i; }
uint32_t tone(uint32_t i) { return kTones + kToneSize * i; }

class PlayerTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(sound_driver_routines());
        seed_pattern(kPlayer, 64);
        seed_pattern(kChannels, kChannelRecordSize * 4);
        seed_pattern(kMixers, kMixerSize * 6);
        seed_pattern(kTones, kToneSize * 4);
        machine.poke32(kPlayer + mu::kPlChannelArray, kChannels);
        machine.poke8(kPlayer + mu::kPlLock, 0);
        machine.poke8(kPlayer + mu::kPlFlags, 0x80);
        clear = &stub(mu::kClearRegistersForPsg);
        action = &stub(kDoSoundAction);
        // The fill stands in for the DMA: 16-bit units of the value over the size.
        fill = &stub(kDmaFill, true, [] {
            for (uint32_t i = 0; i < reg(3); i += 2) store16(reg(2) + i, reg(1));
        });
    }

    // Links mixers first..first+count-1 into channel i's list with the given owner.
    void link(uint32_t i, uint32_t first, uint32_t count) {
        machine.poke32(channel(i) + mu::kChMixerHead, count == 0 ? 0 : mixer(first));
        for (uint32_t k = first; k < first + count; ++k) {
            machine.poke8(mixer(k) + kMixerStatus, 0x83);
            machine.poke32(mixer(k) + kMixerOwner, channel(i));
            machine.poke32(mixer(k) + kMixerPrevious, k == first ? 0 : mixer(k - 1));
            machine.poke32(mixer(k) + kMixerNext, k + 1 == first + count ? 0 : mixer(k + 1));
        }
    }
    void header(std::vector<uint32_t> sequences, uint8_t byte1, uint8_t priority, uint8_t mode) {
        cart.word(kHeader, static_cast<uint32_t>(sequences.size()) | byte1 << 8 | priority << 16 |
                               static_cast<uint32_t>(mode) << 24);
        cart.word(kHeader + 4, 0x0815C0DE);
        for (uint32_t i = 0; i < sequences.size(); ++i) cart.word(kHeader + 8 + 4 * i, sequences[i]);
    }
    CallResult start() {
        set_args({kPlayer, kHeader});
        return call_routine(kInitTrack);
    }
    CallResult stop(uint32_t entry) {
        set_args({kPlayer});
        return call_routine(entry);
    }
    // Writes to the records (the routine's own stack frame left out).
    static constexpr uint32_t kStackArea = 0x03007000;
    std::vector<BusAccess> writes_since(size_t begin) {
        std::vector<BusAccess> out;
        for (size_t i = begin; i < machine.log.size(); ++i)
            if (machine.log[i].write && machine.log[i].address < kStackArea) out.push_back(machine.log[i]);
        return out;
    }

    StubRecord* clear = nullptr;
    StubRecord* action = nullptr;
    StubRecord* fill = nullptr;
};

// --- Stop ---

TEST_F(PlayerTest, a_stop_releases_every_tone_record_and_mixer_list_of_the_song) {
    for (uint32_t entry : {kStopTrack, kStopTrackUnlocked}) {
        clear->calls.clear();
        machine.poke8(kPlayer + mu::kPlStatus, 0xC2);
        machine.poke8(kPlayer + mu::kPlChannelCount, 3);
        machine.poke8(kPlayer + kPlHeaderByte1, 0x9A);
        machine.poke8(kPlayer + mu::kPlFlags, 0x86);
        link(0, 0, 3);
        machine.poke32(channel(0) + mu::kChToneRecord, tone(1));
        machine.poke8(channel(0) + mu::kChVoiceType, 0xF3);
        machine.poke8(tone(1) + kToneStatus, 0x84);
        machine.poke32(tone(1) + kToneOwner, channel(0));
        link(1, 0, 0);
        machine.poke32(channel(1) + mu::kChToneRecord, 0);
        link(2, 3, 1);
        machine.poke32(channel(2) + mu::kChToneRecord, tone(3));
        machine.poke8(channel(2) + mu::kChVoiceType, 0x08);  // low bits 0: no generator
        link(3, 4, 2);  // beyond the channel count
        stop(entry);
        EXPECT_EQ(machine.peek8(kPlayer + mu::kPlStatus), 1u);
        EXPECT_EQ(machine.peek8(kPlayer + kPlHeaderByte1), 0u);
        EXPECT_EQ(machine.peek8(kPlayer + mu::kPlFlags), 0x84u);
        EXPECT_EQ(machine.peek8(kPlayer + mu::kPlLock), 0u);
        ASSERT_EQ(clear->calls.size(), 2u);
        EXPECT_EQ(clear->calls[0].r[0], tone(1));
        EXPECT_EQ(clear->calls[0].r[1] & 0xFF, 2u);
        EXPECT_EQ(clear->calls[1].r[0], tone(3));
        EXPECT_EQ(clear->calls[1].r[1] & 0xFF, 0xFFu) << "index outside 0-3";
        EXPECT_EQ(clear->calls[0].lr, (entry == kStopTrack ? 0x080046A6u : 0x08004716u) | 1);
        for (uint32_t t : {1u, 3u}) {
            EXPECT_EQ(machine.peek8(tone(t) + kToneStatus), 0u);
            EXPECT_EQ(machine.peek32(tone(t) + kToneOwner), 0u);
        }
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(machine.peek8(mixer(k) + kMixerStatus), 0u) << k;
            EXPECT_EQ(machine.peek32(mixer(k) + kMixerOwner), 0u);
            EXPECT_EQ(machine.peek32(mixer(k) + kMixerPrevious), 0u);
            EXPECT_EQ(machine.peek32(mixer(k) + kMixerNext), 0u);
        }
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(machine.peek32(channel(i) + mu::kChMixerHead), 0u);
            EXPECT_EQ(machine.peek32(channel(i) + mu::kChToneRecord), 0u);
        }
        EXPECT_EQ(machine.peek8(mixer(4) + kMixerStatus), 0x83u) << "channel 3 is not the song's";
        EXPECT_EQ(machine.peek32(channel(3) + mu::kChMixerHead), mixer(4));
    }
}

TEST_F(PlayerTest, the_taken_bit_is_written_back_only_when_it_was_set) {
    machine.poke8(kPlayer + mu::kPlStatus, 0x02);
    machine.poke8(kPlayer + mu::kPlChannelCount, 0);
    machine.poke8(kPlayer + mu::kPlFlags, 0xFC);
    const CallResult r = stop(kStopTrackUnlocked);
    EXPECT_EQ(writes_since(r.log_begin),
              (std::vector<BusAccess>{{true, 1, kPlayer + mu::kPlStatus, 1}, {true, 1, kPlayer + kPlHeaderByte1, 0}}));
}

TEST_F(PlayerTest, a_stop_of_an_idle_disabled_or_locked_player_writes_at_most_the_lock) {
    struct Case {
        uint8_t status, flags, lock;
    };
    for (Case c : {Case{0xFD, 0x80, 0}, Case{0x82, 0x81, 0}, Case{0x82, 0x80, 1}, Case{0x82, 0x80, 0xC0}}) {
        machine.poke8(kPlayer + mu::kPlStatus, c.status);
        machine.poke8(kPlayer + mu::kPlFlags, c.flags);
        machine.poke8(kPlayer + mu::kPlLock, c.lock);
        machine.poke8(kPlayer + mu::kPlChannelCount, 1);
        link(0, 0, 1);
        CallResult r = stop(kStopTrack);
        const std::vector<BusAccess> lock_only = {{true, 1, kPlayer + mu::kPlLock, 1},
                                                  {true, 1, kPlayer + mu::kPlLock, 0}};
        EXPECT_EQ(writes_since(r.log_begin), c.lock == 0 ? lock_only : std::vector<BusAccess>{});
        if (c.lock == 0) {  // the unlocked stop does not look at the lock
            r = stop(kStopTrackUnlocked);
            EXPECT_TRUE(writes_since(r.log_begin).empty());
        }
        EXPECT_EQ(machine.peek8(kPlayer + mu::kPlStatus), c.status);
        EXPECT_EQ(machine.peek8(mixer(0) + kMixerStatus), 0x83u);
        EXPECT_TRUE(clear->calls.empty());
    }
}

// --- Start ---

TEST_F(PlayerTest, a_start_takes_the_header_and_sets_up_its_channels) {
    machine.poke8(kPlayer + mu::kPlStatus, 0x01);
    machine.poke16(kPlayer + mu::kPlTempo, 0xA5B6);
    machine.poke16(kPlayer + mu::kPlTempoAccumulator, 0x00C7);
    header({0x08140001, 0x08140102, 0x08140203}, 0x9A, 0x40, 0x85);
    start();
    EXPECT_EQ(machine.peek32(kPlayer), 0x40 << 24 | 0x9A << 16 | 3 << 8 | 2u);
    EXPECT_EQ(machine.peek32(kPlayer + mu::kPlVoiceTable), 0x0815C0DEu);
    EXPECT_EQ(machine.peek32(kPlayer + kPlSongHeader), kHeader);
    EXPECT_EQ(machine.peek16(kPlayer + mu::kPlTempoIncrement), 256u);
    EXPECT_EQ(machine.peek16(kPlayer + mu::kPlTempo), 0xA5B6u) << "left for the tempo command";
    EXPECT_EQ(machine.peek16(kPlayer + mu::kPlTempoAccumulator), 0x00C7u);
    EXPECT_EQ(machine.peek8(kPlayer + mu::kPlEndedCount), 0u);
    EXPECT_EQ(machine.peek8(kPlayer + mu::kPlLock), 0u);
    ASSERT_EQ(action->calls.size(), 1u);
    EXPECT_EQ(action->calls[0].r[0], 0x85u);
    EXPECT_EQ(action->calls[0].lr, 0x08004617u);
    ASSERT_EQ(fill->calls.size(), 1u);
    EXPECT_EQ(fill->calls[0].r, (std::array<uint32_t, 4>{3, 0, kChannels, 240}));
    EXPECT_EQ(fill->calls[0].stacked[0], 16u);
    EXPECT_EQ(fill->calls[0].lr, 0x0800462Fu);
    EXPECT_TRUE(clear->calls.empty());
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t b = 0; b < kChannelRecordSize; ++b) {
            uint32_t want = 0;
            switch (b) {
            case 0: want = 1; break;
            case 5: case 6: want = 64; break;
            case 26: want = 2; break;
            case 27: want = 12; break;
            case 36: case 37: case 38: case 39: want = (0x08140001 + 0x101 * i) >> (8 * (b - 36)) & 0xFF; break;
            }
            EXPECT_EQ(machine.peek8(channel(i) + b), want) << "channel " << i << " byte " << b;
        }
    }
    EXPECT_EQ(machine.peek32(channel(3)), 0xC5C5C5C5u) << "records beyond the song keep their contents";
}

TEST_F(PlayerTest, the_priority_rule_decides_whether_a_playing_song_is_replaced) {
    struct Case {
        uint8_t status, check, playing_priority, new_priority;
        bool replaced;
    };
    for (Case c : {Case{0x82, 1, 0x40, 0x40, true}, Case{0x82, 1, 0x41, 0x40, false}, Case{0x82, 1, 0x40, 0x41, true},
                   Case{0x82, 0x80, 255, 254, false}, Case{0x82, 0x80, 255, 255, true}, Case{0x82, 0, 255, 0, true},
                   Case{0xFD, 1, 255, 0, true}}) {
        clear->calls.clear();
        machine.poke8(kPlayer + mu::kPlStatus, c.status);
        machine.poke8(kPlayer + mu::kPlChannelCount, 1);
        machine.poke8(kPlayer + mu::kPlSongPriority, c.playing_priority);
        machine.poke8(kPlayer + kPlPriorityCheck, c.check);
        machine.poke32(channel(0) + mu::kChToneRecord, tone(0));
        machine.poke8(channel(0) + mu::kChVoiceType, 1);
        link(0, 0, 1);
        header({0x08140001}, 0x11, c.new_priority, 0x00);
        start();
        const bool was_playing = (c.status & 2) != 0;
        EXPECT_EQ(machine.peek8(kPlayer + mu::kPlSongPriority), c.replaced ? c.new_priority : c.playing_priority);
        EXPECT_EQ(machine.peek8(kPlayer + mu::kPlStatus), c.replaced ? 2u : c.status);
        EXPECT_EQ(clear->calls.size(), c.replaced && was_playing ? 1u : 0u) << "the old song is stopped first";
        EXPECT_EQ(machine.peek8(mixer(0) + kMixerStatus), c.replaced && was_playing ? 0u : 0x83u);
        EXPECT_TRUE(action->calls.empty()) << "mode byte below 0x80";
        EXPECT_EQ(machine.peek8(kPlayer + mu::kPlLock), 0u);
    }
}

TEST_F(PlayerTest, an_empty_header_stops_the_player_and_leaves_it_idle) {
    for (uint8_t check : {uint8_t{0}, uint8_t{1}}) {
        machine.poke8(kPlayer + mu::kPlStatus, 0x82);
        machine.poke8(kPlayer + mu::kPlChannelCount, 1);
        machine.poke8(kPlayer + mu::kPlSongPriority, 0xF0);
        machine.poke8(kPlayer + kPlPriorityCheck, check);
        machine.poke32(kPlayer + kPlSongHeader, 0x08100000);
        machine.poke32(channel(0) + mu::kChToneRecord, 0);
        link(0, 0, 2);
        header({}, 0x11, 0x01, 0xFF);
        start();
        EXPECT_EQ(machine.peek8(kPlayer + mu::kPlStatus), 0u);
        EXPECT_EQ(machine.peek8(kPlayer + mu::kPlSongPriority), 0xF0u);
        EXPECT_EQ(machine.peek32(kPlayer + kPlSongHeader), 0x08100000u);
        EXPECT_EQ(machine.peek8(mixer(1) + kMixerStatus), 0u);
        EXPECT_TRUE(action->calls.empty());
        EXPECT_TRUE(fill->calls.empty());
        EXPECT_EQ(machine.peek8(kPlayer + mu::kPlLock), 0u);
    }
}

TEST_F(PlayerTest, a_start_on_a_locked_or_disabled_player_is_dropped) {
    header({0x08140001}, 0x11, 0x20, 0x80);
    machine.poke8(kPlayer + mu::kPlStatus, 0x01);
    machine.poke8(kPlayer + mu::kPlLock, 1);
    CallResult r = start();
    EXPECT_TRUE(writes_since(r.log_begin).empty());
    machine.poke8(kPlayer + mu::kPlLock, 0);
    machine.poke8(kPlayer + mu::kPlFlags, 0xFF);
    r = start();
    EXPECT_EQ(writes_since(r.log_begin), (std::vector<BusAccess>{{true, 1, kPlayer + mu::kPlLock, 1},
                                                                 {true, 1, kPlayer + mu::kPlLock, 0}}));
    EXPECT_TRUE(action->calls.empty());
}

// Player start and stop together: a song is started, takes notes, and its stop frees them all.
TEST_F(PlayerTest, a_started_song_is_stopped_with_its_notes_released) {
    machine.poke8(kPlayer + mu::kPlStatus, 0);
    header({0x08140001, 0x08140102}, 0x11, 0x20, 0x80);
    start();
    ASSERT_EQ(machine.peek8(kPlayer + mu::kPlStatus), 2u);
    EXPECT_EQ(action->calls.size(), 1u);
    link(1, 0, 2);
    machine.poke32(channel(1) + mu::kChToneRecord, tone(2));
    machine.poke8(channel(1) + mu::kChVoiceType, 4);
    stop(kStopTrack);
    EXPECT_EQ(machine.peek8(kPlayer + mu::kPlStatus), 1u);
    ASSERT_EQ(clear->calls.size(), 1u);
    EXPECT_EQ(clear->calls[0].r[1], 3u);
    EXPECT_EQ(machine.peek8(mixer(0) + kMixerStatus), 0u);
    EXPECT_EQ(machine.peek8(mixer(1) + kMixerStatus), 0u);
    EXPECT_EQ(machine.peek32(channel(1) + mu::kChMixerHead), 0u);
    EXPECT_EQ(machine.peek32(channel(0) + mu::kChReadPointer), 0x08140001u) << "the stop keeps the positions";
    // A second start does not stop again: the first stop emptied every channel.
    start();
    EXPECT_EQ(clear->calls.size(), 1u);
    EXPECT_EQ(machine.peek8(kPlayer + mu::kPlStatus), 2u);
}

}  // namespace
}  // namespace tovaquarn::test::sound_driver
