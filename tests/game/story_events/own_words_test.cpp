// Each use of a variable reads the cartridge word that use names: with one word pointed elsewhere,
// only that use moves.
#include <gtest/gtest.h>

#include "game/story_events/story_fixture.h"

namespace tovaquarn::test {
namespace {

inline constexpr uint32_t kElsewhere = kOwn + 0x200;

class OwnWordTest : public StoryTest {
  protected:
    uint32_t groups() const override { return kSetterGroup | kDoorGroup | kAreaGroup | kDoorTypeGroup; }
    void SetUp() override {
        StoryTest::SetUp();
        check = &traced(kEventCheckOnTransition, 'Q', [this] { g_cpu.R[0] = reaction; });
        machine.poke16(kSubGameMode, 2);
        machine.poke8(kCurrentArea, 2);
        machine.poke8(kCurrentRoom, 5);
        machine.poke8(kEventCounter, 40);
        machine.poke16(kScroll, 2 << 6);
        seed_pattern(kDoorPositionStart, 4);
        seed_pattern(kElsewhere, 16);
        doors(2, {{0x04, 5, 10, 12, 3, 5, 1}, {0x01, 5, 20, 20, 3, 3, 0}});
        doors(3, {{0x03, 0x30, 0, 0, 0, 0, 0}, {0x03, 0x31, 0, 0, 0, 0, 0}});
    }
    uint32_t door() {
        set_args({4, 11});
        return call_routine(kConnectionCheckEnterDoor).r(0);
    }
    uint32_t reaction = 0;
    StubRecord* check = nullptr;
};

TEST_F(OwnWordTest, TheDoorChecksWritesGoThroughTheirOwnWords) {
    cart.word(kDrModeSceneWord, kElsewhere);
    cart.word(kDrPositionClearWord, kElsewhere + 4);
    reaction = 2;
    EXPECT_EQ(door(), 0u);
    EXPECT_EQ(machine.peek16(kElsewhere), 4) << "the elevator scene's word";
    EXPECT_EQ(machine.peek16(kSubGameMode), 3);
    EXPECT_EQ(machine.peek32(kElsewhere + 4), 0u) << "the clearing word";
    EXPECT_EQ(machine.peek16(kDoorPositionStart), 0xC5C5) << "the setting word writes [0] only when right";
    EXPECT_EQ(machine.peek16(kDoorPositionStart + 2), 3);
}

TEST_F(OwnWordTest, TheDoorChecksAreaReadsAreTheirOwn) {
    cart.word(kDrDestAreaWord, kElsewhere);
    cart.word(kDrMusicAreaWord, kElsewhere + 1);
    machine.poke8(kElsewhere, 3);
    machine.poke8(kElsewhere + 1, 9);
    door();
    EXPECT_EQ(check->calls[0].r[0], 0x31u) << "door 1 of area 3";
    EXPECT_EQ(music->calls[0].r[0], 9u);
}

TEST_F(OwnWordTest, TheAreaConnectionSwitchesTheAreaThroughItsSearchWord) {
    cart.blob(kConnections, std::array<uint8_t, 4>{2, 1, 3, 255});
    cart.word(kArSearchAreaWord, kElsewhere);
    machine.poke8(kElsewhere, 2);
    set_args({3, 20});
    EXPECT_EQ(call_routine(kConnectionCheckAreaConnection).r(0), 1u);
    EXPECT_EQ(machine.peek8(kElsewhere), 3);
    EXPECT_EQ(machine.peek8(kCurrentArea), 2);
}

TEST_F(OwnWordTest, TheAbilitySearchReadsTheCounterThroughItsOwnWord) {
    cart.word(kSetAbilityCounterWord, kElsewhere);
    machine.poke8(kElsewhere, 7);
    cart.byte(kAbilityEvents + 11, 7);
    machine.poke8(kAbilityCount, 0);
    set_args({8});
    call_routine(kEventSet);
    EXPECT_EQ(machine.peek8(kEventCounter), 8);
    EXPECT_EQ(machine.peek8(kAbilityCount), 11);
}

} // namespace
} // namespace tovaquarn::test
