// Doors and hatches at room load: a table of door tables (hatch kinds and slots, taken slots, kind-6
// doors placed towards the room's middle, the six-hatch stop, entry and kind-5 drawing) and the
// closed-hatch mask of navigation rooms.
#include <gtest/gtest.h>

#include <vector>

#include "game/rooms/rooms.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::rooms;

constexpr uint32_t kSkip = 0x02030000, kArea = 0x02030001, kRoom = 0x02030002, kLastDoor = 0x02030003;
constexpr uint32_t kEntryFlag = 0x02030004, kNavRoom = 0x02030005;
constexpr uint32_t kTemplate = 0x02030010, kDoorIds = 0x02030020, kHatches = 0x02030030;
// The clip pointers through two words at two copies: the types' pointer is read through the first,
// the behaviours' through the second; the other field of each copy points at a decoy table.
constexpr uint32_t kBackgrounds = 0x02030100, kPointers = 0x02030200, kPointers2 = 0x02030220;
constexpr uint32_t kDecoyTable = 0x02036000;
constexpr uint32_t kTypes = 0x02031000, kBehaviours = 0x02032000, kClip = 0x02034000;
constexpr uint32_t kDoorTable = 0x08310000, kDoors = 0x08310100, kSpecialTypes = 0x08311000,
                   kSpecialBehaviours = 0x08312000;
constexpr uint32_t kTemplateValue = 0x66770806;  // +0: stage 3, +1: timer 1 and state 0
constexpr uint32_t kWidth = 40, kHeight = 10;
constexpr uint32_t kRightSide = 0x100;  // clip values from 0x100 have collision type 11

struct Door {
    uint8_t type, room, column, row;
};
struct Placed {
    bool exists;
    uint8_t kind, column, door;
    bool right;
};

class RoomDoorsTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(rooms_routines());
        cart.word(0x0806535C, kSkip);
        cart.word(0x08065360, kDoorTable);
        cart.word(0x08065364, kArea);
        cart.word(0x08065368, kTemplate);
        cart.word(0x0806536C, kDoorIds);
        cart.word(0x08065370, kHatches);
        cart.word(0x08065374, kBackgrounds);
        cart.word(0x08065378, kRoom);
        cart.word(0x0806537C, 0xFF);
        cart.word(0x08065380, kSpecialTypes);
        cart.word(0x080653C0, kPointers);
        cart.word(0x0806542C, kPointers2);
        cart.word(0x080653C4, 0xFF);
        cart.word(0x080653C8, kSpecialBehaviours);
        cart.word(0x0806560C, kLastDoor);
        cart.word(0x08065610, kEntryFlag);
        cart.word(0x08065650, kHatches);
        cart.word(0x0806564C, kNavRoom);
        cart.words(kDoorTable, std::vector<uint32_t>{0x08310F00, kDoors});  // area 1 is used
        machine.poke8(kArea, 1);
        machine.poke8(kRoom, 7);
        machine.poke32(kTemplate, kTemplateValue);
        machine.poke32(kBackgrounds + 24, kClip);
        machine.poke16(kBackgrounds + 28, kWidth);
        machine.poke32(kPointers + 4, kTypes);
        machine.poke32(kPointers + 8, kDecoyTable);
        machine.poke32(kPointers2 + 4, kDecoyTable);
        machine.poke32(kPointers2 + 8, kBehaviours);
        for (uint32_t i = 0; i < 0x400; ++i) machine.poke8(kDecoyTable + i, 0xC5);  // type 0xC5, behaviour 0xC5C5
        // Plain clip values v: type 11 from 0x100 on, behaviour v & 0xFF.
        for (uint32_t v = 0; v < 0x200; ++v) {
            machine.poke8(kTypes + v, v >= kRightSide ? 11 : 0);
            machine.poke16(kBehaviours + 2 * v, static_cast<uint16_t>(v & 0xFF));
        }
        // Tileset-specific values (bit 15): entry 3 is a right-side hatch of behaviour 145 (kind 2, slot 5).
        std::vector<uint8_t> types(256, 0);
        types[3] = 11;
        cart.blob(kSpecialTypes, types);
        std::vector<uint8_t> behaviours(512, 0);
        behaviours[6] = 145;
        cart.blob(kSpecialBehaviours, behaviours);
        draw = &stub(kBgClipUpdateHatchAnimation, true, [this] {
            const uint32_t record = kHatches + 4 * g_cpu.R[0];
            drawn_as.push_back({machine.peek8(record), machine.peek8(record + 1)});
        });
    }

    // Writes the door table (ended by a type byte of 0) and clears the clip map.
    void doors(const std::vector<Door>& list) {
        std::vector<uint8_t> bytes;
        for (const Door& d : list) {
            const std::vector<uint8_t> rec = {d.type, d.room, d.column, 0, d.row, d.row, 0, 0, 0, 0, 0, 0};
            bytes.insert(bytes.end(), rec.begin(), rec.end());
        }
        bytes.resize(bytes.size() + 12, 0);
        cart.blob(kDoors, bytes);
        for (uint32_t i = 0; i < kWidth * kHeight; ++i) machine.poke16(kClip + 2 * i, 0);
    }
    void clip(uint32_t column, uint32_t row, uint16_t value) { machine.poke16(kClip + 2 * (row * kWidth + column), value); }

    // Checks the six records against the expectation (absent slots hold the template).
    void expect_slots(const std::vector<Placed>& slots) {
        for (uint32_t s = 0; s < 6; ++s) {
            SCOPED_TRACE(testing::Message() << "slot " << s);
            const uint32_t record = kHatches + 4 * s;
            const Placed& p = slots[s];
            if (!p.exists) {
                EXPECT_EQ(machine.peek32(record), kTemplateValue);
                EXPECT_EQ(machine.peek8(kDoorIds + s), 0);
                continue;
            }
            const uint8_t head = machine.peek8(record);
            EXPECT_EQ(head & 1, 1);
            EXPECT_EQ(head >> 5, p.kind);
            EXPECT_EQ((head >> 4) & 1, p.right ? 1 : 0);
            EXPECT_EQ(machine.peek8(record + 2), p.column);
            EXPECT_EQ(machine.peek8(kDoorIds + s), p.door);
        }
    }

    StubRecord* draw = nullptr;
    std::vector<std::pair<uint8_t, uint8_t>> drawn_as;  // +0 and +1 of the record when drawn
};

constexpr Placed kNone{false, 0, 0, 0, false};

