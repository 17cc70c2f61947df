// The story-event setter: the store of every value, the case bodies reached through the cartridge's
// jump table, the security level's life through the power outage, and the ability search.
#include <gtest/gtest.h>

#include "game/story_events/story_fixture.h"

namespace tovaquarn::test {
namespace {

class EventSetTest : public StoryTest {
  protected:
    uint32_t groups() const override { return kSetterGroup; }
    void SetUp() override {
        StoryTest::SetUp();
        machine.poke8(kEventCounter, 0xC3);
        for (uint32_t i = 0; i < 16; ++i)
            machine.poke8(kEquipment + i, static_cast<uint8_t>(0x81 + i));
        machine.poke8(kHatchLevel, 0xA7);
        machine.poke8(kHatchLevelBackup, 0xFF);
        machine.poke8(kAbilityCount, 0xB1);
        seed_pattern(kRestoreMarker, 1);
    }
    void set(uint32_t argument) {
        set_args({argument});
        call_routine(kEventSet);
    }
    uint8_t level() { return machine.peek8(kEquipment + 13); }
};

TEST_F(EventSetTest, EveryValueIsStoredAndOnlyEventsUpTo107HaveBodies) {
    // 108 and above never read the jump table: its word for 108 would be poison.
    for (uint32_t argument : {108u, 200u, 255u, 0x145u, 107u}) {
        set(argument);
        EXPECT_EQ(machine.peek8(kEventCounter), argument & 0xFF) << argument;
        EXPECT_EQ(level(), 0x81 + 13) << argument;
    }
    EXPECT_EQ(trace, "");
    EXPECT_EQ(machine.peek8(kHatchLevel), 0xA7);
}

TEST_F(EventSetTest, EventZeroResetsTheLevelOnlyWithItsFlag) {
    cart.byte(kAbilityEvents + 4, 0); // ability 4 is granted at event 0
    machine.poke8(kEvent0Flag, 0);
    set(0);
    EXPECT_EQ(machine.peek8(kEventCounter), 0);
    EXPECT_EQ(level(), 0x81 + 13);
    EXPECT_EQ(trace, "");
    machine.poke8(kEvent0Flag, 0x80);
    set(0x100);
    EXPECT_EQ(level(), 0xFF);
    EXPECT_EQ(machine.peek8(kAbilityCount), 4);
    EXPECT_EQ(trace, "A");
}

TEST_F(EventSetTest, SecurityResetClearsTheLevelAndItsMirror) {
    set(3);
    EXPECT_EQ(level(), 0);
    EXPECT_EQ(machine.peek8(kHatchLevel), 0);
    EXPECT_EQ(trace, "");
}

TEST_F(EventSetTest, SecurityStepsGrantTheirEntrysLevelAndMusic) {
    const uint32_t events[4] = {19, 35, 55, 83};
    for (uint32_t step = 0; step < 4; ++step) {
        sound_event->calls.clear();
        set(events[step]);
        // Each body reads its own word's table copy, entry `step`.
        EXPECT_EQ(level(), 0x10 * step + step + 1) << step;
        ASSERT_EQ(sound_event->calls.size(), 1u) << step;
        EXPECT_EQ(sound_event->calls[0].r[0], 0x40 + 0x10 * step + step);
        EXPECT_EQ(sound_event->calls[0].r[1], 10u);
        EXPECT_EQ(machine.peek8(kHatchLevel), 0xA7) << "the mirror is left";
    }
}

TEST_F(EventSetTest, PowerOutageKeepsTheLevelAsideUntilTheRestore) {
    machine.poke8(kEquipment + 13, 3);
    set(70);
    EXPECT_EQ(machine.peek8(kHatchLevelBackup), 3);
    EXPECT_EQ(level(), 0xFF);
    EXPECT_EQ(machine.peek8(kHatchLevel), 0xFF);
    set(78);
    EXPECT_EQ(level(), 3);
    EXPECT_EQ(machine.peek8(kHatchLevelBackup), 0xFF);
    EXPECT_EQ(machine.peek8(kRestoreMarker), 2);
    EXPECT_EQ(trace, "");
}

TEST_F(EventSetTest, TwoOutagesInARowLoseTheSavedLevel) {
    machine.poke8(kEquipment + 13, 2);
    set(70);
    set(70);
    EXPECT_EQ(machine.peek8(kHatchLevelBackup), 0xFF);
    set(78);
    EXPECT_EQ(level(), 0xFF);
    EXPECT_EQ(machine.peek8(kRestoreMarker), kSeedPattern) << "no restore, no marker";
}

TEST_F(EventSetTest, RestoreWithoutASavedLevelStillSearchesAbilities) {
    cart.byte(kAbilityEvents + 9, 78);
    set(78);
    EXPECT_EQ(level(), 0x81 + 13);
    EXPECT_EQ(machine.peek8(kAbilityCount), 9);
    EXPECT_EQ(trace, "A");
}

TEST_F(EventSetTest, Event76StartsItsMusic) {
    set(76);
    ASSERT_EQ(sound_event->calls.size(), 1u);
    EXPECT_EQ(sound_event->calls[0].r[0], 113u);
    EXPECT_EQ(sound_event->calls[0].r[1], 11u);
}

TEST_F(EventSetTest, TheHighestAbilityOfTheEventIsGrantedOnce) {
    cart.byte(kAbilityEvents + 3, 7);
    cart.byte(kAbilityEvents + 12, 7);
    cart.byte(kAbilityEvents + 0, 7); // index 0 is never read as an ability
    set(7);
    EXPECT_EQ(machine.peek8(kAbilityCount), 12);
    // Ability 12's entry: +0 = 1 << 4, +1 = 0x80 >> 4, +2 = 0x11 × 13.
    EXPECT_EQ(machine.peek8(kEquipment + 10), (0x81 + 10) | (1 << 4));
    EXPECT_EQ(machine.peek8(kEquipment + 11), (0x81 + 11) | (0x80 >> 4));
    EXPECT_EQ(machine.peek8(kEquipment + 12), (0x81 + 12) | (0x11 * 13));
    EXPECT_EQ(trace, "A");
}

TEST_F(EventSetTest, ASuitAbilityStartsTheRecoveryInsteadOfItsThirdByte) {
    cart.byte(kAbilityEvents + 18, 7);
    cart.byte(kAbilityTable + 8 * 18 + 3, 1);
    set(7);
    EXPECT_EQ(machine.peek8(kEquipment + 12), 0x81 + 12);
    EXPECT_EQ(machine.peek8(kEquipment + 10), (0x81 + 10) | (1 << 2));
    EXPECT_EQ(trace, "RA");
}

TEST_F(EventSetTest, JumpTargetsChooseTheBody) {
    struct Case {
        uint32_t target;
        bool searches;
    };
    cart.byte(kAbilityEvents + 5, 40);
    for (Case c : {Case{kBodyAbilitySearch, true}, Case{kBodyAbilityEvent, true}, Case{kBodyCommonEnd, false},
                   Case{0x08074B50, false}}) {
        jump(40, c.target);
        machine.poke8(kAbilityCount, 0xB1);
        trace.clear();
        set(40);
        EXPECT_EQ(machine.peek8(kAbilityCount), c.searches ? 5 : 0xB1) << std::hex << c.target;
        EXPECT_EQ(trace, c.searches ? "A" : "") << std::hex << c.target;
    }
}

} // namespace
} // namespace tovaquarn::test
