// Hatch locking: the records and masks after a lock by mask (against a model), the look each
// hatch is drawn in (entry hatch open then closing, others closed), and the lock of all hatches with
// the timer.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/room_effects/room_effects_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kTimedMask = 0x02031800, kTimedState = 0x02031801;
// The drawing stub notes the record's first two bytes as it finds them, per hatch.
constexpr uint32_t kDrawn = 0x02031810;

// Six records: exists or not, stage, side, type, state, timer bits; distinct per hatch.
constexpr std::array<uint32_t, 6> kRecords = {0x0C0A4F71, 0x1D0B2A40, 0x0E0CF89B,
                                              0x1F0D5B27, 0x100E0EC5, 0x110F9013};
constexpr std::array<uint8_t, 6> kDoors = {7, 3, 9, 3, 12, 5};

class HatchLockTest : public RoomEffectsTest {
  protected:
    void SetUp() override {
        RoomEffectsTest::SetUp();
        cart.word(kTimedLockMaskWord, kTimedMask);
        cart.word(kTimedLockStateWord, kTimedState);
        draw = &stub(kFxBgClipUpdateHatchAnimation, true, [this] {
            const uint32_t i = g_cpu.R[0] & 7;
            machine.poke16(kDrawn + 2 * i, machine.peek16(kHatchData + 4 * i));
        });
    }
    void place(uint8_t last_door) {
        for (uint32_t i = 0; i < 6; ++i) {
            machine.poke32(kHatchData + 4 * i, kRecords[i]);
            machine.poke8(kHatchDoorIds + i, kDoors[i]);
        }
        machine.poke8(kLastDoorUsed, last_door);
        seed_pattern(kDrawn, 12);
        machine.poke8(kLockedHatches, 0xC5);
        machine.poke8(kTimedMask, 0xC5);
        machine.poke8(kTimedState, 0xC5);
    }
    // Checks the records, the mask and the drawings after a lock of `mask` with entry door `last`.
    void check(uint32_t mask, uint8_t last, uint32_t mask_address, uint32_t other_mask) {
        uint32_t want_mask = 0;
        for (uint32_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(testing::Message() << "hatch " << i);
            const uint32_t r = kRecords[i];
            uint32_t byte0 = r & 0xFF, byte1 = (r >> 8) & 0xFF;
            const bool locked = (byte0 & 1) && ((mask >> i) & 1);
            uint16_t drawn = 0xC5C5;
            if (locked) {
                want_mask |= 1u << i;
                byte1 |= 4;
                byte0 = (byte0 & 0x1F) | 0xA0;
                const bool entry = kDoors[i] == last;
                drawn =
                    static_cast<uint16_t>(((byte0 & ~0x0Eu) | 8) | ((byte1 & ~3u) | (entry ? 1 : 3)) << 8);
                byte0 &= ~0x0Eu;
                byte1 = (byte1 & ~3u) | (entry ? 3 : 0);
            }
            EXPECT_EQ(machine.peek32(kHatchData + 4 * i), (r & 0xFFFF0000u) | byte1 << 8 | byte0);
            EXPECT_EQ(machine.peek16(kDrawn + 2 * i), drawn);
        }
        EXPECT_EQ(machine.peek8(mask_address), want_mask);
        EXPECT_EQ(machine.peek8(other_mask), 0xC5);
    }
    StubRecord* draw = nullptr;
};

TEST_F(HatchLockTest, LockByMask) {
    // Hatch 1 does not exist (byte 0 bit 0 clear); door 3 is that of hatches 1 and 3.
    for (uint32_t mask : {0u, 0xFFu, 0x3Fu, 0x0Au, 0xC1u, 0x7FFFFF24u}) {
        for (uint8_t last : {3, 12, 200}) {
            SCOPED_TRACE(testing::Message() << "mask " << mask << " last door " << int(last));
            place(last);
            set_args({mask});
            ASSERT_TRUE(call_routine(kRoomEffectLockHatches).returned);
            check(mask & 0xFF, last, kLockedHatches, kTimedMask);
            place(last);
            set_args({mask});
            ASSERT_TRUE(call_routine(kRoomEffectLockHatchesWithTimer).returned);
            check(mask & 0xFF, last, kTimedMask, kLockedHatches);
        }
    }
}

TEST_F(HatchLockTest, DrawingCallsAndTheTimedLockOfAll) {
    StubRecord& start = stub(kRoomEffectStartHatchLockAnimation);
    place(3);
    ASSERT_TRUE(call_routine(kRoomEffectCheckLockHatchesWithTimer).returned);
    EXPECT_EQ(machine.peek8(kTimedState), 2);
    EXPECT_EQ(machine.peek8(kTimedMask), 0x3D);
    EXPECT_EQ(machine.peek8(kLockedHatches), 0xC5) << "the plain mask is not touched";
    ASSERT_EQ(start.calls.size(), 5u);
    const uint32_t want[5][3] = {{0, 0, 0}, {2, 0, 0}, {3, 2, 3}, {4, 0, 0}, {5, 0, 0}};
    for (size_t c = 0; c < 5; ++c) {
        EXPECT_EQ(start.calls[c].r[0], want[c][0]);
        EXPECT_EQ(start.calls[c].r[1], want[c][1]);
        EXPECT_EQ(start.calls[c].r[2], want[c][2]);
    }
}

TEST_F(HatchLockTest, StartAnimationUsesTheLowBitsOfTheFinalState) {
    struct Case {
        uint32_t selector, final_state, drawn_state, end_state;
    };
    const Case cases[] = {{2, 3, 1, 3}, {0, 0, 3, 0}, {0x102, 0xFE, 1, 2}, {1, 0x81, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selector " << c.selector << " final " << c.final_state);
        place(0);
        set_args({0x304, c.selector, c.final_state});
        ASSERT_TRUE(call_routine(kRoomEffectStartHatchLockAnimation).returned);
        const uint32_t r = kRecords[4];
        const uint32_t b0 = r & 0xFF, b1 = (r >> 8) & 0xFF;
        ASSERT_EQ(draw->calls.size(), 1u);
        EXPECT_EQ(draw->calls[0].r[0], 4u);
        EXPECT_EQ(machine.peek16(kDrawn + 8), ((b0 & ~0x0Eu) | 8) | ((b1 & ~3u) | c.drawn_state) << 8);
        EXPECT_EQ(machine.peek32(kHatchData + 16),
                  (r & 0xFFFF0000u) | ((b1 & ~3u) | c.end_state) << 8 | (b0 & ~0x0Eu));
        draw->calls.clear();
    }
}

} // namespace
} // namespace tovaquarn::test
