// Navigation rooms: the list search, the navigation locks by story event (lock and release modes,
// against a model), and the story's hatch locks for other rooms.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/room_effects/room_effects_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kList = 0x08323000, kNavTable = 0x08324000, kEventTable = 0x08325000;
constexpr uint32_t kDmaBlock = 0x02031A00, kPause = 0x02031A10, kDisable = 0x02031A11;

// Hatches 0 (side set, locked), 1 (side clear), 2 (absent), 3 (side clear, locked), 4 (side set),
// 5 (side clear); distinct stage, type and timer bits.
constexpr std::array<uint32_t, 6> kRecords = {0x140A2D77, 0x150B3AE5, 0x160C4D62,
                                              0x170D0CA9, 0x180E7B1B, 0x190F11CD};
constexpr std::array<uint8_t, 6> kDoors = {4, 8, 2, 6, 1, 9};

class NavigationTest : public RoomEffectsTest {
  protected:
    void SetUp() override {
        RoomEffectsTest::SetUp();
        cart.word(kNavigationListWord, kList);
        cart.word(kNavigationDmaWord, kDmaBlock);
        cart.word(kNavigationDmaSourceWord, 0x08555550);
        cart.word(kNavigationDmaDestinationWord, 0x06004000);
        cart.word(kNavigationDmaControlWord, 0x84000010);
        cart.word(kNavigationTableWord, kNavTable);
        cart.word(kNavigationPauseWord, kPause);
        cart.word(kEventLockTableWord, kEventTable);
        cart.word(kEventLockDisableWord, kDisable);
    }
    void list(std::vector<std::array<uint8_t, 2>> pairs) {
        for (size_t i = 0; i < pairs.size(); ++i) {
            cart.byte(kList + 2 * static_cast<uint32_t>(i), pairs[i][0]);
            cart.byte(kList + 2 * static_cast<uint32_t>(i) + 1, pairs[i][1]);
        }
    }
    uint8_t navigation_of(uint8_t area, uint32_t room) {
        machine.poke8(kCurrentArea, area);
        machine.poke8(kCurrentNavigationRoom, 0xC5);
        set_args({room});
        EXPECT_TRUE(call_routine(kRoomEffectSetCurrentNavigationRoom).returned);
        return machine.peek8(kCurrentNavigationRoom);
    }
    void place_hatches(uint8_t last) {
        for (uint32_t i = 0; i < 6; ++i) {
            machine.poke32(kHatchData + 4 * i, kRecords[i]);
            machine.poke8(kHatchDoorIds + i, kDoors[i]);
        }
        machine.poke8(kLastDoorUsed, last);
    }
};

