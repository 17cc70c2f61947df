// Echo seeding of the mix accumulator and its conversion into the output rings, against references
// computed here from the rules.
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
inline constexpr uint32_t kRingA = 0x03006200;
inline constexpr uint32_t kAccumulator = 0x02011040;
inline constexpr uint32_t kTable = 0x08151E00;

class MixBufferTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(sound_driver_routines());
        info = relocate(kSeedMusicInfoWord, kGameMusicInfo, 64, "gMusicInfo");
        seed_pattern(info, 64);
        seed_pattern(kAccumulator, 0x400);
        seed_pattern(kRingA, 0xC00);
    }
    int8_t ring(uint32_t address) { return static_cast<int8_t>(machine.peek8(address)); }
    uint32_t info = 0;
};

TEST_F(MixBufferTest, the_echo_rounds_negative_results_up_by_one) {
    struct Case {
        uint8_t level;
        std::array<int8_t, 4> bytes;  // A0, B0, A1, B1 of the first sample
        int32_t e;
    };
    for (Case c : {Case{1, {-1, 0, 0, 0}, 0}, Case{1, {-128, -128, -128, -128}, 0}, Case{3, {-100, -71, 0, 0}, -1},
                   Case{7, {70, 0, 0, 3}, 0}, Case{4, {127, 0, 1, 0}, 1}, Case{0, {127, 127, 127, 127}, 0},
                   Case{127, {127, 127, 127, 127}, 126},
                   Case{127, {-128, -128, -128, -128}, -126} /* exactly -127 x 512, still raised by one */}) {
        machine.poke8(info + kMiEchoLevel, c.level);
        const uint32_t second = kRingA + 0x101;
        machine.poke8(kRingA, static_cast<uint8_t>(c.bytes[0]));
        machine.poke8(kRingA + kRingBOffset, static_cast<uint8_t>(c.bytes[1]));
        machine.poke8(second, static_cast<uint8_t>(c.bytes[2]));
        machine.poke8(second + kRingBOffset, static_cast<uint8_t>(c.bytes[3]));
        set_args({kRingA, second, kAccumulator, 1});
        EXPECT_EQ(call_routine(kSeedMixBuffer).r(0), kAccumulator + 16);
        EXPECT_EQ(machine.peek32(kAccumulator), static_cast<uint32_t>(c.e) << 7) << int(c.level);
        EXPECT_EQ(machine.peek32(kAccumulator + 4), static_cast<uint32_t>(c.e) << 7);
        EXPECT_EQ(machine.peek32(kAccumulator + 16), 0xC5C5C5C5u) << "one iteration writes four words";
    }
}

TEST_F(MixBufferTest, the_seeded_slice_matches_the_reference) {
    std::mt19937 rng(0x5EED);
    for (uint32_t i = 0; i < 0xC00; ++i) machine.poke8(kRingA + i, static_cast<uint8_t>(rng()));
    for (uint8_t level : {uint8_t{0}, uint8_t{1}, uint8_t{64}, uint8_t{127}}) {
        machine.poke8(info + kMiEchoLevel, level);
        const uint32_t first = kRingA + 0x40, second = kRingA + 0x40;
        const uint32_t pairs = 20;
        set_args({first, second, kAccumulator, pairs});
        EXPECT_EQ(call_routine(kSeedMixBuffer).r(0), kAccumulator + 16 * pairs);
        for (uint32_t s = 0; s < 2 * pairs; ++s) {
            // Equal sources: the sum is 2 (A + B); floor division by 512, then one up when negative.
            const int64_t x = 2 * (ring(first + s) + ring(first + kRingBOffset + s)) * int64_t{level};
            int64_t e = x >= 0 ? x / 512 : -((-x + 511) / 512);
            if (e < 0) e += 1;
            EXPECT_EQ(machine.peek32(kAccumulator + 8 * s), static_cast<uint32_t>(e) << 7) << s;
            EXPECT_EQ(machine.peek32(kAccumulator + 8 * s + 4), static_cast<uint32_t>(e) << 7) << s;
        }
    }
}

TEST_F(MixBufferTest, the_conversion_maps_bits_7_to_15_through_the_table) {
    std::vector<uint8_t> table(512);
    std::mt19937 rng(0xAB12);
    for (uint8_t& t : table) t = static_cast<uint8_t>(rng());
    cart.blob(kTable, table, "output table");
    cart.word(kOutputTableWord, kTable);
    std::vector<uint32_t> words = {0, 0x80, 0xFF80, 0x10000, 0x7F, 0xFFFFFFFF, 0x12345680, 0x80000000};
    while (words.size() < 48) words.push_back(rng());
    for (uint32_t i = 0; i < words.size(); ++i) machine.poke32(kAccumulator + 4 * i, words[i]);
    const uint32_t groups = static_cast<uint32_t>(words.size()) / 8;
    set_args({kRingA + 0x5F0, kAccumulator, groups});
    EXPECT_EQ(call_routine(kConvertMixBuffer).r(0), kAccumulator + 32 * groups);
    for (uint32_t s = 0; s < 4 * groups; ++s) {
        EXPECT_EQ(machine.peek8(kRingA + 0x5F0 + s), table[(words[2 * s] >> 7) & 0x1FF]) << s;
        EXPECT_EQ(machine.peek8(kRingA + 0x5F0 + kRingBOffset + s), table[(words[2 * s + 1] >> 7) & 0x1FF]) << s;
    }
    EXPECT_EQ(machine.peek8(kRingA + 0x5F0), table[0]);
    EXPECT_EQ(machine.peek8(kRingA + 0x5F1), table[511]) << "0xFF80";
    EXPECT_EQ(machine.peek8(kRingA + 0x5F0 + 4 * groups), 0xC5u) << "nothing past the slice";
}

}  // namespace
}  // namespace tovaquarn::test::sound_driver
