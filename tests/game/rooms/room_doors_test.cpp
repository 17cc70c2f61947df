// Doors and hatches at room load: a table of door tables (hatch kinds and slots, taken slots, kind-6
// doors placed towards the room's middle, the six-hatch stop, entry and kind-5 drawing) and the
// closed-hatch mask of navigation rooms.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/rooms/rooms.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::rooms;

constexpr uint32_t kSkip = 0x02030000, kEntryFlag = 0x02030004, kTemplate = 0x02030010;
// The game's addresses of the variables the routines reach through words; the fixture relocates
// each (its words point at a copy, the game's bytes fail on access).
constexpr uint32_t kGameArea = 0x0300002C, kGameRoom = 0x0300002D, kGameLastDoor = 0x0300002E,
                   kGameNavRoom = 0x03000048, kGameBackgrounds = 0x03000084, kGamePointers = 0x03004DDC,
                   kGameHatches = 0x03004DEC, kGameDoorIds = 0x03004E04;
// The words of gHatchData and gHatchDoorIds, in the order of the steps that use them; each word
// points at its own mirror of the one copy (its index here), so the log shows which word an access
// came through.
constexpr uint32_t kHatchWords[] = {0x08065370, 0x08065430, 0x08065478, 0x0806549C,
                                    0x080654C0, 0x0806551C, 0x08065614};
constexpr uint32_t kDoorIdWords[] = {0x0806536C, 0x080654A0, 0x08065520};
// The clip pointers through two words at two copies: the types' pointer is read through the first,
// the behaviours' through the second; the other field of each copy points at a decoy table.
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
        sweep_compares_accesses = true;
        cart.word(0x0806535C, kSkip);
        cart.word(0x08065360, kDoorTable);
        cart.word(0x08065368, kTemplate);
        area = relocate(0x08065364, kGameArea, 1, "doors.area");
        room = relocate(0x08065378, kGameRoom, 1, "doors.room");
        last_door = relocate(0x0806560C, kGameLastDoor, 1, "doors.last_door");
        nav_room = relocate(0x0806564C, kGameNavRoom, 1, "navigation.room");
        backgrounds = relocate(0x08065374, kGameBackgrounds, 32, "doors.backgrounds");
        pointers = relocate(0x080653C0, kGamePointers, 12, "doors.type_pointers");
        pointers2 = relocate(0x0806542C, kGamePointers, 12, "doors.behaviour_pointers");
        hatches = relocate(kHatchWords[0], kGameHatches, 24, "doors.hatches_reset");
        door_ids = relocate(kDoorIdWords[0], kGameDoorIds, 6, "doors.door_ids_reset");
        for (uint32_t k = 1; k < std::size(kHatchWords); ++k) cart.word(kHatchWords[k], alias(hatches, k));
        for (uint32_t k = 1; k < std::size(kDoorIdWords); ++k) cart.word(kDoorIdWords[k], alias(door_ids, k));
        cart.word(0x08065650, alias(hatches, 7), "navigation.hatches");
        cart.word(0x0806537C, 0xFF);
        cart.word(0x08065380, kSpecialTypes);
        cart.word(0x080653C4, 0xFF);
        cart.word(0x080653C8, kSpecialBehaviours);
        cart.word(0x08065610, kEntryFlag);
        cart.words(kDoorTable, std::vector<uint32_t>{0x08310F00, kDoors});  // area 1 is used
        machine.poke8(area, 1);
        machine.poke8(room, 7);
        machine.poke32(kTemplate, kTemplateValue);
        machine.poke32(backgrounds + 24, kClip);
        machine.poke16(backgrounds + 28, kWidth);
        machine.poke32(pointers + 4, kTypes);
        machine.poke32(pointers + 8, kDecoyTable);
        machine.poke32(pointers2 + 4, kDecoyTable);
        machine.poke32(pointers2 + 8, kBehaviours);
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
            const uint32_t record = hatches + 4 * g_cpu.R[0];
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
            const uint32_t record = hatches + 4 * s;
            const Placed& p = slots[s];
            if (!p.exists) {
                EXPECT_EQ(machine.peek32(record), kTemplateValue);
                EXPECT_EQ(machine.peek8(door_ids + s), 0);
                continue;
            }
            const uint8_t head = machine.peek8(record);
            EXPECT_EQ(head & 1, 1);
            EXPECT_EQ(head >> 5, p.kind);
            EXPECT_EQ((head >> 4) & 1, p.right ? 1 : 0);
            EXPECT_EQ(machine.peek8(record + 2), p.column);
            EXPECT_EQ(machine.peek8(door_ids + s), p.door);
        }
    }

    uint32_t area = 0, room = 0, last_door = 0, nav_room = 0, backgrounds = 0, pointers = 0, pointers2 = 0;
    uint32_t hatches = 0, door_ids = 0;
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
    machine.poke8(last_door, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t s = 0; s < 24; ++s) machine.poke8(hatches + s, 0xFF);  // the template replaces all
        for (uint32_t s = 0; s < 6; ++s) machine.poke8(door_ids + s, 0xFF);
        doors(c.list);
        for (const auto& [at, value] : c.blocks) clip(at.first, at.second, value);
        draw->calls.clear();
        ASSERT_TRUE(call_routine(kRoomLoadDoors).returned);
        expect_slots(c.slots);
        EXPECT_TRUE(draw->calls.empty());
    }
}