TEST_F(RoomDoorsTest, DoorTablesToHatchRecords) {
    struct Case {
        const char* what;
        std::vector<Door> list;
        std::vector<std::pair<std::pair<uint8_t, uint8_t>, uint16_t>> blocks;  // (column, row) -> clip value
        std::vector<Placed> slots;
    };
    const std::vector<Case> cases = {
        {"empty table", {}, {}, {kNone, kNone, kNone, kNone, kNone, kNone}},
        {"type nibble 3 beside a hatch block", {{0x03, 7, 5, 2}}, {{{6, 2}, kRightSide + 131}}, {kNone, kNone, kNone, kNone, kNone, kNone}},
        {"other room", {{0x04, 6, 5, 2}}, {{{6, 2}, kRightSide + 131}}, {kNone, kNone, kNone, kNone, kNone, kNone}},
        {"behaviour 131 on the right: slot 3 kind 0",
         {{0x04, 7, 5, 2}},
         {{{6, 2}, kRightSide + 131}},
         {kNone, kNone, kNone, {true, 0, 6, 0, true}, kNone, kNone}},
        {"behaviour 151 on the left: slot 5 kind 3",
         {{0x01, 7, 1, 1}, {0x14, 7, 9, 3}},
         {{{8, 3}, 151}},
         {kNone, kNone, kNone, kNone, kNone, {true, 3, 8, 1, false}}},
        {"two doors naming slot 2",
         {{0x04, 7, 5, 2}, {0x04, 7, 12, 4}},
         {{{6, 2}, kRightSide + 130}, {{11, 4}, 136}},
         {kNone, kNone, {true, 7, 6, 0, true}, kNone, kNone, kNone}},
        {"kind 6 towards the middle: columns 5 and 30 of 40",
         {{0x04, 7, 5, 2}, {0x04, 7, 30, 3}},
         {{{6, 2}, 100}, {{31, 3}, 100}},
         {kNone, kNone, kNone, kNone, {true, 6, 29, 1, false}, {true, 6, 6, 0, true}}},
        {"kind 6 at column 20 of 40: left", {{0x04, 7, 20, 2}}, {}, {kNone, kNone, kNone, kNone, kNone, {true, 6, 19, 0, false}}},
        {"kind 6 with slots 4 and 5 taken: no record",
         {{0x04, 7, 5, 2}, {0x04, 7, 30, 3}, {0x04, 7, 10, 5}},
         {},
         {kNone, kNone, kNone, kNone, {true, 6, 29, 1, false}, {true, 6, 6, 0, true}}},
        {"four hatches and two kind-6 doors, then a fifth hatch still scanned",
         {{0x04, 7, 1, 0}, {0x04, 7, 3, 1}, {0x04, 7, 5, 2}, {0x04, 7, 7, 3}, {0x04, 7, 2, 5}, {0x04, 7, 36, 6},
          {0x04, 7, 9, 7}},
         {{{2, 0}, kRightSide + 128},
          {{4, 1}, kRightSide + 129},
          {{6, 2}, kRightSide + 130},
          {{8, 3}, kRightSide + 131},
          {{10, 7}, kRightSide + 152}},
         {{true, 7, 2, 0, true}, {true, 0, 4, 1, true}, {true, 0, 6, 2, true}, {true, 0, 8, 3, true},
          {true, 6, 35, 5, false}, {true, 6, 3, 4, true}}},
        {"six hatches stop the scan",
         {{0x04, 7, 1, 0}, {0x04, 7, 3, 1}, {0x04, 7, 5, 2}, {0x04, 7, 7, 3}, {0x04, 7, 9, 4}, {0x04, 7, 11, 5},
          {0x04, 7, 13, 6}},
         {{{2, 0}, kRightSide + 128},
          {{4, 1}, kRightSide + 129},
          {{6, 2}, kRightSide + 130},
          {{8, 3}, kRightSide + 131},
          {{10, 4}, kRightSide + 132},
          {{12, 5}, kRightSide + 133},
          {{14, 6}, kRightSide + 128}},
         {{true, 0, 2, 0, true}, {true, 0, 4, 1, true}, {true, 0, 6, 2, true}, {true, 0, 8, 3, true},
          {true, 0, 10, 4, true}, {true, 0, 12, 5, true}}},
    };
    machine.poke8(kEntryFlag, 0);
    machine.poke8(kLastDoor, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t s = 0; s < 24; ++s) machine.poke8(kHatches + s, 0xFF);  // the template replaces all
        for (uint32_t s = 0; s < 6; ++s) machine.poke8(kDoorIds + s, 0xFF);
        doors(c.list);
        for (const auto& [at, value] : c.blocks) clip(at.first, at.second, value);
        draw->calls.clear();
        ASSERT_TRUE(call_routine(kRoomLoadDoors).returned);
        expect_slots(c.slots);
        EXPECT_TRUE(draw->calls.empty());
    }
}

TEST_F(RoomDoorsTest, TilesetSpecificTypeAndBehaviour) {
    doors({{0x04, 7, 5, 2}});
    clip(6, 2, 0x8003);  // special type 11 (right side); behaviour at 2 x (0x8003 & 0xFF) = entry 3
    std::vector<uint8_t> behaviours(512, 0);
    behaviours[6] = 145;  // entry 3 (bytes 6, 7): kind 2, slot 5
    cart.blob(kSpecialBehaviours, behaviours);
    ASSERT_TRUE(call_routine(kRoomLoadDoors).returned);
    expect_slots({kNone, kNone, kNone, kNone, kNone, {true, 2, 6, 0, true}});
}

