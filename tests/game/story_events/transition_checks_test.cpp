// The story's reaction to a transition and the record of a played cutscene.
#include <gtest/gtest.h>

#include "game/story_events/story_fixture.h"

namespace tovaquarn::test {
namespace {

class TransitionCheckTest : public StoryTest {
  protected:
    uint32_t groups() const override { return kTransitionGroup; }
    void SetUp() override {
        StoryTest::SetUp();
        event_set = &traced(kEventSet, 'X');
        machine.poke8(kRavikData + 1, 23);
        machine.poke8(kEventCounter, 40);
        machine.poke8(kCurrentArea, 5);
        machine.poke8(kPreviousCutscene, 0xF1);
        machine.poke8(kCurrentCutscene, 0xF2);
        machine.poke8(kEscapeGuard, 0);
        machine.poke8(kElevatorGuard, 0);
        seed_pattern(kEscapeByte, 1);
        seed_pattern(kCutscene9First, 1);
        seed_pattern(kCutscene9Second, 1);
        // Pair 1: (4, 8) and (5, 9).
        cart.blob(kPairs + 4, std::array<uint8_t, 4>{4, 8, 5, 9});
    }
    void entry(uint32_t table, uint32_t i, uint8_t event, uint8_t pair, uint8_t side, uint8_t cutscene,
               uint16_t before, uint16_t after) {
        cart.blob(table + 8 * i,
                  std::array<uint8_t, 8>{event, pair, side, cutscene, static_cast<uint8_t>(before),
                                         static_cast<uint8_t>(before >> 8), static_cast<uint8_t>(after),
                                         static_cast<uint8_t>(after >> 8)});
    }
    uint32_t check(uint32_t room) {
        set_args({room});
        return call_routine(kEventCheckOnTransition).r(0);
    }
    StubRecord* event_set = nullptr;
};

TEST_F(TransitionCheckTest, ADoorTransitionOnlyKnowsTheEscapeIntoRoom77) {
    entry(kCutscenes, 0, 93, 1, 1, 4, 0x0011, 0); // never read on a door transition
    struct Case {
        uint8_t pose, event, guard;
        uint32_t room, result;
    };
    for (Case c : {Case{0, 93, 0, 0x14D, 3}, Case{22, 93, 1, 77, 0}, Case{0, 93, 0, 76, 0},
                   Case{0, 92, 0, 77, 0}, Case{0, 12, 0, 34, 0}, Case{23, 93, 0, 77, 0}}) {
        machine.poke8(kRavikData + 1, c.pose);
        machine.poke8(kEventCounter, c.event);
        machine.poke8(kEscapeGuard, c.guard);
        machine.poke8(kEscapeByte, kSeedPattern);
        sound_event->calls.clear();
        EXPECT_EQ(check(c.room), c.result) << int(c.pose) << " " << int(c.event) << " " << c.room;
        EXPECT_EQ(machine.peek8(kEscapeByte), c.result == 3 ? 10 : kSeedPattern);
        ASSERT_EQ(sound_event->calls.size(), c.result == 3 ? 1u : 0u);
        if (c.result == 3) {
            EXPECT_EQ(sound_event->calls[0].r[0], 141u);
            EXPECT_EQ(sound_event->calls[0].r[1], 4u);
        }
    }
    EXPECT_EQ(machine.peek8(kCurrentCutscene), 0xF2);
}

TEST_F(TransitionCheckTest, AnElevatorArrivalQueuesTheEntrysCutscene) {
    entry(kCutscenes, 0, 39, 1, 1, 6, 0x0011, 0);
    entry(kCutscenes, 2, 40, 1, 1, 4, 0x0123, 0x0456);
    EXPECT_EQ(check(0x109), 1u);
    EXPECT_EQ(machine.peek8(kCurrentCutscene), 4);
    ASSERT_EQ(sound_event->calls.size(), 1u);
    EXPECT_EQ(sound_event->calls[0].r[0], 0x23u) << "only the low byte";
    EXPECT_EQ(sound_event->calls[0].r[1], 4u);
    EXPECT_EQ(machine.peek8(kCutscene9First), kSeedPattern);
}

TEST_F(TransitionCheckTest, TheFirstEntryOfTheEventAloneDecides) {
    entry(kCutscenes, 1, 40, 1, 0, 4, 0x0011, 0); // first destination (4, 8): not this arrival
    entry(kCutscenes, 3, 40, 1, 1, 5, 0x0011, 0); // would match
    machine.poke8(kEventCounter, 12);             // the event-12 case needs no entry for the event
    entry(kCutscenes, 0, 12, 1, 0, 4, 0x0011, 0);
    EXPECT_EQ(check(34), 0u);
    EXPECT_EQ(trace, "");
    machine.poke8(kEventCounter, 40);
    EXPECT_EQ(check(9), 0u);
    EXPECT_EQ(machine.peek8(kCurrentCutscene), 0xF2);
    EXPECT_EQ(trace, "");
}

TEST_F(TransitionCheckTest, APlayedCutsceneIsNotQueuedAgain) {
    entry(kCutscenes, 0, 40, 1, 1, 4, 0x0011, 0);
    machine.poke8(kPreviousCutscene, 4);
    EXPECT_EQ(check(9), 0u);
    EXPECT_EQ(machine.peek8(kCurrentCutscene), 0xF2);
    EXPECT_EQ(trace, "");
}

TEST_F(TransitionCheckTest, Cutscene9AdvancesTheStoryBeforeItsMusic) {
    for (uint8_t event : {uint8_t{40}, uint8_t{255}}) {
        entry(kCutscenes, 0, event, 1, 1, 9, 0x0077, 0);
        machine.poke8(kEventCounter, event);
        event_set->calls.clear();
        trace.clear();
        EXPECT_EQ(check(9), 1u);
        ASSERT_EQ(event_set->calls.size(), 1u);
        EXPECT_EQ(event_set->calls[0].r[0], (event + 1u) & 0xFF);
        EXPECT_EQ(trace, "XS");
        EXPECT_EQ(machine.peek8(kCutscene9First), 254);
        EXPECT_EQ(machine.peek8(kCutscene9Second), 0);
    }
}

TEST_F(TransitionCheckTest, TheElevatorSceneNeedsNoEntryForEvent12) {
    machine.poke8(kEventCounter, 12);
    EXPECT_EQ(check(34), 2u);
    ASSERT_EQ(sound_event->calls.size(), 1u);
    EXPECT_EQ(sound_event->calls[0].r[0], 17u);
    EXPECT_EQ(sound_event->calls[0].r[1], 4u);
    machine.poke8(kElevatorGuard, 1);
    EXPECT_EQ(check(34), 0u);
    machine.poke8(kElevatorGuard, 0);
    EXPECT_EQ(check(33), 0u);
    machine.poke8(kRavikData + 1, 0);
    EXPECT_EQ(check(34), 0u);
    EXPECT_EQ(sound_event->calls.size(), 1u);
}

TEST_F(TransitionCheckTest, EachStretchReadsTheCounterThroughItsOwnWord) {
    cart.word(kTrDoorCounterWord, kOwn + 0x200);
    cart.word(kTrElevatorCounterWord, kOwn + 0x201);
    machine.poke8(kOwn + 0x200, 93);
    machine.poke8(kOwn + 0x201, 12);
    machine.poke8(kRavikData + 1, 0);
    EXPECT_EQ(check(77), 3u);
    machine.poke8(kRavikData + 1, 23);
    EXPECT_EQ(check(34), 2u) << "no entry holds event 40";
}

class AfterCutsceneTest : public TransitionCheckTest {
  protected:
    uint32_t groups() const override { return kAfterCutsceneGroup; }
};

TEST_F(AfterCutsceneTest, TheCutsceneIsRecordedAndItsAfterMusicStarts) {
    entry(kAfterCutscenes, 1, 0xEE, 0, 0, 3, 0, 0x0155);
    entry(kAfterCutscenes, 4, 0xEE, 0, 0, 3, 0, 0x0166);
    machine.poke8(kCurrentCutscene, 3);
    call_routine(kEventCheckUpdateAfterCutscene);
    EXPECT_EQ(machine.peek8(kPreviousCutscene), 3);
    ASSERT_EQ(sound_event->calls.size(), 1u);
    EXPECT_EQ(sound_event->calls[0].r[0], 0x55u);
    EXPECT_EQ(sound_event->calls[0].r[1], 5u);
}

TEST_F(AfterCutsceneTest, Cutscene7SetsEvent98AndStillWalksTheTable) {
    entry(kAfterCutscenes, 2, 0xEE, 0, 0, 7, 0, 0x0144);
    machine.poke8(kCurrentCutscene, 7);
    call_routine(kEventCheckUpdateAfterCutscene);
    ASSERT_EQ(event_set->calls.size(), 1u);
    EXPECT_EQ(event_set->calls[0].r[0], 98u);
    EXPECT_EQ(trace, "XS");
    EXPECT_EQ(sound_event->calls[0].r[0], 0x44u);
}

TEST_F(AfterCutsceneTest, Cutscene10HasItsOwnMusicAndAnEntryWithoutMusicNone) {
    entry(kAfterCutscenes, 0, 0xEE, 0, 0, 10, 0, 0x0144);
    entry(kAfterCutscenes, 1, 0xEE, 0, 0, 2, 0, 0);
    machine.poke8(kCurrentCutscene, 10);
    call_routine(kEventCheckUpdateAfterCutscene);
    ASSERT_EQ(sound_event->calls.size(), 1u);
    EXPECT_EQ(sound_event->calls[0].r[0], 142u);
    EXPECT_EQ(sound_event->calls[0].r[1], 5u);
    machine.poke8(kCurrentCutscene, 2);
    call_routine(kEventCheckUpdateAfterCutscene);
    EXPECT_EQ(sound_event->calls.size(), 1u);
    EXPECT_EQ(machine.peek8(kPreviousCutscene), 2);
}

} // namespace
} // namespace tovaquarn::test
