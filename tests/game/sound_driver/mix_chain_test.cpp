// One frame of sampled sound through the mixer routines together: echo seeding, two channels mixed,
// conversion into the rings; the ring bytes equal a mix computed here from the rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/sound_driver/sound_driver.h"
#include "support/game_harness.h"

namespace tovaquarn::test::sound_driver {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::sound_driver;

inline constexpr uint32_t kGameMusicInfo = 0x030019D0;
inline constexpr uint32_t kRing = 0x03006200;
inline constexpr uint32_t kAcc = 0x02011040;
inline constexpr uint32_t kTable = 0x08151E00;
inline constexpr uint32_t kRecords[2] = {0x03001A48, 0x03001A7C};
inline constexpr uint32_t kWaves[2] = {0x08160000, 0x08162000};

class MixChainTest : public GameRoutineTest {};

TEST_F(MixChainTest, a_frame_of_two_voices_reaches_the_rings_as_the_reference_mix) {
    use_routines(sound_driver_routines());
    const uint32_t info = relocate(kSeedMusicInfoWord, kGameMusicInfo, 64, "gMusicInfo");
    seed_pattern(info, 64);
    std::mt19937 rng(0x7E57);
    std::vector<uint8_t> table(512);
    for (uint8_t& t : table) t = static_cast<uint8_t>(rng());
    cart.blob(kTable, table);
    cart.word(kOutputTableWord, kTable);
    const uint8_t level = 90;
    machine.poke8(info + kMiEchoLevel, level);
    for (uint32_t i = 0; i < 0xC00; ++i) machine.poke8(kRing + i, static_cast<uint8_t>(rng()));
    const uint32_t groups = 12, slice = 0x40;  // 48 samples at ring offset 0x40

    // Two forward voices far from their ends: steps 0x4000 (native pitch) and 0x6000.
    std::vector<std::vector<int8_t>> data(2, std::vector<int8_t>(400));
    const uint32_t steps[2] = {0x4000, 0x6000};
    const uint8_t vol_a[2] = {128, 37}, vol_b[2] = {250, 64};
    for (uint32_t c = 0; c < 2; ++c) {
        for (int8_t& d : data[c]) d = static_cast<int8_t>(rng());
        cart.word(kWaves[c] + kWaveLoopFlag, 0);
        cart.word(kWaves[c] + kWaveLoopStart, 0);
        cart.word(kWaves[c] + kWaveEnd, 390);
        cart.blob(kWaves[c] + 16, std::span(reinterpret_cast<const uint8_t*>(data[c].data()), data[c].size()));
        seed_pattern(kRecords[c], 52);
        machine.poke8(kRecords[c] + kMixerMode, 0);
        machine.poke8(kRecords[c] + kMixerVolumeA, vol_a[c]);
        machine.poke8(kRecords[c] + kMixerVolumeB, vol_b[c]);
        machine.poke32(kRecords[c] + kMixerPosition, 0x4000 * 10 + 0x1000 * c);
        machine.poke32(kRecords[c] + kMixerStep, steps[c]);
        machine.poke32(kRecords[c] + kMixerWave, kWaves[c]);
        machine.poke32(kRecords[c] + kMixerSamples, kWaves[c] + 16);
    }

    // Reference from the rules.
    std::vector<int32_t> a(4 * groups), b(4 * groups);
    for (uint32_t s = 0; s < 4 * groups; ++s) {
        const int32_t sum = 2 * (static_cast<int8_t>(machine.peek8(kRing + slice + s)) +
                                 static_cast<int8_t>(machine.peek8(kRing + slice + 0x600 + s)));
        int32_t e = (sum * level) >> 9;
        if (e < 0) e += 1;
        a[s] = b[s] = e * 128;
        for (uint32_t c = 0; c < 2; ++c) {
            const uint32_t p = 0x4000 * 10 + 0x1000 * c + steps[c] * s;
            const int32_t s0 = data[c][p >> 14], s1 = data[c][(p >> 14) + 1];
            const int32_t v = s0 + static_cast<int32_t>(static_cast<uint32_t>((s1 - s0) * static_cast<int32_t>(p & 0x3FFF)) >> 14);
            a[s] += v * vol_a[c];
            b[s] += v * vol_b[c];
        }
    }

    set_args({kRing + slice, kRing + slice, kAcc, 2 * groups});
    EXPECT_EQ(call_routine(kSeedMixBuffer).r(0), kAcc + 32 * groups);
    for (uint32_t c = 0; c < 2; ++c) {
        set_args({kRecords[c], kAcc, groups});
        call_routine(kMixChannelSamples);
        EXPECT_EQ(machine.peek32(kRecords[c] + kMixerPosition), 0x4000 * 10 + 0x1000 * c + steps[c] * 4 * groups);
    }
    set_args({kRing + slice, kAcc, groups});
    EXPECT_EQ(call_routine(kConvertMixBuffer).r(0), kAcc + 32 * groups);
    for (uint32_t s = 0; s < 4 * groups; ++s) {
        EXPECT_EQ(machine.peek8(kRing + slice + s), table[(static_cast<uint32_t>(a[s]) >> 7) & 0x1FF]) << s;
        EXPECT_EQ(machine.peek8(kRing + slice + 0x600 + s), table[(static_cast<uint32_t>(b[s]) >> 7) & 0x1FF]) << s;
    }
}

}  // namespace
}  // namespace tovaquarn::test::sound_driver
