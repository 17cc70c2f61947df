// Shared pieces of the music routines' tests: the fixture with the subsystem's routines, a player
// record, its channel records, mixer channels and tone records at the game's own addresses (they
// reach the routines only as arguments and links), sequences placed in the cartridge, and field
// accessors.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "support/game_harness.h"

namespace tovaquarn::test::music {

using namespace tovaquarn::game;
using namespace tovaquarn::game::music;

inline constexpr uint32_t kPlayer = 0x03005530;
inline constexpr uint32_t kChannels = 0x03003E10;
inline constexpr uint32_t kChannelSize = 80;
inline constexpr uint32_t kMixers = 0x03001A48;
inline constexpr uint32_t kMixerSize = 52;
inline constexpr uint32_t kTones = 0x03003464;
inline constexpr uint32_t kToneSize = 40;
inline constexpr uint32_t kSequence = 0x08123457; // odd on purpose: sequences lie at any alignment

inline uint32_t channel(uint32_t i) { return kChannels + kChannelSize * i; }
inline uint32_t mixer(uint32_t i) { return kMixers + kMixerSize * i; }
inline uint32_t tone(uint32_t i) { return kTones + kToneSize * i; }

class MusicTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(music_routines());
        seed_pattern(kPlayer, 64);
        seed_pattern(kChannels, kChannelSize * 3);
        seed_pattern(kMixers, kMixerSize * 4);
        seed_pattern(kTones, kToneSize * 4);
    }

    uint32_t ch = channel(0);

    // Places `bytes` at `address` in the cartridge and points the channel's read pointer there.
    void sequence(std::vector<uint8_t> bytes, uint32_t address = kSequence) {
        cart.blob(address, bytes);
        machine.poke32(ch + kChReadPointer, address);
    }
    uint32_t pointer() { return machine.peek32(ch + kChReadPointer); }

    // A table-reached command: r0 = channel.
    CallResult command(uint32_t entry) {
        set_args({ch});
        return call_routine(entry);
    }
    // A command the sequencer calls by name: r0 = player, r1 = channel.
    CallResult player_command(uint32_t entry) {
        set_args({kPlayer, ch});
        return call_routine(entry);
    }
};

} // namespace tovaquarn::test::music