TEST_F(RoomDoorsTest, EntryHatchAndKindFiveDrawing) {
    struct Case {
        const char* what;
        uint16_t block;  // right-side clip value beside door 1
        uint8_t entry_flag, last_door;
        // Draw calls: slot, and the state the record ends in.
        std::vector<std::pair<uint8_t, uint8_t>> draws;
    };
    const Case cases[] = {
        {"entry hatch kind 2 closes", kRightSide + 143, 1, 1, {{3, 3}}},
        {"entry flag 0: not drawn", kRightSide + 143, 0, 1, {}},
        {"entered through the kind-0 door", kRightSide + 143, 1, 0, {{0, 3}}},
        {"no door of this room used", kRightSide + 143, 1, 5, {}},
        {"entry hatch kind 5: only drawn open", kRightSide + 127, 1, 1, {{1, 2}}},
        {"kind 5 not the entry", kRightSide + 127, 1, 0, {{0, 3}, {1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Door 0 is a kind-0 hatch in slot 0 (not entered), door 1 the case's hatch.
        doors({{0x04, 7, 1, 0}, {0x04, 7, 5, 2}});
        clip(2, 0, kRightSide + 128);
        clip(6, 2, c.block);
        machine.poke8(kEntryFlag, c.entry_flag);
        machine.poke8(kLastDoor, c.last_door);
        draw->calls.clear();
        drawn_as.clear();
        ASSERT_TRUE(call_routine(kRoomLoadDoors).returned);
        ASSERT_EQ(draw->calls.size(), c.draws.size());
        for (size_t i = 0; i < c.draws.size(); ++i) {
            const uint32_t slot = c.draws[i].first;
            EXPECT_EQ(draw->calls[i].r[0], slot);
            // Drawn as the last opening frame: state 1, stage 4.
            EXPECT_EQ(drawn_as[i].second & 3, 1);
            EXPECT_EQ((drawn_as[i].first >> 1) & 7, 4);
            const uint8_t head = machine.peek8(kHatches + 4 * slot), state = machine.peek8(kHatches + 4 * slot + 1);
            EXPECT_EQ(state & 3, c.draws[i].second);
            EXPECT_EQ(state >> 2, (kTemplateValue >> 8 & 0xFF) >> 2);  // lock bit and timer from the template
            EXPECT_EQ((head >> 1) & 7, 0);
        }
        // The records not drawn keep the template's state and stage.
        for (uint32_t s = 0; s < 6; ++s) {
            bool drawn = false;
            for (const auto& d : c.draws) drawn |= d.first == s;
            if (drawn) continue;
            EXPECT_EQ(machine.peek8(kHatches + 4 * s + 1), (kTemplateValue >> 8) & 0xFF) << s;
            EXPECT_EQ((machine.peek8(kHatches + 4 * s) >> 1) & 7, (kTemplateValue >> 1) & 7) << s;
        }
    }
}

TEST_F(RoomDoorsTest, SkipFlagKeepsRecords) {
    doors({{0x04, 7, 5, 2}});
    clip(6, 2, kRightSide + 131);
    for (uint32_t s = 0; s < 24; ++s) machine.poke8(kHatches + s, static_cast<uint8_t>(s));
    machine.poke8(kSkip, 1);
    ASSERT_TRUE(call_routine(kRoomLoadDoors).returned);
    for (uint32_t s = 0; s < 24; ++s) EXPECT_EQ(machine.peek8(kHatches + s), s);
}

TEST_F(RoomDoorsTest, ClosedNavigationHatches) {
    struct Case {
        uint8_t nav, state0, state1;
        uint32_t mask;
    };
    for (const Case c : {Case{0, 0, 0, 0}, Case{1, 2, 0, 2}, Case{1, 0, 0, 3}, Case{3, 0, 1, 1}, Case{1, 3, 3, 0},
                         Case{1, 0xFC, 0x04, 3}}) {
        machine.poke8(kNavRoom, c.nav);
        machine.poke8(kHatches + 1, c.state0);
        machine.poke8(kHatches + 5, c.state1);
        const CallResult r = call_routine(kRoomGetClosedNavigationHatches);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(r.r(0), c.mask) << int(c.nav) << " " << int(c.state0) << " " << int(c.state1);
    }
}

}  // namespace
}  // namespace tovaquarn::test
