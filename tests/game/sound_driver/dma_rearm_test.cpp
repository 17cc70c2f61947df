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

namespace tovaquarn::test::sound_driver {
namespace {

class RestartSoundTest : public DmaRearmTest {
  protected:
    void SetUp() override {
        DmaRearmTest::SetUp();
        cart.word(kRestartDmaCountWord, 0x9A000004);
        cart.word(kRestartFillOffsetWord, 0x24);
        cart.word(kRestartFillControlWord, 0x01000012);
        cart.word(kRestartFlagWord, 0x03001F4B);
        seed_pattern(0x03001F48, 8);
        fill = &stub(kCopyOrFill, true, [] {
            // 16-bit fill of the unit at the source.
            for (uint32_t i = 0; i < (reg(2) & 0x1FFFFF); ++i) store16(reg(1) + 2 * i, load16(reg(0)));
        });
    }
    StubRecord* fill = nullptr;
};

TEST_F(RestartSoundTest, silences_the_generators_stops_the_dmas_and_clears_the_state) {
    machine.poke8(kMusicInfoAddress + kMiBusy, 0);
    const CallResult r = call_routine(kRestartSound);
    std::vector<BusAccess> io;
    for (size_t i = r.log_begin; i < machine.log.size(); ++i)
        if (machine.log[i].write && (machine.log[i].address >> 24) == 0x04) io.push_back(machine.log[i]);
    EXPECT_EQ(io, (std::vector<BusAccess>{{true, 2, 0x04000064, 0x8000}, {true, 1, 0x04000069, 0x08},
                                          {true, 2, 0x0400006C, 0x8000}, {true, 1, 0x04000070, 0x00},
                                          {true, 1, 0x04000079, 0x08}, {true, 2, 0x0400007C, 0x8000},
                                          {true, 4, 0x040000C4, 0x9A000004}, {true, 4, 0x040000D0, 0x9A000004},
                                          {true, 2, 0x040000C6, 0x0500}, {true, 2, 0x040000D2, 0x0500}}));
    ASSERT_EQ(fill->calls.size(), 1u);
    EXPECT_EQ(fill->calls[0].r[1], kMusicInfoAddress + 0x24);
    EXPECT_EQ(fill->calls[0].r[2], 0x01000012u);
    EXPECT_EQ(fill->calls[0].lr, 0x0800315Fu);
    for (uint32_t i = 0; i < 0x24; i += 4) EXPECT_EQ(machine.peek32(kMusicInfoAddress + 0x24 + i), 0u) << i;
    EXPECT_EQ(machine.peek8(0x03001F4B), 0u);
    EXPECT_EQ(machine.peek8(0x03001F4A), 0xC5u);
    EXPECT_EQ(machine.peek8(kMusicInfoAddress + kMiBusy), 0u);
}

TEST_F(RestartSoundTest, a_held_busy_byte_leaves_everything_untouched) {
    machine.poke8(kMusicInfoAddress + kMiBusy, 1);
    const CallResult r = call_routine(kRestartSound);
    for (size_t i = r.log_begin; i < machine.log.size(); ++i)
        if (machine.log[i].write) {
            EXPECT_EQ(machine.log[i].address >> 12, 0x03007u) << "only the frame";
        }
    EXPECT_TRUE(fill->calls.empty());
    EXPECT_EQ(machine.peek8(kMusicInfoAddress + kMiBusy), 1u);
}

}  // namespace
}  // namespace tovaquarn::test::sound_driver
