// Story-event triggers: room entry with its chain and catch-up, the trigger rectangle, the
// navigation room, the data item and the security-level unlock.
#include <gtest/gtest.h>

#include "game/story_events/story_fixture.h"

namespace tovaquarn::test {
namespace {

class TriggerTest : public StoryTest {
  protected:
    uint32_t groups() const override { return kRoomEntryGroup | kDataItemGroup; }
    void SetUp() override {
        StoryTest::SetUp();
        // The setter stores the event as the real one does, so the checks after it see it.
        event_set = &traced(kEventSet, 'X', [this] {
            const uint32_t counter = variable_copy(kEventCounter);
            machine.poke8(counter, static_cast<uint8_t>(g_cpu.R[0]));
        });
        machine.poke8(kEventCounter, 40);
        machine.poke8(kCurrentArea, 3);
        machine.poke8(kRoomEventTrigger, 0xD5);
        machine.poke8(kStartByte, 0);
        seed_pattern(kCatchUpByte, 1);
        seed_pattern(kSearchCatchUpByte, 1);
        for (uint32_t i = 0; i < 16; ++i)
            machine.poke8(kEquipment + i, static_cast<uint8_t>(0x90 + i));
    }
    void enter(uint32_t room_plus_one) {
        set_args({room_plus_one});
        call_routine(kEventCheckRoomHasEventTrigger);
    }
    StubRecord* event_set = nullptr;
};

TEST_F(TriggerTest, EnteringTheRoomSetsOrArmsTheNextEvent) {
    trigger(kTriggers, 41, {3, 7, 255, 0, 0, 0, 0, 0, 0});
    enter(0x107);
    ASSERT_EQ(event_set->calls.size(), 1u);
    EXPECT_EQ(event_set->calls[0].r[0], 41u);
    EXPECT_EQ(machine.peek8(kRoomEventTrigger), 0);
    EXPECT_EQ(machine.peek8(kCatchUpByte), kSeedPattern) << "no chain step, no catch-up";

    machine.poke8(kEventCounter, 40);
    trigger(kTriggers, 41, {3, 7, 2, 3, 4, 5, 0, 0, 0});
    enter(7);
    EXPECT_EQ(event_set->calls.size(), 1u);
    EXPECT_EQ(machine.peek8(kRoomEventTrigger), 41);
}

TEST_F(TriggerTest, NavigationAndDataItemRecordsAreNeverSetOnEntryButTheChainGoesOn) {
    struct Case {
        std::array<uint8_t, 9> first;
        bool reaches_second;
    };
    for (Case c : {Case{{3, 7, 255, 0, 0, 0, 0, 1, 2}, true}, Case{{3, 7, 255, 0, 0, 0, 0, 0, 3}, true},
                   Case{{3, 7, 255, 0, 0, 0, 0, 1, 0}, false}, Case{{3, 8, 255, 0, 0, 0, 0, 0, 0}, false},
                   Case{{4, 7, 255, 0, 0, 0, 0, 0, 0}, false}}) {
        trigger(kTriggers, 41, c.first);
        trigger(kTriggers, 42, {3, 7, 9, 9, 9, 9, 0, 0, 0});
        machine.poke8(kRoomEventTrigger, 0xD5);
        enter(7);
        EXPECT_EQ(machine.peek8(kRoomEventTrigger), c.reaches_second ? 42 : 0);
    }
    EXPECT_TRUE(event_set->calls.empty());
}

TEST_F(TriggerTest, AChainedWalkSetsTheLaterEventAndCatchesUp) {
    trigger(kTriggers, 41, {9, 9, 255, 0, 0, 0, 0, 0, 2});
    trigger(kTriggers, 42, {9, 9, 255, 0, 0, 0, 0, 0, 2});
    trigger(kTriggers, 43, {3, 7, 255, 0, 0, 0, 0, 0, 2}); // applies: the walk stops here
    trigger(kTriggers, 44, {3, 7, 255, 0, 0, 0, 0, 0, 0});
    machine.poke8(kStartByte, 6);
    trigger(kCatchUpTriggers, 6, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    trigger(kCatchUpTriggers, 5, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    trigger(kCatchUpTriggers, 4, {0, 0, 0, 0, 0, 0, 0xA4, 0, 0});
    trigger(kCatchUpTriggers, 3, {0, 0, 0, 0, 0, 0, 0xA3, 0, 0});
    enter(7);
    ASSERT_EQ(event_set->calls.size(), 1u);
    EXPECT_EQ(event_set->calls[0].r[0], 43u);
    EXPECT_EQ(machine.peek8(kSearchCatchUpByte), 0xA4);
    EXPECT_EQ(machine.peek8(kCatchUpByte), kSeedPattern);
    // The start byte's own record holds a value: the first word's byte takes it.
    trigger(kCatchUpTriggers, 6, {0, 0, 0, 0, 0, 0, 0xA6, 0, 0});
    machine.poke8(kEventCounter, 40);
    enter(7);
    EXPECT_EQ(machine.peek8(kCatchUpByte), 0xA6);
}

TEST_F(TriggerTest, AChainedWalkThatSetsNothingStillCatchesUp) {
    trigger(kTriggers, 41, {9, 9, 255, 0, 0, 0, 0, 0, 2});
    machine.poke8(kStartByte, 40);
    trigger(kCatchUpTriggers, 40, {0, 0, 0, 0, 0, 0, 0xB8, 0, 0});
    enter(7);
    EXPECT_TRUE(event_set->calls.empty());
    EXPECT_EQ(machine.peek8(kRoomEventTrigger), 0);
    EXPECT_EQ(machine.peek8(kCatchUpByte), 0xB8);
}

TEST_F(TriggerTest, TheCatchUpNeverReadsRecordZeroAndNeedsAStart) {
    trigger(kTriggers, 41, {9, 9, 255, 0, 0, 0, 0, 0, 2});
    trigger(kCatchUpTriggers, 0, {0, 0, 0, 0, 0, 0, 0xA0, 0, 0});
    for (uint8_t start : {uint8_t{0}, uint8_t{2}}) {
        machine.poke8(kStartByte, start);
        enter(7);
        EXPECT_EQ(machine.peek8(kRoomEventTrigger), 0);
        EXPECT_EQ(machine.peek8(kCatchUpByte), kSeedPattern);
        EXPECT_EQ(machine.peek8(kSearchCatchUpByte), kSeedPattern);
    }
}

class RectangleTest : public TriggerTest {
  protected:
    uint32_t groups() const override { return kRectangleGroup; }
    void SetUp() override {
        TriggerTest::SetUp();
        machine.poke8(kRoomEventTrigger, 61);
        trigger(kRectTriggers, 61, {3, 7, 2, 3, 4, 5, 0, 0, 0});
    }
    void at(uint16_t x, uint16_t y) {
        machine.poke16(kRavikData + 22, x);
        machine.poke16(kRavikData + 24, y);
        call_routine(kEventCheckRoomEventTrigger);
    }
};

TEST_F(RectangleTest, BothEdgesOfTheRectangleAreInside) {
    struct Case {
        uint16_t x, y;
        bool inside;
    };
    for (Case c : {Case{128, 192, true}, Case{256, 320, true}, Case{127, 200, false}, Case{257, 200, false},
                   Case{200, 191, false}, Case{200, 321, false}, Case{0x8100, 200, false}}) {
        machine.poke8(kRoomEventTrigger, 61);
        event_set->calls.clear();
        at(c.x, c.y);
        EXPECT_EQ(event_set->calls.size(), c.inside ? 1u : 0u) << c.x << "," << c.y;
        EXPECT_EQ(machine.peek8(kRoomEventTrigger), c.inside ? 0 : 61);
    }
}

TEST_F(RectangleTest, ThreeEventsStartTheirMusic) {
    struct Case {
        uint8_t event;
        const char* trace;
        uint32_t sound_event;
    };
    for (Case c : {Case{92, "XOS", 139}, Case{89, "XS", 133}, Case{90, "XS", 134}, Case{91, "X", 0}}) {
        machine.poke8(kRoomEventTrigger, c.event);
        trigger(kRectTriggers, c.event, {3, 7, 0, 0, 4, 4, 0, 0, 0});
        trace.clear();
        sound_event->calls.clear();
        sound->calls.clear();
        at(64, 64);
        EXPECT_EQ(trace, c.trace) << int(c.event);
        EXPECT_EQ(event_set->calls.back().r[0], c.event);
        if (c.sound_event == 0) continue;
        EXPECT_EQ(sound_event->calls[0].r[0], c.sound_event);
        EXPECT_EQ(sound_event->calls[0].r[1], 11u);
        if (c.event == 92) {
            EXPECT_EQ(sound->calls[0].r[0], 250u);
        }
    }
}

class NavigationTest : public TriggerTest {
  protected:
    uint32_t groups() const override { return kNavigationGroup; }
    void SetUp() override {
        TriggerTest::SetUp();
        trigger(kNavTriggers, 41, {0, 0, 0, 0, 0, 0, 0, 5, 0});
        machine.poke8(kNavigationRoom, 6);
        machine.poke8(kEquipment + 14, 0x01);
    }
    uint32_t check() { return call_routine(kEventCheckSetNavigationRoomEvent).r(0); }
};

TEST_F(NavigationTest, TheEventOfTheNavigationRoomIsSet) {
    struct Case {
        uint8_t area, room;
        bool sets;
    };
    for (Case c : {Case{3, 7, true}, Case{255, 7, true}, Case{3, 255, true}, Case{255, 255, true},
                   Case{4, 7, false}, Case{3, 6, false}, Case{4, 255, false}}) {
        cart.blob(kNavTable + 10, std::array<uint8_t, 2>{c.area, c.room});
        machine.poke8(kEventCounter, 40);
        event_set->calls.clear();
        check();
        EXPECT_EQ(event_set->calls.size(), c.sets ? 1u : 0u) << int(c.area) << " " << int(c.room);
        if (c.sets) {
            EXPECT_EQ(event_set->calls[0].r[0], 41u);
        }
    }
}

TEST_F(NavigationTest, TheAreasMapBitIsMarkedOnce) {
    cart.blob(kNavTable + 10, std::array<uint8_t, 2>{3, 7});
    EXPECT_EQ(check(), 1u) << "first time, event set as well";
    EXPECT_EQ(machine.peek8(kEquipment + 14), 0x09);
    machine.poke8(kEventCounter, 40);
    EXPECT_EQ(check(), 0u) << "the bit was already set, even though an event was set";
    EXPECT_EQ(event_set->calls.size(), 2u);
    trigger(kNavTriggers, 41, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    machine.poke8(kCurrentArea, 9);
    machine.poke8(kEventCounter, 40);
    EXPECT_EQ(check(), 1u) << "an area of 8 or more sets no bit and still yields 1";
    EXPECT_EQ(machine.peek8(kEquipment + 14), 0x09);
}

TEST_F(TriggerTest, ADataItemIsReportedAndSetOnlyOnRequest) {
    trigger(kDataTriggers, 41, {0, 0, 0, 0, 0, 0, 0, 0, 0x81});
    set_args({0x100});
    EXPECT_EQ(call_routine(kEventCheckDownloadedDataItem).r(0), 1u);
    EXPECT_TRUE(event_set->calls.empty());
    set_args({1});
    EXPECT_EQ(call_routine(kEventCheckDownloadedDataItem).r(0), 1u);
    ASSERT_EQ(event_set->calls.size(), 1u);
    EXPECT_EQ(event_set->calls[0].r[0], 41u);
    trigger(kDataTriggers, 42, {0, 0, 0, 0, 0, 0, 0, 0, 0x02});
    set_args({1});
    EXPECT_EQ(call_routine(kEventCheckDownloadedDataItem).r(0), 0u);
    EXPECT_EQ(event_set->calls.size(), 1u);
}

class UnlockTest : public TriggerTest {
  protected:
    uint32_t groups() const override { return kUnlockGroup; }
    void SetUp() override {
        TriggerTest::SetUp();
        // Entries: level, area, required event, unlock event.
        cart.blob(kUnlockTable + 0, std::array<uint8_t, 4>{1, 2, 20, 21});
        cart.blob(kUnlockTable + 8, std::array<uint8_t, 4>{3, 3, 40, 41});
        cart.blob(kUnlockTable + 16, std::array<uint8_t, 4>{4, 3, 40, 41});
        machine.poke8(kEquipment + 13, 255);
    }
    uint32_t unlock(uint32_t flag) {
        set_args({flag});
        return call_routine(kEventCheckUnlockSecurityLevel).r(0);
    }
};

TEST_F(UnlockTest, AskingGivesTheFirstEntrysLevelWithoutChangingAnything) {
    struct Case {
        uint8_t level, area, event;
        uint32_t result;
    };
    for (Case c : {Case{255, 3, 40, 3}, Case{0, 3, 40, 3}, Case{2, 3, 40, 3}, Case{3, 3, 40, 0},
                   Case{4, 3, 40, 0}, Case{255, 3, 39, 0}, Case{255, 5, 40, 0}, Case{0, 2, 20, 1}}) {
        machine.poke8(kEquipment + 13, c.level);
        machine.poke8(kCurrentArea, c.area);
        machine.poke8(kEventCounter, c.event);
        EXPECT_EQ(unlock(0x100), c.result) << int(c.level) << " " << int(c.area) << " " << int(c.event);
    }
    EXPECT_EQ(trace, "");
}

TEST_F(UnlockTest, UnlockingSetsTheNextEventAndTheRoomEffect) {
    EXPECT_EQ(unlock(1), 3u);
    ASSERT_EQ(event_set->calls.size(), 1u);
    EXPECT_EQ(event_set->calls[0].r[0], 41u);
    ASSERT_EQ(event_effect->calls.size(), 1u);
    EXPECT_EQ(event_effect->calls[0].r[0], 2u);
    EXPECT_EQ(trace, "XE");
}

TEST_F(UnlockTest, AnUnlockEventThatIsNotNextStillReturnsTheLevel) {
    cart.blob(kUnlockTable + 8, std::array<uint8_t, 4>{3, 3, 40, 45});
    EXPECT_EQ(unlock(1), 3u);
    EXPECT_EQ(trace, "");
}

} // namespace
} // namespace tovaquarn::test
