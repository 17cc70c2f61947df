// Hatch unlock checks: the countdown regimes and the timed release (against a model), and the
// proximity check's column and row ranges, frame slots and masks.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/room_effects/room_effects_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kTimedMask = 0x02031900, kTimedState = 0x02031901;
// Records: hatches 0, 2, 3, 5 exist; 0, 3, 4, 5 have the lock flag; distinct other bits.
constexpr std::array<uint32_t, 6> kRecords = {0x140AFD2B, 0x150B7DC2, 0x160CF969,
                                              0x170D2EF5, 0x180E1F04, 0x190F3CB7};

class HatchUnlockTest : public RoomEffectsTest {
  protected:
    void SetUp() override {
        RoomEffectsTest::SetUp();
        cart.word(kUnlockMaskWord, kTimedMask);
        cart.word(kUnlockStateWord, kTimedState);
    }
    void place_records() {
        for (uint32_t i = 0; i < 6; ++i)
            machine.poke32(kHatchData + 4 * i, kRecords[i]);
    }
    static uint32_t unlocked(uint32_t r) {
        const uint32_t b0 = (r & 0xFF) & ~0x0Eu, b1 = (((r >> 8) & 0xF8) | 1);
        return (r & 0xFFFF0000u) | b1 << 8 | b0;
    }
};

TEST_F(HatchUnlockTest, CountdownAndTimedRelease) {
    StubRecord& proximity = stub(kRoomEffectCheckUnlockProximityHatches);
    struct Case {
        uint8_t timer, mask, state;
    };
    const Case cases[] = {{0, 0xFF, 1}, {1, 0xFF, 1},    {1, 0x3D, 0x80}, {1, 0, 1},      {1, 0xFF, 0},
                          {2, 0xFF, 1}, {0x7F, 0x29, 1}, {0x80, 0xFF, 1}, {0xFF, 0xFF, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "timer " << int(c.timer) << " mask " << int(c.mask) << " state " << int(c.state));
        place_records();
        machine.poke8(kDoorUnlockTimer, c.timer);
        machine.poke8(kTimedMask, c.mask);
        machine.poke8(kTimedState, c.state);
        machine.poke8(kLockedHatches, 0xE7);
        proximity.calls.clear();
        ASSERT_TRUE(call_routine(kRoomEffectCheckUnlockHatches).returned);
        const int t = static_cast<int8_t>(c.timer);
        EXPECT_EQ(proximity.calls.size(), t < 0 ? 1u : 0u);
        const uint8_t want_timer = t <= 0 ? c.timer : t == 1 ? 0xFF : static_cast<uint8_t>(t - 1);
        EXPECT_EQ(machine.peek8(kDoorUnlockTimer), want_timer);
        uint32_t mask = c.mask;
        for (uint32_t i = 0; i < 6; ++i) {
            const uint32_t r = kRecords[i];
            const bool opens = t == 1 && c.mask && c.state && (r & 1) && (r & 0x400) && ((c.mask >> i) & 1);
            if (opens) mask ^= 1u << i;
            EXPECT_EQ(machine.peek32(kHatchData + 4 * i), opens ? unlocked(r) : r) << "hatch " << i;
        }
        EXPECT_EQ(machine.peek8(kTimedMask), mask);
        EXPECT_EQ(machine.peek8(kLockedHatches), 0xE7);
    }
}

TEST_F(HatchUnlockTest, ProximityRanges) {
    // One hatch in slot 3 at column 10, top row 20; the player's hitbox top -77 (half: -38).
    struct Case {
        bool right;
        uint32_t column, row;
        bool opens;
    };
    const Case cases[] = {
        {true, 10, 20, true},  {true, 12, 19, true},  {true, 9, 20, false},  {true, 13, 20, false},
        {false, 8, 24, true},  {false, 10, 22, true}, {false, 7, 20, false}, {false, 11, 20, false},
        {true, 11, 18, false}, {true, 11, 25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "right " << c.right << " column " << c.column << " row " << c.row);
        const uint32_t record = 0x140A0000u | 0x0700 | 0xA1 | (c.right ? 0x10 : 0);
        machine.poke32(kHatchData + 12, record);
        machine.poke8(kLockedHatches, 0xC8);
        machine.poke8(kFrameCounter8Bit, 0xA3);
        machine.poke16(kRavikData + 22, static_cast<uint16_t>(c.column * 64 + 63));
        machine.poke16(kRavikData + 38, static_cast<uint16_t>(-77));
        // Row = (y - 38 + 1) >> 6: y = row * 64 + 37 is the first y of the row.
        machine.poke16(kRavikData + 24, static_cast<uint16_t>(c.row * 64 + 37));
        ASSERT_TRUE(call_routine(kRoomEffectCheckUnlockProximityHatches).returned);
        EXPECT_EQ(machine.peek32(kHatchData + 12), c.opens ? unlocked(record) : record);
        EXPECT_EQ(machine.peek8(kLockedHatches), c.opens ? 0xC0 : 0xC8);
        // One unit less in y falls into the row above.
        if (c.opens && c.row == 19) {
            machine.poke32(kHatchData + 12, record);
            machine.poke8(kLockedHatches, 0xC8);
            machine.poke16(kRavikData + 24, static_cast<uint16_t>(c.row * 64 + 36));
            ASSERT_TRUE(call_routine(kRoomEffectCheckUnlockProximityHatches).returned);
            EXPECT_EQ(machine.peek32(kHatchData + 12), record);
        }
    }
}

TEST_F(HatchUnlockTest, ProximitySlotsAndMasks) {
    struct Case {
        uint8_t frame, mask;
        uint32_t record;
        bool opens;
    };
    const Case cases[] = {
        {0x0B, 0x08, 0x140A07B1, true},  // slot 3
        {0x0E, 0xFF, 0x140A07B1, false}, // slot 6: no hatch
        {0x0F, 0xFF, 0x140A07B1, false}, // slot 7
        {0x0B, 0xF7, 0x140A07B1, false}, // no mask bit
        {0x0B, 0x08, 0x140A03B1, false}, // no lock flag
        {0x0B, 0x08, 0x140A07B0, false}, // does not exist
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << int(c.frame) << " mask " << int(c.mask));
        for (uint32_t i = 0; i < 6; ++i)
            machine.poke32(kHatchData + 4 * i, 0x140A07B1);
        machine.poke32(kHatchData + 12, c.record);
        machine.poke8(kLockedHatches, c.mask);
        machine.poke8(kFrameCounter8Bit, c.frame);
        machine.poke16(kRavikData + 22, 10 * 64);
        machine.poke16(kRavikData + 38, 0);
        machine.poke16(kRavikData + 24, 21 * 64);
        ASSERT_TRUE(call_routine(kRoomEffectCheckUnlockProximityHatches).returned);
        EXPECT_EQ(machine.peek32(kHatchData + 12), c.opens ? unlocked(c.record) : c.record);
        EXPECT_EQ(machine.peek8(kLockedHatches), c.opens ? (c.mask & ~8) : c.mask);
        for (uint32_t i : {0u, 1u, 2u, 4u, 5u})
            EXPECT_EQ(machine.peek32(kHatchData + 4 * i), 0x140A07B1u);
    }
}

} // namespace
} // namespace tovaquarn::test