TEST_F(RoomDoorsTest, EachStepReachesTheRecordsThroughItsOwnWord) {
    // A kind-5 hatch (slot 0), a kind-0 door naming the taken slot 0, a kind-6 door, the entry
    // door's kind-2 hatch (slot 3) and a second kind-5 hatch (slot 1): every stretch runs once.
    doors({{0x04, 7, 1, 0}, {0x04, 7, 3, 1}, {0x04, 7, 5, 2}, {0x04, 7, 7, 3}, {0x04, 7, 9, 4}});
    clip(2, 0, kRightSide + 127);
    clip(4, 1, kRightSide + 128);
    clip(8, 3, kRightSide + 143);
    clip(10, 4, kRightSide + 127);
    machine.poke8(kEntryFlag, 1);
    machine.poke8(last_door, 3);
    const CallResult r = call_routine(kRoomLoadDoors);
    ASSERT_TRUE(r.returned);
    expect_slots({{true, 7, 2, 0, true}, {true, 5, 10, 4, true}, kNone, {true, 2, 8, 3, true}, kNone,
                  {true, 6, 6, 2, true}});
    struct Use {
        size_t at;
        BusAccess access;
    };
    std::vector<std::vector<Use>> hatch_uses(8), id_uses(3);
    for (size_t i = r.log_begin; i < machine.log.size(); ++i) {
        const BusAccess& a = machine.log[i];
        if (alias(a.address, 0) >= hatches && alias(a.address, 0) < hatches + 24)
            hatch_uses[mirror_of(a.address)].push_back({i, a});
        if (alias(a.address, 0) >= door_ids && alias(a.address, 0) < door_ids + 6 && mirror_of(a.address) < 3)
            id_uses[mirror_of(a.address)].push_back({i, a});
    }
    for (uint32_t k = 0; k < 7; ++k) EXPECT_FALSE(hatch_uses[k].empty()) << "word " << k << " unused";
    EXPECT_TRUE(hatch_uses[7].empty()) << "the navigation word is not this routine's";
    auto slot_of = [this](const BusAccess& a) { return (alias(a.address, 0) - hatches) / 4; };
    // The reset: the template as six words.
    EXPECT_EQ(hatch_uses[0].size(), 6u);
    for (const Use& u : hatch_uses[0]) EXPECT_TRUE(u.access.write && u.access.width == 4) << describe(u.access);
    // The free-slot search reads exists bits only.
    for (const Use& u : hatch_uses[1]) EXPECT_TRUE(!u.access.write && u.access.width == 1) << describe(u.access);
    // The taken-slot test reads, and writes only the kind-7 mark.
    for (const Use& u : hatch_uses[2])
        EXPECT_TRUE(!u.access.write || (u.access.value & 0xE0) == 0xE0) << describe(u.access);
    EXPECT_TRUE(std::any_of(hatch_uses[2].begin(), hatch_uses[2].end(), [](const Use& u) { return u.access.write; }));
    EXPECT_TRUE(std::any_of(hatch_uses[3].begin(), hatch_uses[3].end(), [](const Use& u) { return u.access.write; }));
    // Kind 6: the choice reads slots 5 and 4, the record is written through the next word.
    for (const Use& u : hatch_uses[4]) EXPECT_TRUE(!u.access.write && slot_of(u.access) >= 4) << describe(u.access);
    for (const Use& u : hatch_uses[5]) EXPECT_EQ(slot_of(u.access), 5u) << describe(u.access);
    // The drawing comes last: no other word after its first access.
    for (uint32_t k = 0; k < 6; ++k)
        for (const Use& u : hatch_uses[k]) EXPECT_LT(u.at, hatch_uses[6].front().at) << "word " << k;
    // Door numbers: cleared through the first word, kinds 0-5 through the second, kind 6 the third.
    EXPECT_EQ(id_uses[0].size(), 6u);
    for (const Use& u : id_uses[0]) EXPECT_TRUE(u.access.write && u.access.value == 0) << describe(u.access);
    ASSERT_EQ(id_uses[1].size(), 3u);
    for (const Use& u : id_uses[1]) EXPECT_TRUE(u.access.write);
    ASSERT_EQ(id_uses[2].size(), 1u);
    EXPECT_EQ(id_uses[2][0].access.address, alias(door_ids + 5, 2));
    EXPECT_EQ(id_uses[2][0].access.value, 2u);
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
        machine.poke8(last_door, c.last_door);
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
            const uint8_t head = machine.peek8(hatches + 4 * slot), state = machine.peek8(hatches + 4 * slot + 1);
            EXPECT_EQ(state & 3, c.draws[i].second);
            EXPECT_EQ(state >> 2, (kTemplateValue >> 8 & 0xFF) >> 2);  // lock bit and timer from the template
            EXPECT_EQ((head >> 1) & 7, 0);
        }
        // The records not drawn keep the template's state and stage.
        for (uint32_t s = 0; s < 6; ++s) {
            bool drawn = false;
            for (const auto& d : c.draws) drawn |= d.first == s;
            if (drawn) continue;
            EXPECT_EQ(machine.peek8(hatches + 4 * s + 1), (kTemplateValue >> 8) & 0xFF) << s;
            EXPECT_EQ((machine.peek8(hatches + 4 * s) >> 1) & 7, (kTemplateValue >> 1) & 7) << s;
        }
    }
}

