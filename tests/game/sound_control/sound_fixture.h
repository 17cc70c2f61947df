// Shared pieces of the sound control routines' tests: the fixture with the subsystem's routines,
// a sound table and a player table in the cartridge, eight player records and their channel arrays
// in guest RAM, every routine's pool words, and stubs of the sequencer's start and stop services.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/sound_control/sound_control.h"
#include "support/game_harness.h"

namespace tovaquarn::test::sound_control {

using namespace tovaquarn::game;
using namespace tovaquarn::game::music;
using namespace tovaquarn::game::sound_control;

inline constexpr uint32_t kPlayerTable = 0x0815A3C4;
inline constexpr uint32_t kSoundTable = 0x0816B2E8;
inline constexpr uint32_t kSoundCount = 64;
inline constexpr uint32_t kPlayerCount = 8;
inline constexpr uint32_t kRecords = 0x03004A40;
inline constexpr uint32_t kRecordSize = 64;
inline constexpr uint32_t kChannelArrays = 0x02031000;

inline uint32_t record(uint32_t i) { return kRecords + kRecordSize * i; }
inline uint32_t channels_of(uint32_t i) { return kChannelArrays + 0x400 * i; }
// Song header of sound id `id`: distinct for every id, with high bits set.
inline uint32_t header_of(uint32_t id) { return 0x08700001u + 0x10u * id; }
// The player of sound id `id`: spread over all eight players.
inline uint32_t player_index_of(uint32_t id) { return (id * 5 + 3) % kPlayerCount; }

class SoundTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(sound_control_routines());
        for (uint32_t i = 0; i < kPlayerCount; ++i) {
            cart.word(kPlayerTable + 12 * i, record(i));
            seed_pattern(record(i), kRecordSize);
            machine.poke32(record(i) + kPlChannelArray, channels_of(i));
            machine.poke8(record(i) + kPlLock, 0);
            machine.poke8(record(i) + kPlFlags, 0);
        }
        for (uint32_t id = 0; id < kSoundCount; ++id) {
            cart.word(kSoundTable + 8 * id, header_of(id));
            cart.word(kSoundTable + 8 * id + 4, 0xC7E10000u | player_index_of(id));
        }
        for (uint32_t w : {kPlayPlayersWord, kStopPlayersWord, kStopAllPlayersWord, kStopEnabledPlayersWord,
                           kNotPlayingPlayersWord, kPlayOrResumePlayersWord, kResumePlayersWord,
                           kResumeAllPlayersWord})
            cart.word(w, kPlayerTable);
        for (uint32_t w : {kPlaySoundsWord, kStopSoundsWord, kNotPlayingSoundsWord, kPlayOrResumeSoundsWord,
                           kResumeSoundsWord})
            cart.word(w, kSoundTable);
        for (uint32_t w : {kStopAllCountWord, kStopEnabledCountWord, kResumeAllCountWord})
            cart.word(w, 0x7FFF0000u | kPlayerCount);
        cart.word(kCharacterKind1Word, 0x5E3A0000u | 17);
        cart.word(kCharacterKind65Word, 0x9B120000u | 29);
    }

    CallResult run(uint32_t entry, uint32_t r0 = 0, uint32_t r1 = 0, uint32_t r2 = 0) {
        set_args({r0, r1, r2});
        return call_routine(entry);
    }
    uint32_t player_of(uint32_t id) { return record(player_index_of(id)); }
    uint8_t status(uint32_t player) { return machine.peek8(player + kPlStatus); }
};

} // namespace tovaquarn::test::sound_control
