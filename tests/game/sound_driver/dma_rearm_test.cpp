// The re-arm of the two sound DMAs at the end of the rings.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/sound_driver/sound_driver.h"
#include "support/game_harness.h"

namespace tovaquarn::test::sound_driver {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::sound_driver;

inline constexpr uint32_t kRing = 0x03006A30;

class DmaRearmTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(sound_driver_routines());
        seed_pattern(kMusicInfoAddress, 64);
        cart.word(kRearmRingWord, kRing, "ring A");
    }
    std::vector<BusAccess> interrupt() {
        const CallResult r = call_routine(kDma2IntrCode);
        std::vector<BusAccess> out;
        for (size_t i = r.log_begin; i < machine.log.size(); ++i)
            if (machine.log[i].write && (machine.log[i].address >> 24) == 0x04) out.push_back(machine.log[i]);
        return out;
    }
};

TEST_F(DmaRearmTest, the_nth_interrupt_rearms_both_dmas_at_their_rings) {
    for (uint8_t length : {uint8_t{3}, uint8_t{96}}) {
        machine.poke8(kMusicInfoAddress + kMiRingBlocks, length);
        machine.poke8(kMusicInfoAddress + kMiBlockCounter, 0);
        for (uint32_t n = 1; n < length; ++n) {
            EXPECT_TRUE(interrupt().empty());
            EXPECT_EQ(machine.peek8(kMusicInfoAddress + kMiBlockCounter), n);
        }
        EXPECT_EQ(interrupt(), (std::vector<BusAccess>{{true, 4, 0x040000BC, kRing},
                                                       {true, 4, 0x040000C8, kRing + 0x600},
                                                       {true, 2, 0x040000C6, 0x0500},
                                                       {true, 2, 0x040000D2, 0x0500},
                                                       {true, 2, 0x040000C6, 0xB600},
                                                       {true, 2, 0x040000D2, 0xF600}}));
        EXPECT_EQ(machine.peek8(kMusicInfoAddress + kMiBlockCounter), 0u);
        EXPECT_EQ(machine.peek8(kMusicInfoAddress + kMiRingBlocks), length);
    }
}

TEST_F(DmaRearmTest, a_ring_length_of_zero_matches_when_the_counter_wraps) {
    machine.poke8(kMusicInfoAddress + kMiRingBlocks, 0);
    machine.poke8(kMusicInfoAddress + kMiBlockCounter, 0xFE);
    EXPECT_TRUE(interrupt().empty());
    EXPECT_EQ(machine.peek8(kMusicInfoAddress + kMiBlockCounter), 0xFFu);
    EXPECT_EQ(interrupt().size(), 6u);
    EXPECT_EQ(machine.peek8(kMusicInfoAddress + kMiBlockCounter), 0u);
}

}  // namespace
}  // namespace tovaquarn::test::sound_driver
