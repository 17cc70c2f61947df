// Door and area connections, the door fade, event-based doors and the make-solid block list writer.
#include <gtest/gtest.h>

#include "game/story_events/story_fixture.h"

namespace tovaquarn::test {
namespace {

class ConnectionTest : public StoryTest {
  protected:
    uint32_t groups() const override { return kConnectionGroup; }
    void SetUp() override {
        StoryTest::SetUp();
        check = &traced(kEventCheckOnTransition, 'Q', [this] { g_cpu.R[0] = reaction; });
        machine.poke16(kSubGameMode, 2);
        machine.poke8(kCurrentArea, 2);
        machine.poke8(kCurrentRoom, 5);
        machine.poke8(kLastDoorUsed, 0xD1);
        machine.poke8(kEventCounter, 40);
        machine.poke16(kRavikData + 24, 400);
        machine.poke16(kScroll, 2 << 6);
        machine.poke8(kSkipDoorTransition, 0);
        seed_pattern(kDoorPositionStart, 4);
        seed_pattern(kDoorPositionOffset, 2);
        seed_pattern(kDoorFadeByte, 1);
        seed_pattern(kColorFading, 8);
        doors(2, {{0x03, 4, 10, 12, 3, 5, 7},
                  {0x01, 5, 10, 12, 3, 5, 6},
                  {0x20, 5, 10, 12, 3, 5, 8},
                  {0x04, 5, 10, 12, 3, 5, 0},
                  {0x02, 5, 10, 12, 3, 6, 1},
                  {0x01, 5, 20, 22, 3, 5, 6}});
        doors(3, {{0x03, 0x30, 0, 0, 0, 0, 0},
                  {0x03, 0x31, 0, 0, 0, 0, 0},
                  {0x03, 0x32, 0, 0, 0, 0, 0},
                  {0x03, 0x33, 0, 0, 0, 0, 0},
                  {0x03, 0x34, 0, 0, 0, 0, 0},
                  {0x03, 0x35, 0, 0, 0, 0, 0},
                  {0x03, 0x36, 0, 0, 0, 0, 0}});
    }
    uint32_t door(uint32_t row, uint32_t column) {
        set_args({row, column});
        return call_routine(kConnectionCheckEnterDoor).r(0);
    }
    uint32_t area(uint32_t row, uint32_t column) {
        set_args({row, column});
        return call_routine(kConnectionCheckAreaConnection).r(0);
    }
    void hatch(uint32_t h, uint8_t flags, uint8_t state, uint8_t column, uint8_t row) {
        machine.poke8(kHatchData + 4 * h, flags);
        machine.poke8(kHatchData + 4 * h + 1, state);
        machine.poke8(kHatchData + 4 * h + 2, column);
        machine.poke8(kHatchData + 4 * h + 3, row);
    }
    void untouched() {
        EXPECT_EQ(machine.peek16(kSubGameMode), 2);
        EXPECT_EQ(machine.peek8(kLastDoorUsed), 0xD1);
        EXPECT_EQ(machine.peek32(kDoorPositionStart), 0xC5C5C5C5u);
        EXPECT_EQ(machine.peek16(kDoorPositionOffset), 0xC5C5);
        EXPECT_EQ(trace, "");
    }
    uint32_t reaction = 0;
    StubRecord* check = nullptr;
};

TEST_F(ConnectionTest, NoCheckActsOutsidePlay) {
    for (uint16_t mode : {uint16_t{3}, uint16_t{4}, uint16_t{0x8002}, uint16_t{0x0102}}) {
        machine.poke16(kSubGameMode, mode);
        EXPECT_EQ(door(4, 11), 0u);
        EXPECT_EQ(area(4, 11), 0u);
        EXPECT_EQ(machine.peek16(kSubGameMode), mode);
    }
    machine.poke16(kSubGameMode, 2);
    untouched();
}

TEST_F(ConnectionTest, AnEmptyListHoldsNoDoor) {
    doors(2, {});
    EXPECT_EQ(door(4, 11), 0u);
    EXPECT_EQ(area(4, 11), 0u);
    untouched();
}

TEST_F(ConnectionTest, TheFirstDoorOfTheRoomHoldingTheBlockIsEntered) {
    struct Case {
        uint32_t row, column;
        int door; // destination of the entered door, -1 none
    };
    for (Case c : {Case{3, 10, 0}, Case{5, 12, 0}, Case{0x10005, 0x2000C, 0}, Case{6, 12, 1}, Case{6, 13, -1},
                   Case{2, 10, -1}, Case{4, 9, -1}, Case{4, 21, -1}}) {
        machine.poke16(kSubGameMode, 2);
        machine.poke8(kLastDoorUsed, 0xD1);
        EXPECT_EQ(door(c.row, c.column), c.door < 0 ? 0u : 1u) << c.row << "," << c.column;
        EXPECT_EQ(machine.peek8(kLastDoorUsed), c.door < 0 ? 0xD1 : c.door) << c.row << "," << c.column;
    }
}

TEST_F(ConnectionTest, EnteringADoorSetsUpTheTransition) {
    machine.poke16(kScroll, (1 << 6) + 63); // scroll column 1: the door lies right of column 9
    hatch(0, 0x01, 0xFF, 9, 2);             // one right of column 9: the door's first column, rows 2-5
    hatch(1, 0x11, 0x09, 11, 3);            // one left of column 11
    hatch(2, 0x00, 0xF8, 9, 3);             // not in use: only its timer is cleared
    hatch(3, 0x01, 0x3B, 9, 4);             // starts below the door's first row
    hatch(4, 0x11, 0x00, 0, 3);             // column 0 with the left side: no door column
    hatch(5, 0x01, 0x00, 9, 0);             // rows 0-3 reach the first row
    EXPECT_EQ(door(4, 11), 1u);
    EXPECT_EQ(machine.peek8(kLastDoorUsed), 0);
    EXPECT_EQ(machine.peek16(kSubGameMode), 3);
    EXPECT_EQ(machine.peek16(kDoorPositionStart), 1);
    EXPECT_EQ(machine.peek16(kDoorPositionStart + 2), 3);
    EXPECT_EQ(machine.peek16(kDoorPositionOffset), (6 * 64 - 400 - 1) & 0xFFFF);
    const uint8_t flags[6] = {0x0F, 0x1F, 0x00, 0x01, 0x11, 0x0F};
    const uint8_t states[6] = {0x07, 0x01, 0x00, 0x03, 0x00, 0x00};
    for (uint32_t h = 0; h < 6; ++h) {
        EXPECT_EQ(machine.peek8(kHatchData + 4 * h), flags[h]) << h;
        EXPECT_EQ(machine.peek8(kHatchData + 4 * h + 1), states[h]) << h;
    }
    EXPECT_EQ(trace, "PFQNM");
    EXPECT_EQ(fade->calls[0].r[0], 4u);
    EXPECT_EQ(machine.peek8(kDoorFadeByte), 4);
    EXPECT_EQ(check->calls[0].r[0], 4u) << "door 0's room";
    EXPECT_EQ(navigation->calls[0].r[0], 4u);
    EXPECT_EQ(music->calls[0].r[0], 2u);
    EXPECT_EQ(music->calls[0].r[1], 4u);
    EXPECT_EQ(machine.peek8(kColorFading), 0xC5) << "no story reaction";
}

TEST_F(ConnectionTest, TheDoorSideFlagNeedsAColumnBeyondScrollPlusEight) {
    for (uint32_t scroll_column : {2u, 1u}) {
        machine.poke16(kSubGameMode, 2);
        machine.poke16(kScroll, static_cast<uint16_t>(scroll_column << 6 | 0x3F));
        door(4, 11);
        EXPECT_EQ(machine.peek16(kDoorPositionStart), scroll_column == 2 ? 0 : 1);
    }
}

TEST_F(ConnectionTest, AKind2DoorHasNoDoorDataAndThePlainFade) {
    EXPECT_EQ(door(6, 11), 1u);
    EXPECT_EQ(machine.peek32(kDoorPositionStart), 0u);
    EXPECT_EQ(machine.peek16(kDoorPositionOffset), 0);
    EXPECT_EQ(fade->calls[0].r[0], 6u);
    EXPECT_EQ(machine.peek8(kDoorFadeByte), kSeedPattern);
}

TEST_F(ConnectionTest, TheSkipFlagKeepsTheDoorValueButFadesPlainly) {
    machine.poke8(kSkipDoorTransition, 0x80);
    door(4, 11);
    EXPECT_EQ(fade->calls[0].r[0], 6u);
    EXPECT_EQ(machine.peek8(kDoorFadeByte), 4);
}

TEST_F(ConnectionTest, TheStorysReactionChangesTheFadeAndTheSubMode) {
    struct Case {
        uint32_t reaction, result;
        uint16_t mode;
        uint8_t fade_byte;
    };
    for (Case c : {Case{1, 1, 3, 2}, Case{2, 0, 4, 2}, Case{3, 1, 3, 10}}) {
        reaction = c.reaction;
        machine.poke16(kSubGameMode, 2);
        machine.poke8(kColorFading, 0xC5);
        trace.clear();
        EXPECT_EQ(door(4, 11), c.result) << c.reaction;
        EXPECT_EQ(machine.peek16(kSubGameMode), c.mode) << c.reaction;
        EXPECT_EQ(machine.peek8(kColorFading), c.fade_byte) << c.reaction;
        EXPECT_EQ(trace, "PFQNM") << "every effect of the entry happens";
        EXPECT_EQ(machine.peek8(kLastDoorUsed), 0);
    }
}

TEST_F(ConnectionTest, AnEventBasedDoorTakesTheLatestApplyingReplacement) {
    doors(2, {{0x03, 4, 10, 12, 3, 5, 7},
              {0x24, 5, 10, 12, 3, 5, 2},
              {0x03, 0x21, 0, 0, 0, 0, 0},
              {0x03, 0x23, 0, 0, 0, 0, 0},
              {0x03, 0x24, 0, 0, 0, 0, 0}});
    // Entry: area, door, event, replacement.
    cart.blob(kEventDoors + 4 * 3, std::array<uint8_t, 4>{2, 1, 30, 3});
    cart.blob(kEventDoors + 4 * 10, std::array<uint8_t, 4>{2, 1, 40, 4});
    cart.blob(kEventDoors + 4 * 20, std::array<uint8_t, 4>{2, 1, 41, 0});
    cart.blob(kEventDoors + 4 * 30, std::array<uint8_t, 4>{3, 1, 0, 0});
    cart.blob(kEventDoors + 4 * 40, std::array<uint8_t, 4>{2, 2, 0, 0});
    struct Case {
        uint8_t event;
        uint32_t destination;
    };
    for (Case c : {Case{40, 4}, Case{39, 3}, Case{29, 2}, Case{41, 0}}) {
        machine.poke16(kSubGameMode, 2);
        machine.poke8(kEventCounter, c.event);
        door(4, 11);
        EXPECT_EQ(machine.peek8(kLastDoorUsed), c.destination) << int(c.event);
    }
    // A matching entry naming 255 keeps the door's own, even with a lower entry matching.
    cart.blob(kEventDoors + 4 * 59, std::array<uint8_t, 4>{2, 1, 0, 255});
    machine.poke16(kSubGameMode, 2);
    door(4, 11);
    EXPECT_EQ(machine.peek8(kLastDoorUsed), 2);
}

TEST_F(ConnectionTest, AnEventBasedDoorKeepingItsOwnDestinationWritesTheModeThroughItsOwnWord) {
    doors(2, {{0x24, 5, 10, 12, 3, 5, 0}});
    const uint32_t own_mode = kOwn + 0x100;
    cart.word(kDrModeOwnDoorWord, own_mode);
    machine.poke16(own_mode, 0xC5C5);
    door(4, 11);
    EXPECT_EQ(machine.peek16(own_mode), 3);
    EXPECT_EQ(machine.peek16(kSubGameMode), 2);
}

TEST_F(ConnectionTest, TheEventBasedLookupAlone) {
    cart.blob(kEventDoors + 4 * 0, std::array<uint8_t, 4>{2, 7, 0, 9});
    cart.blob(kEventDoors + 4 * 59, std::array<uint8_t, 4>{2, 7, 41, 10});
    for (auto [argument, expected] : {std::pair{0x107u, 9u}, std::pair{6u, 255u}}) {
        set_args({argument});
        EXPECT_EQ(call_routine(kConnectionFindEventBasedDoor).r(0), expected) << argument;
    }
}

TEST_F(ConnectionTest, AnAreaConnectionSwitchesTheAreaAndStartsTheTransition) {
    const std::array<uint8_t, 16> connections = {1, 1, 7, 2, 3, 8, 2, 1, 3, 2, 1, 4, 255, 2, 1, 9};
    cart.blob(kConnections, connections);
    reaction = 3;
    EXPECT_EQ(area(4, 11), 1u);
    EXPECT_EQ(machine.peek8(kCurrentArea), 3);
    EXPECT_EQ(machine.peek8(kLastDoorUsed), 6);
    EXPECT_EQ(machine.peek16(kSubGameMode), 3) << "no reaction changes the sub-mode";
    EXPECT_EQ(machine.peek8(kColorFading), 2);
    EXPECT_EQ(trace, "FPQNM");
    EXPECT_EQ(fade->calls[0].r[0], 6u);
    EXPECT_EQ(check->calls[0].r[0], 0x36u) << "door 6 of the new area";
    EXPECT_EQ(music->calls[0].r[0], 3u);
    EXPECT_EQ(music->calls[0].r[1], 0x36u);
    EXPECT_EQ(machine.peek32(kDoorPositionStart), 0xC5C5C5C5u);
    EXPECT_EQ(machine.peek8(kDoorFadeByte), kSeedPattern);
}

TEST_F(ConnectionTest, AKind1DoorWithoutConnectionLeavesDoorZero) {
    const std::array<uint8_t, 7> connections = {3, 1, 7, 2, 0, 8, 255};
    cart.blob(kConnections, connections);
    EXPECT_EQ(area(4, 11), 0u);
    EXPECT_EQ(machine.peek8(kLastDoorUsed), 0);
    EXPECT_EQ(machine.peek8(kCurrentArea), 2);
    EXPECT_EQ(machine.peek16(kSubGameMode), 2);
    EXPECT_EQ(trace, "");
    // Only kind 1 answers: a kind-4 door's block gives 0 and writes nothing.
    doors(2, {{0x04, 5, 10, 12, 3, 5, 0}});
    machine.poke8(kLastDoorUsed, 0xD1);
    EXPECT_EQ(area(4, 11), 0u);
    EXPECT_EQ(machine.peek8(kLastDoorUsed), 0xD1);
}

TEST_F(ConnectionTest, AReactionOnAnAreaConnectionSetsOnlyTheFadeByte) {
    const std::array<uint8_t, 4> connections = {2, 5, 3, 255};
    cart.blob(kConnections, connections);
    for (uint32_t r : {0u, 1u, 2u}) {
        reaction = r;
        machine.poke16(kSubGameMode, 2);
        machine.poke8(kCurrentArea, 2);
        machine.poke8(kColorFading, 0xC5);
        EXPECT_EQ(area(4, 21), 1u);
        EXPECT_EQ(machine.peek16(kSubGameMode), 3);
        EXPECT_EQ(machine.peek8(kColorFading), r == 0 ? 0xC5 : 2);
    }
}

class BlockListTest : public ConnectionTest {
  protected:
    uint32_t groups() const override { return kBlockListGroup; }
};

TEST_F(BlockListTest, EveryOddSlotInsideTheMapIsWritten) {
    constexpr uint32_t kMap = 0x02030000, kWidth = 16, kHeight = 8;
    machine.poke32(kBackgroundsData + 24, kMap);
    machine.poke16(kBackgroundsData + 28, kWidth);
    machine.poke16(kBackgroundsData + 30, kHeight);
    seed_pattern(kMap, 2 * kWidth * (kHeight + 2));
    std::array<uint16_t, 64> slots{};
    slots[63] = 3 << 8 | 2;
    slots[31] = 3 << 8 | 2; // the same block twice
    slots[1] = 15 << 8 | 7; // the map's last block
    slots[5] = 0;           // row 0, column 0 is an empty slot
    slots[62] = 5 << 8 | 5; // even slots are never read as positions
    slots[0] = 6 << 8 | 6;
    slots[33] = 200 << 8 | 1; // outside the map: skipped
    slots[35] = 1 << 8 | 8;
    for (uint32_t i = 0; i < 64; ++i)
        machine.poke16(kMakeSolidBlocks + 2 * i, slots[i]);
    set_args({0x1F00A});
    call_routine(kRoomMapWriteBlockList);
    std::vector<uint16_t> expected(kWidth * (kHeight + 2), 0xC5C5);
    for (uint32_t slot = 1; slot < 64; slot += 2) {
        const uint32_t row = slots[slot] & 0xFF, column = slots[slot] >> 8;
        if (slots[slot] != 0 && row < kHeight && column < kWidth) expected[row * kWidth + column] = 0xF00A;
    }
    for (uint32_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(machine.peek16(kMap + 2 * i), expected[i]) << i;
}

} // namespace
} // namespace tovaquarn::test
