// The main road: the story advancing through the setter with its consequences, a door or an
// elevator leading to the next room with the story's reaction, and the per-frame register flush,
// each with this subsystem's routines running together and only other subsystems stubbed.
#include <gtest/gtest.h>

#include "game/story_events/story_fixture.h"

namespace tovaquarn::test {
namespace {

class MainRoadTest : public StoryTest {
  protected:
    uint32_t groups() const override {
        return kSetterGroup | kTransitionGroup | kUnlockGroup | kConnectionGroup | kFlushGroup;
    }
    void SetUp() override {
        StoryTest::SetUp();
        for (uint32_t i = 0; i < 16; ++i)
            machine.poke8(kEquipment + i, 0);
        machine.poke8(kEquipment + 13, 255);
        machine.poke8(kHatchLevel, 0);
        machine.poke8(kHatchLevelBackup, 255);
        machine.poke8(kEventCounter, 18);
        machine.poke8(kCurrentArea, 2);
        machine.poke8(kCurrentRoom, 5);
        machine.poke16(kSubGameMode, 2);
        machine.poke8(kRavikData + 1, 0);
        machine.poke16(kRavikData + 24, 300);
        machine.poke8(kPreviousCutscene, 0);
        machine.poke8(kEscapeGuard, 0);
        machine.poke8(kElevatorGuard, 0);
        machine.poke8(kSkipDoorTransition, 0);
        machine.poke16(kScroll, 0);
        for (uint32_t h = 0; h < 6; ++h)
            machine.poke32(kHatchData + 4 * h, 0);
    }
    void set(uint32_t event) {
        set_args({event});
        call_routine(kEventSet);
    }
};

TEST_F(MainRoadTest, TheStoryAdvancesWithItsSecurityAbilityAndMusicConsequences) {
    // The pad of area 2 grants security entry 0 (table copy 0: level 1) at event 18 -> 19.
    cart.blob(kUnlockTable, std::array<uint8_t, 4>{1, 2, 18, 19});
    cart.byte(kAbilityEvents + 6, 20);
    jump(20, kBodyAbilityEvent);
    set_args({1});
    EXPECT_EQ(call_routine(kEventCheckUnlockSecurityLevel).r(0), 1u);
    EXPECT_EQ(machine.peek8(kEventCounter), 19);
    EXPECT_EQ(machine.peek8(kEquipment + 13), 1);
    EXPECT_EQ(trace, "SE") << "the level's music, then the room effect";
    EXPECT_EQ(sound_event->calls[0].r[1], 10u);
    set(20);
    EXPECT_EQ(machine.peek8(kAbilityCount), 6);
    EXPECT_EQ(machine.peek8(kEquipment + 10), 1 << 6);
    set(70);
    EXPECT_EQ(machine.peek8(kEquipment + 13), 255);
    set(78);
    EXPECT_EQ(machine.peek8(kEquipment + 13), 1);
    EXPECT_EQ(trace, "SEA");
    EXPECT_GT(sweep_runs, 0u);
}

TEST_F(MainRoadTest, ADoorLeadsToTheNextRoomWithTheStorysReaction) {
    // Door 1 of area 2 (room 5) leads to door 0 (room 77); past event 92 it is redirected to door 2.
    doors(2, {{0x03, 77, 0, 0, 0, 0, 0}, {0x24, 5, 10, 10, 4, 6, 0}, {0x03, 78, 0, 0, 0, 0, 0}});
    cart.blob(kEventDoors + 4 * 7, std::array<uint8_t, 4>{2, 1, 94, 2});
    machine.poke8(kEventCounter, 93);
    machine.poke32(kHatchData, 0x0409'0001); // in use, column 9, row 4: right of the door's column
    set_args({5, 10});
    EXPECT_EQ(call_routine(kConnectionCheckEnterDoor).r(0), 1u);
    EXPECT_EQ(machine.peek8(kLastDoorUsed), 0);
    EXPECT_EQ(machine.peek16(kSubGameMode), 3);
    EXPECT_EQ(machine.peek8(kColorFading), 10) << "the escape into room 77";
    EXPECT_EQ(machine.peek8(kEscapeByte), 10);
    EXPECT_EQ(machine.peek8(kHatchData), 0x0F);
    EXPECT_EQ(machine.peek16(kDoorPositionOffset), 7 * 64 - 300 - 1);
    EXPECT_EQ(trace, "PFSNM");
    EXPECT_EQ(music->calls[0].r[1], 77u);
    // Past event 94 the same door leads to room 78.
    machine.poke16(kSubGameMode, 2);
    machine.poke8(kEventCounter, 94);
    set_args({4, 10});
    EXPECT_EQ(call_routine(kConnectionCheckEnterDoor).r(0), 1u);
    EXPECT_EQ(machine.peek8(kLastDoorUsed), 2);
    EXPECT_EQ(navigation->calls.back().r[0], 78u);
    EXPECT_GT(sweep_runs, 0u);
}

TEST_F(MainRoadTest, AnElevatorIntoAnotherAreaQueuesItsCutscene) {
    // Kind-1 door 0 of area 2 connects to area 4; its arrival door 1 there is in room 12.
    doors(2, {{0x01, 5, 3, 3, 8, 8, 1}});
    doors(4, {{0x03, 11, 0, 0, 0, 0, 0}, {0x03, 12, 0, 0, 0, 0, 0}});
    cart.blob(kConnections, std::array<uint8_t, 4>{2, 0, 4, 255});
    cart.blob(kPairs + 8, std::array<uint8_t, 4>{4, 12, 9, 9});
    cart.blob(kCutscenes + 8, std::array<uint8_t, 8>{30, 2, 0, 9, 0x33, 0, 0, 0});
    machine.poke8(kEventCounter, 30);
    machine.poke8(kRavikData + 1, 23);
    set_args({8, 3});
    EXPECT_EQ(call_routine(kConnectionCheckAreaConnection).r(0), 1u);
    EXPECT_EQ(machine.peek8(kCurrentArea), 4);
    EXPECT_EQ(machine.peek8(kLastDoorUsed), 1);
    EXPECT_EQ(machine.peek16(kSubGameMode), 3);
    EXPECT_EQ(machine.peek8(kCurrentCutscene), 9);
    EXPECT_EQ(machine.peek8(kEventCounter), 31) << "cutscene 9 advances the story";
    EXPECT_EQ(machine.peek8(kCutscene9First), 254);
    EXPECT_EQ(machine.peek8(kColorFading), 2);
    EXPECT_EQ(trace, "FPSNM");
    EXPECT_EQ(sound_event->calls[0].r[0], 0x33u);
    EXPECT_EQ(music->calls[0].r[0], 4u);
    EXPECT_EQ(music->calls[0].r[1], 12u);
    EXPECT_GT(sweep_runs, 0u);
}

TEST_F(MainRoadTest, EveryFrameThePendingRegistersReachTheHardware) {
    machine.poke16(kShadowDispcnt, 0x1140);
    machine.poke16(kShadowWin1H, 0x10E0);
    machine.poke16(kShadowWin1V, 0x2080);
    machine.poke16(kShadowBg3, 0x0003);
    call_routine(kIoWriteRegisters);
    EXPECT_EQ(machine.peek16(0x04000000), 0x1140);
    EXPECT_EQ(machine.peek16(kRegWin1H), 0x10E0);
    EXPECT_EQ(machine.peek16(kRegWin1H + 4), 0x2080);
    EXPECT_EQ(machine.peek16(kShadowBg3), 3) << "only the transition flush sends it";
    machine.poke16(kShadowDispcnt, 0x1340);
    call_routine(kIoWriteRegistersDuringTransition);
    EXPECT_EQ(machine.peek16(0x04000000), 0x1340);
    EXPECT_EQ(machine.peek16(kRegBg3), 3);
    EXPECT_EQ(machine.peek16(kShadowBg3), 0);
    EXPECT_EQ(trace, "TGTG");
}

} // namespace
} // namespace tovaquarn::test