TEST_F(RoomDoorsTest, SkipFlagKeepsRecords) {
    doors({{0x04, 7, 5, 2}});
    clip(6, 2, kRightSide + 131);
    for (uint32_t s = 0; s < 24; ++s) machine.poke8(hatches + s, static_cast<uint8_t>(s));
    machine.poke8(kSkip, 1);
    ASSERT_TRUE(call_routine(kRoomLoadDoors).returned);
    for (uint32_t s = 0; s < 24; ++s) EXPECT_EQ(machine.peek8(hatches + s), s);
}

TEST_F(RoomDoorsTest, ClosedNavigationHatches) {
    struct Case {
        uint8_t nav, state0, state1;
        uint32_t mask;
    };
    for (const Case c : {Case{0, 0, 0, 0}, Case{1, 2, 0, 2}, Case{1, 0, 0, 3}, Case{3, 0, 1, 1}, Case{1, 3, 3, 0},
                         Case{1, 0xFC, 0x04, 3}}) {
        machine.poke8(nav_room, c.nav);
        machine.poke8(hatches + 1, c.state0);
        machine.poke8(hatches + 5, c.state1);
        const CallResult r = call_routine(kRoomGetClosedNavigationHatches);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(r.r(0), c.mask) << int(c.nav) << " " << int(c.state0) << " " << int(c.state1);
    }
}

}  // namespace
}  // namespace tovaquarn::test