TEST_F(NavigationTest, ListSearch) {
    list({{1, 5}, {2, 9}, {1, 4}, {3, 0x20}, {2, 9}, {255, 0}});
    struct Case {
        uint8_t area;
        uint32_t room;
        uint8_t want;
    };
    const Case cases[] = {{2, 8, 1}, {1, 3, 2}, {3, 0x1F, 3}, {1, 4, 0},
                          {1, 5, 0}, {2, 9, 0}, {4, 8, 0},    {2, 0x108, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(navigation_of(c.area, c.room), c.want) << int(c.area) << "/" << c.room;
}

TEST_F(NavigationTest, EmptyAndUnterminatedLists) {
    list({{255, 1}});
    EXPECT_EQ(navigation_of(255, 0), 0);
    // A list without its end mark: the walk ends after 256 pairs with no navigation room.
    for (uint32_t i = 0; i < 256; ++i)
        list({{7, 7}});
    for (uint32_t i = 0; i < 256; ++i) {
        cart.byte(kList + 2 * i, 7);
        cart.byte(kList + 2 * i + 1, 7);
    }
    EXPECT_EQ(navigation_of(1, 1), 0);
}

struct NavWorld {
    uint8_t navigation, event, pause, last;
};

TEST_F(NavigationTest, NavigationLocksAgainstTheRules) {
    // Entries: event 20 locks rooms 1 (both sides), 6 (side set) and 11 (side clear); event 20 again
    // (never reached); event 30 locks nothing; event 40: room 9 side clear only, bits 22-23 set.
    const uint8_t entries[][4] = {
        {10, 0, 0, 0}, {20, 0x03, 0x04, 0x20}, {20, 0xFF, 0xFF, 0xFF}, {30, 0, 0, 0}, {40, 0, 0, 0xC2}};
    for (uint32_t e = 0; e < 89; ++e)
        for (uint32_t b = 0; b < 4; ++b)
            cart.byte(kNavTable + 4 * e + b, e < 5 ? entries[e][b] : (b ? 0xFF : 200));
    std::vector<NavWorld> worlds;
    for (uint8_t nav : {1, 6, 9, 11, 12})
        for (uint8_t event : {20, 30, 40, 41})
            for (uint8_t pause : {0, 0x80})
                for (uint8_t last : {1, 6})
                    worlds.push_back({nav, event, pause, last});
    unwind_sweep = false;
    StubRecord& start = stub(kRoomEffectStartHatchLockAnimation);
    for (const NavWorld& w : worlds) {
        SCOPED_TRACE(testing::Message() << "navigation " << int(w.navigation) << " event " << int(w.event)
                                        << " pause " << int(w.pause) << " last " << int(w.last));
        place_hatches(w.last);
        machine.poke8(kCurrentNavigationRoom, w.navigation);
        machine.poke8(kEventCounter, w.event);
        machine.poke8(kPause, w.pause);
        machine.poke8(kLockedHatches, 0xC5);
        machine.poke8(kDoorUnlockTimer, 0x85);
        start.calls.clear();
        const CallResult r = call_routine(kRoomEffectDetermineNavigationRoomHatchesToLock);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(r.r(0), 0u);
        // The model.
        uint32_t set_bit = 0, clear_bit = 0;
        for (const auto& e : entries)
            if (e[0] == w.event) {
                if (w.navigation <= 11) {
                    const uint32_t field = e[1] | e[2] << 8 | e[3] << 16, bit = 2 * (w.navigation - 1u);
                    set_bit = (field >> bit) & 1;
                    clear_bit = (field >> (bit + 1)) & 1;
                }
                break;
            }
        uint8_t mask = 0xC5, timer = 0x85;
        std::vector<uint32_t> drawn;
        std::array<uint32_t, 6> records = kRecords;
        if (set_bit || clear_bit || w.pause) {
            mask = 0;
            for (uint32_t i = 0; i < 6; ++i) {
                uint32_t& rec = records[i];
                if (!(rec & 1)) continue;
                const uint32_t b = (rec & 0x10) ? set_bit : clear_bit;
                if (w.pause) {
                    if ((rec & 0x400) && !b) {
                        mask |= 1u << i;
                        timer = 1;
                    }
                } else if (b) {
                    mask |= 1u << i;
                    rec |= 0x400;
                    if (kDoors[i] == w.last)
                        rec = (rec | 0x300) & ~0x0Eu;
                    else
                        drawn.push_back(i);
                }
            }
        }
        EXPECT_EQ(machine.peek8(kLockedHatches), mask);
        EXPECT_EQ(machine.peek8(kDoorUnlockTimer), timer);
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(machine.peek32(kHatchData + 4 * i), records[i]) << "hatch " << i;
        ASSERT_EQ(start.calls.size(), drawn.size());
        for (size_t c = 0; c < drawn.size(); ++c) {
            EXPECT_EQ(start.calls[c].r[0], drawn[c]);
            EXPECT_EQ(start.calls[c].r[1], 0u);
            EXPECT_EQ(start.calls[c].r[2], 0u);
        }
    }
}

TEST_F(NavigationTest, NotANavigationRoomAndTheSweep) {
    place_hatches(6);
    seed_pattern(kDmaBlock, 12);
    machine.poke8(kCurrentNavigationRoom, 0);
    const CallResult none = call_routine(kRoomEffectDetermineNavigationRoomHatchesToLock);
    ASSERT_TRUE(none.returned);
    EXPECT_EQ(none.r(0), 1u);
    EXPECT_EQ(machine.peek32(kDmaBlock), 0xC5C5C5C5u) << "no transfer outside navigation rooms";
    // Room 1 at event 20 locks both sides, the real drawing stubbed below it; the DMA words go out.
    cart.byte(kNavTable, 20);
    cart.byte(kNavTable + 1, 3);
    cart.byte(kNavTable + 2, 0);
    cart.byte(kNavTable + 3, 0);
    stub(kFxBgClipUpdateHatchAnimation);
    machine.poke8(kCurrentNavigationRoom, 1);
    machine.poke8(kEventCounter, 20);
    machine.poke8(kPause, 0);
    ASSERT_TRUE(call_routine(kRoomEffectDetermineNavigationRoomHatchesToLock).returned);
    EXPECT_EQ(machine.peek8(kLockedHatches), 0x3B);
    EXPECT_EQ(machine.peek32(kDmaBlock), 0x08555550u);
    EXPECT_EQ(machine.peek32(kDmaBlock + 4), 0x06004000u);
    EXPECT_EQ(machine.peek32(kDmaBlock + 8), 0x84000010u);
    EXPECT_EQ(machine.peek8(kHatchData + 13) & 3, 3) << "the entry hatch closes with the animation";
    EXPECT_EQ(machine.peek8(kHatchData + 1) & 3, 0) << "the others are closed at once";
}

TEST_F(NavigationTest, StoryHatchLocksReadAtMost75Entries) {
    // 75 entries below the counter, then one that would match: never read.
    for (uint32_t e = 0; e < 75; ++e)
        cart.word(kEventTable + 4 * e, 0x01030201);
    cart.word(kEventTable + 4 * 75, 0x3F040150);
    StubRecord& lock = stub(kRoomEffectLockHatches);
    machine.poke8(kEventCounter, 0x50);
    machine.poke8(kCurrentArea, 1);
    machine.poke8(kCurrentRoom, 3);
    const CallResult r = call_routine(kRoomEffectCheckHatchLockEvents);
    ASSERT_TRUE(r.returned);
    EXPECT_EQ(r.r(0), 0u);
    EXPECT_TRUE(lock.calls.empty());
}

TEST_F(NavigationTest, StoryHatchLocks) {
    // Entries in rising event order, then entries of event 255 (above every tested counter).
    const uint8_t entries[][4] = {{10, 1, 3, 0x01}, {50, 2, 8, 0xC6}, {50, 1, 4, 0x3F},  {60, 1, 4, 0x08},
                                  {55, 1, 4, 0x10}, {99, 1, 4, 0x21}, {100, 1, 4, 0x22}, {255, 0, 0, 0}};
    for (uint32_t e = 0; e < 75; ++e)
        for (uint32_t b = 0; b < 4; ++b)
            cart.byte(kEventTable + 4 * e + b, e < 8 ? entries[e][b] : (b == 0 ? 255 : 1));
    StubRecord& lock = stub(kRoomEffectLockHatches);
    struct Case {
        uint8_t event, area, room, disable;
        uint32_t result;
        int mask; // -1: no lock
    };
    const Case cases[] = {
        {50, 2, 7, 0, 1, 0x06},    {50, 1, 3, 0, 1, 0x3F}, {50, 5, 1, 0, 0, -1},     {55, 1, 3, 0, 0, -1},
        {60, 1, 3, 0, 1, 0x08},    {99, 1, 3, 1, 1, -1},   {100, 1, 3, 0x80, 1, -1}, {99, 1, 3, 0, 1, 0x21},
        {10, 1, 2, 0x80, 1, 0x01}, {9, 1, 2, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "event " << int(c.event) << " area " << int(c.area) << " room " << int(c.room));
        machine.poke8(kEventCounter, c.event);
        machine.poke8(kCurrentArea, c.area);
        machine.poke8(kCurrentRoom, c.room);
        machine.poke8(kDisable, c.disable);
        lock.calls.clear();
        const CallResult r = call_routine(kRoomEffectCheckHatchLockEvents);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(r.r(0), c.result);
        ASSERT_EQ(lock.calls.size(), c.mask < 0 ? 0u : 1u);
        if (c.mask >= 0) {
            EXPECT_EQ(lock.calls[0].r[0], static_cast<uint32_t>(c.mask));
        }
    }
}

} // namespace
} // namespace tovaquarn::test
