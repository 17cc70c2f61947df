// Room entry (sprite set-up choice, effect row, skip flag, the 0x44 pair), room reset (phases, flags,
// door placement, door position offset) and the load sequence's camera and elevator steps, each as a
// table of cases whose expected values are worked out here from the routines' rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "game/rooms/rooms.h"
#include "game/runtime_library/runtime_library.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::rooms;

// ---------------------------------------------------------------- room entry

constexpr uint32_t kSkip = 0x02030000, kArea = 0x02030001, kRoom = 0x02030002, kCounter = 0x02030003;
constexpr uint32_t kSpriteset2 = 0x02030030, kSpriteset3 = 0x02030031;  // the spriteset's other two words
constexpr uint32_t kSpriteset = 0x02030004, kUsed = 0x02030005, kPair = 0x02030008, kEntry = 0x02030010;
constexpr uint32_t kAreaTable = 0x08300000, kRooms0 = 0x08300100, kRooms1 = 0x08301000;
constexpr uint32_t kNoEffectWordValue = 0x5A5AFFEE;

struct Record {
    uint8_t bg0 = 0, first = 0, second = 0, row = 0xFF;
};

std::vector<uint8_t> record_bytes(const Record& r, uint8_t salt) {
    std::vector<uint8_t> b(60);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(salt + 7 * i);  // every field distinct
    b[1] = r.bg0;
    b[37] = r.first;
    b[45] = r.second;
    b[56] = r.row;
    return b;
}
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

class RoomEntryTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        sweep_compares_accesses = true;
        use_routines(runtime_library_routines());
        use_routines(rooms_routines());
        cart.word(0x080648A8, kSkip);
        cart.word(0x080648AC, kAreaTable);
        cart.word(0x080648B0, kArea);
        cart.word(0x080648B4, kRoom);
        cart.word(0x080648B8, kEntry);
        cart.word(0x08064908, kEntry);
        cart.word(0x08064900, kNoEffectWordValue);
        cart.word(0x08064904, kUsed);
        cart.word(0x0806490C, kCounter);
        // The spriteset number through three words, one per choice, at three addresses here.
        cart.word(0x08064910, kSpriteset);
        cart.word(0x08064934, kSpriteset2);
        cart.word(0x08064970, kSpriteset3);
        cart.word(0x08064974, kPair);
        cart.words(kAreaTable, std::vector<uint32_t>{kRooms0, kRooms1});
    }
};

TEST_F(RoomEntryTest, EachStretchWritesTheEntryThroughItsOwnWord) {
    // The entry's two words point at two copies away from the game's address: the plain fields go
    // through the first word, the effect row, thresholds, sprite choice and closing fields through
    // the second.
    const uint32_t first = relocate(0x080648B8, 0x030000A4, 28, "entry.plain_fields");
    const uint32_t second = relocate(0x08064908, 0x030000A4, 28, "entry.second_stretch");
    const std::vector<uint8_t> rec = record_bytes({0x44, 5, 0, 3}, 11);
    cart.blob(kRooms0, rec);
    for (uint32_t copy : {first, second}) seed_pattern(copy, 28, 0xCC);
    machine.poke8(kArea, 0);
    machine.poke8(kRoom, 0);
    machine.poke8(kCounter, 0x85);
    ASSERT_TRUE(call_routine(kRoomLoadEntry).returned);
    const uint32_t plain[] = {0, 1, 2, 3, 4, 6, 7, 14, 15, 16, 22, 23};
    const uint32_t later[] = {5, 8, 9, 10, 11, 12, 13, 18, 19, 20, 24, 25};
    for (uint32_t i : plain) {
        EXPECT_NE(machine.peek8(first + i), 0xCC) << "plain field +" << i << " through the first word";
        EXPECT_EQ(machine.peek8(second + i), 0xCC) << "plain field +" << i << " not through the second word";
    }
    for (uint32_t i : later) {
        EXPECT_EQ(machine.peek8(first + i), 0xCC) << "field +" << i << " not through the first word";
        EXPECT_NE(machine.peek8(second + i), 0xCC) << "field +" << i << " through the second word";
    }
    EXPECT_EQ(machine.peek16(second + 18), 3 * 64);
    EXPECT_EQ(machine.peek32(second + 8), le32(rec, 40));  // the first alternative (threshold 5)
}

TEST_F(RoomEntryTest, ChoosesSpriteSetupEffectRowAndPairByTheRules) {
    struct Case {
        uint8_t counter;
        Record rec;
    };
    const Case cases[] = {
        {5, {0, 5, 0, 0xFF}},      // counter equal to the first threshold
        {4, {0, 5, 0, 0}},         // one below
        {9, {0, 8, 3, 254}},       // both reached: the second wins although smaller
        {9, {0, 3, 8, 1}},         // both reached, second larger
        {7, {0, 3, 8, 0xFF}},      // only the first
        {8, {0, 0, 8, 0xFF}},      // second equal, first none
        {7, {0, 0, 8, 0xFF}},      // second one below, first none
        {0, {0, 0, 0, 0xFF}},      // thresholds 0 never apply
        {255, {0x44, 0, 0, 0xFF}}, // 0x44 without an event alternative: no pair
        {255, {0x44, 1, 0, 0xFF}}, // 0x44 with the first alternative
        {255, {0x44, 0, 1, 0xFF}}, // 0x44 with the second alternative
        {255, {0x40, 1, 0, 0xFF}}, // 0x40 and 0x54 do not count
        {255, {0x54, 0, 1, 0xFF}},
    };
    uint8_t salt = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "counter " << int(c.counter) << " first " << int(c.rec.first) << " second "
                                        << int(c.rec.second) << " bg0 " << int(c.rec.bg0));
        const uint8_t area = salt & 1, room = salt % 5;
        const std::vector<uint8_t> rec = record_bytes(c.rec, salt);
        cart.blob((area ? kRooms1 : kRooms0) + 60u * room, rec);
        ++salt;
        for (uint32_t i = 0; i < 28; ++i) machine.poke8(kEntry + i, 0xCC);
        machine.poke8(kArea, area);
        machine.poke8(kRoom, room);
        machine.poke8(kCounter, c.counter);
        machine.poke8(kUsed, 9);
        for (uint32_t copy : {kSpriteset, kSpriteset2, kSpriteset3}) machine.poke8(copy, 0xEE);
        machine.poke32(kPair, 0x11112222);
        ASSERT_TRUE(call_routine(kRoomLoadEntry).returned);

        // The rules: second alternative first, a threshold of 0 never applies.
        uint32_t used = 0, list = le32(rec, 32), set = rec[36];
        if (rec[45] != 0 && c.counter >= rec[45]) {
            used = 2, list = le32(rec, 48), set = rec[52];
        } else if (rec[37] != 0 && c.counter >= rec[37]) {
            used = 1, list = le32(rec, 40), set = rec[44];
        }
        EXPECT_EQ(machine.peek8(kUsed), used);
        EXPECT_EQ(machine.peek32(kEntry + 8), list);
        // Each choice writes the number through its own word: second, first, default.
        const uint32_t written = used == 2 ? kSpriteset : used == 1 ? kSpriteset2 : kSpriteset3;
        for (uint32_t copy : {kSpriteset, kSpriteset2, kSpriteset3})
            EXPECT_EQ(machine.peek8(copy), copy == written ? set : 0xEE) << std::hex << copy;
        const uint16_t effect = rec[56] == 0xFF ? static_cast<uint16_t>(kNoEffectWordValue) : rec[56] * 64;
        EXPECT_EQ(machine.peek16(kEntry + 18), effect);
        for (uint32_t i = 0; i <= 4; ++i) EXPECT_EQ(machine.peek8(kEntry + i), rec[i]) << i;
        EXPECT_EQ(machine.peek8(kEntry + 5), 2);
        EXPECT_EQ(machine.peek8(kEntry + 6), rec[28]);
        EXPECT_EQ(machine.peek8(kEntry + 7), rec[29]);
        EXPECT_EQ(machine.peek8(kEntry + 12), rec[37]);
        EXPECT_EQ(machine.peek8(kEntry + 13), rec[45]);
        EXPECT_EQ(machine.peek8(kEntry + 14), rec[53]);
        EXPECT_EQ(machine.peek8(kEntry + 15), rec[54]);
        EXPECT_EQ(machine.peek8(kEntry + 16), rec[55]);
        EXPECT_EQ(machine.peek16(kEntry + 22), rec[58] | rec[59] << 8);
        for (uint32_t i : {20u, 24u, 25u}) EXPECT_EQ(machine.peek8(kEntry + i), 0) << i;
        for (uint32_t i : {17u, 21u, 26u, 27u}) EXPECT_EQ(machine.peek8(kEntry + i), 0xCC) << i;  // not written
        const bool pair = used != 0 && c.rec.bg0 == 0x44;
        EXPECT_EQ(machine.peek32(kPair), pair ? 0x80008000u : 0x11112222u);
    }
}

TEST_F(RoomEntryTest, EffectRowsZeroAndTwoHundredFiftyFour) {
    for (const uint8_t row : {uint8_t{0}, uint8_t{254}, uint8_t{0xFF}}) {
        cart.blob(kRooms0, record_bytes(Record{0, 0, 0, row}, 3));
        machine.poke8(kArea, 0);
        machine.poke8(kRoom, 0);
        ASSERT_TRUE(call_routine(kRoomLoadEntry).returned);
        EXPECT_EQ(machine.peek16(kEntry + 18), row == 0 ? 0 : row == 254 ? 16256 : 0xFFEE) << int(row);
    }
}

TEST_F(RoomEntryTest, SkipFlagKeepsThePreviousRoomEntirely) {
    cart.blob(kRooms0, record_bytes(Record{0x44, 1, 1, 3}, 9));
    for (uint32_t i = 0; i < 28; ++i) machine.poke8(kEntry + i, static_cast<uint8_t>(0x90 + i));
    machine.poke8(kSkip, 1);
    machine.poke8(kUsed, 7);
    machine.poke8(kSpriteset, 8);
    machine.poke8(kCounter, 200);
    machine.poke32(kPair, 0x12345678);
    ASSERT_TRUE(call_routine(kRoomLoadEntry).returned);
    for (uint32_t i = 0; i < 28; ++i) EXPECT_EQ(machine.peek8(kEntry + i), 0x90 + i) << i;  // +24, +25 kept too
    EXPECT_EQ(machine.peek8(kUsed), 7);
    EXPECT_EQ(machine.peek8(kSpriteset), 8);
    EXPECT_EQ(machine.peek32(kPair), 0x12345678u);
}

// ---------------------------------------------------------------- room reset

// Every cartridge word the reset reads points at its own 64-byte slot of work memory; the shared
// variables (area, room, door, demo number, player record) are relocated: each of their words points
// at a copy of its own, and the game's own addresses fail the test.
constexpr uint32_t kFirstWord = 0x08064BC4, kLastWord = 0x08064F30;
constexpr uint32_t slot(uint32_t word) { return 0x02010000 + (word - kFirstWord) * 0x40; }
constexpr uint32_t kGameArea = 0x0300002C, kGameRoom = 0x0300002D, kGameDoor = 0x0300002E,
                   kGameDemo = 0x0300001E, kGameRavik = 0x03001244;
constexpr uint32_t kDoorTables = 0x08310000, kDoorsArea0 = 0x08310100, kDoorsArea1 = 0x08310400;
constexpr uint32_t kKeepY = 0x0000ABCD;

struct Door {
    uint8_t type = 0x01, room = 0, column = 0, row_first = 0, row_last = 0;
    int8_t exit_x = 0, exit_y = 0;
};

class RoomResetTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        sweep_compares_accesses = true;
        use_routines(rooms_routines());
        // The routine's five groups of literal words (its code lies between them).
        constexpr std::pair<uint32_t, uint32_t> kGroups[] = {{0x08064BC4, 0x08064C24}, {0x08064D7C, 0x08064E24},
                                                             {0x08064E88, 0x08064E94}, {0x08064EB8, 0x08064EBC},
                                                             {0x08064F20, kLastWord}};
        for (const auto& [first, last] : kGroups)
            for (uint32_t w = first; w <= last; w += 4) cart.word(w, slot(w));
        cart.word(0x08064DB4, kDoorTables);
        cart.word(0x08064E24, kKeepY);
        area = relocate(0x08064DB8, kGameArea, 1, "reset.area");
        door = relocate(0x08064DBC, kGameDoor, 1, "reset.last_door");
        room = relocate(0x08064DC0, kGameRoom, 1, "reset.room");
        demo_start = relocate(0x08064C0C, kGameDemo, 1, "reset.demo_for_start");
        demo_position = relocate(0x08064E90, kGameDemo, 1, "reset.demo_for_position");
        ravik_fixed = relocate(0x08064E20, kGameRavik, 44, "reset.player_fixed_start");
        ravik_placed = relocate(0x08064E8C, kGameRavik, 44, "reset.player_door_placement");
        ravik_offset = relocate(0x08064EBC, kGameRavik, 44, "reset.player_offset_step");
        cart.words(kDoorTables, std::vector<uint32_t>{kDoorsArea0, kDoorsArea1});
        trigger = &stub(kEventCheckRoomHasEventTrigger);
        demo = &stub(kDemoLoadRam);
        ability = &stub(kSetAbilityCount);
        sram = &stub(kSramWriteRoomResetRecord);
        cutscene = &stub(kEventCheckUpdateAfterCutscene);
    }

    // Places `door` as entry `index` of `area`'s table and makes it the entry door.
    void use_door(uint8_t area_number, uint8_t index, const Door& d) {
        const std::vector<uint8_t> bytes = {d.type, d.room, d.column, 0, d.row_first, d.row_last, 0,
                                            static_cast<uint8_t>(d.exit_x), static_cast<uint8_t>(d.exit_y), 0, 0, 0};
        cart.blob((area_number ? kDoorsArea1 : kDoorsArea0) + 12u * index, bytes);
        machine.poke8(area, area_number);
        machine.poke8(door, index);
    }
    void set8(uint32_t word, uint8_t v) { machine.poke8(slot(word), v); }
    uint8_t get8(uint32_t word) { return machine.peek8(slot(word)); }
    uint16_t get16(uint32_t word, uint32_t at = 0) { return machine.peek16(slot(word) + at); }
    // Writes of the call that started at log index `from` into [address, address + size), in order.
    std::vector<uint32_t> writes_to(size_t from, uint32_t address, uint32_t size) const {
        std::vector<uint32_t> out;
        for (size_t i = from; i < machine.log.size(); ++i) {
            const BusAccess& a = machine.log[i];
            if (a.write && a.address >= address && a.address < address + size) out.push_back(a.address);
        }
        return out;
    }

    StubRecord *trigger = nullptr, *demo = nullptr, *ability = nullptr, *sram = nullptr, *cutscene = nullptr;
    uint32_t area = 0, door = 0, room = 0, demo_start = 0, demo_position = 0;
    uint32_t ravik_fixed = 0, ravik_placed = 0, ravik_offset = 0;
};

TEST_F(RoomResetTest, DoorPlacementBehindPairAndPositionOffset) {
    struct Case {
        Door door;
        int16_t offset, hitbox_top;
        uint16_t x, y, behind_x;  // worked out below from the door rules, checked against these literals
    };
    // x = column * 64 + (exit_x + 8) * 4; y = (last row + 1) * 64 + exit_y * 4 - 1. The offset step
    // works on the player record of its own word: its y loses the clamped offset.
    const Case cases[] = {
        {{0x01, 3, 10, 4, 5, 0, 0}, 0, -64, 672, 383, 672},
        {{0x01, 3, 10, 4, 5, 3, 0}, 0, -64, 684, 383, 652},
        {{0x01, 3, 10, 4, 5, -5, -2}, 0, -64, 652, 375, 684},
        {{0x01, 3, 0, 0, 0, -8, 0}, 0, -64, 0, 63, 32},
        {{0x01, 3, 10, 4, 5, 0, 0}, -3, -64, 672, 383, 672},  // negative offset: 0, y kept
        {{0x01, 3, 10, 4, 5, 0, 0}, 200, -64, 672, 383, 672}, // 200 clamps to 255 - 64
        {{0x01, 3, 10, 4, 5, 0, 0}, 100, -64, 672, 383, 672}, // 100 + 64 <= 255: whole
        {{0x01, 3, 10, 4, 5, 0, 0}, 191, -64, 672, 383, 672}, // exactly 255: whole
        {{0x01, 3, 10, 4, 5, 0, 0}, 50, 0, 672, 383, 672},
        {{0x01, 3, 255, 0, 255, 127, 127}, 0, -64, static_cast<uint16_t>(255 * 64 + 135 * 4),
         static_cast<uint16_t>(256 * 64 + 127 * 4 - 1), static_cast<uint16_t>(255 * 64 + 135 * 4 - 32)},
    };
    constexpr uint16_t kOffsetY = 0x9C40;  // the offset step's record starts here (high bit set)
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << int(c.door.column) << " exit " << int(c.door.exit_x) << ","
                                        << int(c.door.exit_y) << " offset " << c.offset);
        // The same values from the rules, so a wrong literal above shows as well.
        const int32_t v = c.offset < 0 ? 0 : std::min<int32_t>(c.offset, 255 - (-c.hitbox_top & 0xFFFF));
        const uint16_t x = static_cast<uint16_t>(c.door.column * 64 + (c.door.exit_x + 8) * 4);
        const uint16_t y = static_cast<uint16_t>((c.door.row_last + 1) * 64 + c.door.exit_y * 4 - 1);
        ASSERT_EQ(x, c.x);
        ASSERT_EQ(y, c.y);
        use_door(1, 2, c.door);
        machine.poke16(slot(0x08064EB8), static_cast<uint16_t>(c.offset));
        for (uint32_t copy : {ravik_fixed, ravik_placed, ravik_offset}) {
            machine.poke16(copy + 38, static_cast<uint16_t>(copy == ravik_offset ? c.hitbox_top : 0x8000));
            machine.poke16(copy + 22, 0xF777);
            machine.poke16(copy + 24, copy == ravik_offset ? kOffsetY : 0xF777);
        }
        ASSERT_TRUE(call_routine(kRoomReset).returned);
        EXPECT_EQ(machine.peek16(ravik_placed + 22), c.x);
        EXPECT_EQ(machine.peek16(ravik_placed + 24), c.y);
        EXPECT_EQ(get16(0x08064E94), c.behind_x);
        EXPECT_EQ(get16(0x08064E94, 2), c.y);  // read back from the placed record
        EXPECT_EQ(machine.peek16(ravik_offset + 24), static_cast<uint16_t>(kOffsetY - v));
        EXPECT_EQ(machine.peek16(ravik_offset + 22), 0xF777);
        EXPECT_EQ(machine.peek16(ravik_fixed + 22), 0xF777);
        EXPECT_EQ(machine.peek16(ravik_fixed + 24), 0xF777);
        EXPECT_EQ(get16(0x08064EB8), 0);
        EXPECT_EQ(machine.peek8(room), 3);
    }
}

TEST_F(RoomResetTest, DoorFieldsTablesAndTriggerArgument) {
    for (const uint8_t r : {uint8_t{0}, uint8_t{7}, uint8_t{0xFF}}) {
        use_door(0, 1, Door{0xC5, r, 12, 6, 9, 0, 0});
        machine.poke32(slot(0x08064DEC), 0xDEADBEEF);
        machine.poke32(slot(0x08064E18), 0x81020304);
        machine.poke32(slot(0x08064DF4), 0xCAFEF00D);
        for (uint32_t i = 0; i < 12; ++i) machine.poke8(slot(0x08064DDC) + i, static_cast<uint8_t>(0xC0 + i));
        machine.poke16(slot(0x08064E1C) + 126, 0x9555);
        trigger->calls.clear();
        ASSERT_TRUE(call_routine(kRoomReset).returned);
        ASSERT_EQ(trigger->calls.size(), 1u);
        EXPECT_EQ(trigger->calls[0].r[0], r + 1u);  // the room plus one: room 0 passes 1, 255 passes 256
        EXPECT_EQ(machine.peek8(room), r);
        EXPECT_EQ(get8(0x08064DC4), 0xC5);
        EXPECT_EQ(get8(0x08064DC8), (0xC5 >> 6) & 1);
        EXPECT_EQ(get16(0x08064DCC), 12);
        EXPECT_EQ(get16(0x08064DCC, 2), 6);
        for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(machine.peek8(slot(0x08064DD8) + i), 0xC0 + i);
        for (uint32_t i = 0; i < 32; ++i) {
            ASSERT_EQ(machine.peek32(slot(0x08064DE8) + 4 * i), 0xDEADBEEFu) << i;
            ASSERT_EQ(machine.peek32(slot(0x08064E10) + 4 * i), 0xDEADBEEFu) << i;
        }
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(machine.peek32(slot(0x08064E14) + 4 * i), 0x81020304u);
        EXPECT_EQ(machine.peek32(slot(0x08064E04)), 0xCAFEF00Du);
        EXPECT_EQ(machine.peek32(slot(0x08064DF0)), 0xCAFEF00Du);
        EXPECT_EQ(machine.peek16(slot(0x08064E1C) + 126), 0);
    }
}

// The state record's bytes and the room variables are cleared in the order of their steps: +3, +2,
// then +5 masked, then +4, +1; the room variables by address of their words, bytes and halfwords
// interleaved.
TEST_F(RoomResetTest, ClearsInTheOrderOfTheirSteps) {
    use_door(1, 0, Door{0x01, 5, 10, 4, 5, 0, 0});
    const uint32_t state = slot(0x08064BC4);
    for (uint32_t i = 0; i < 6; ++i) machine.poke8(state + i, 0xF5);
    set8(0x08064BE0, 1);  // no bookkeeping block: byte +0 is not written
    const size_t from = machine.log.size();
    ASSERT_TRUE(call_routine(kRoomReset).returned);
    EXPECT_EQ(writes_to(from, state, 6), (std::vector<uint32_t>{state + 3, state + 2, state + 5, state + 4, state + 1}));
    std::vector<uint32_t> expected;
    for (uint32_t w = 0x08064D88; w <= 0x08064DB0; w += 4) expected.push_back(slot(w));
    std::vector<uint32_t> cleared;
    for (uint32_t a : writes_to(from, slot(0x08064D88), slot(0x08064DB4) - slot(0x08064D88)))
        if (a % 0x40 == 0) cleared.push_back(a);
    EXPECT_EQ(cleared, expected);
    EXPECT_EQ(machine.peek8(state + 5), 0xF0);
}

TEST_F(RoomResetTest, PathFlags) {
    struct Case {
        const char* what;
        uint8_t skip_phase2, skip_inner, stop, keep, demo_for_start, demo_for_position, kind_before, area, room;
        // Expected.
        bool phase2, inner, phase4, phase5;
    };
    const Case cases[] = {
        {"door entry", 0, 0, 0, 0, 0, 0, 4, 1, 5, true, true, true, true},
        {"phase 2 skipped, kind 4", 1, 0, 0, 0, 0, 0, 4, 1, 5, false, false, true, true},
        {"phase 2 skipped, kind 6", 1, 0, 0, 0, 0, 0, 6, 1, 5, false, false, true, true},
        {"phase 2 skipped, kind 5", 1, 0, 0, 0, 0, 0, 5, 1, 5, false, false, true, true},
        {"inner part skipped", 0, 1, 0, 0, 0, 0, 0, 1, 5, true, false, true, true},
        {"inner part skipped, negative flag", 0, 0x80, 0, 0, 0, 0, 0, 1, 5, true, false, true, true},
        {"stop after phase 3", 0, 0, 1, 0, 0, 0, 0, 1, 5, true, true, false, false},
        {"stop, negative flag", 0, 0, 0x80, 0, 0, 0, 0, 1, 5, true, true, false, false},
        {"keep position, area 0 room 0", 0, 0, 0, 1, 0, 0, 0, 0, 0, true, true, true, false},
        {"keep position, area 0 room 1", 0, 0, 0, 1, 0, 0, 0, 0, 1, true, true, true, false},
        {"keep position, area 1 room 0", 0, 0, 0, 1, 0, 0, 0, 1, 0, true, true, true, false},
        {"demo start", 0, 0, 0, 0, 0x80, 0x80, 0, 1, 5, true, true, true, true},
        {"demo, inner skipped", 0, 1, 0, 0, 0x81, 0x81, 0, 1, 5, true, false, true, true},
        // The two demo words are read each for its own call.
        {"demo bit only through the start word", 0, 0, 0, 0, 0xFF, 0x7F, 0, 1, 5, true, true, true, true},
        {"demo bit only through the position word", 0, 0, 0, 0, 0x7F, 0xFF, 0, 1, 5, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (StubRecord* s : {trigger, demo, ability, sram, cutscene}) s->calls.clear();
        use_door(c.area, 0, Door{0x01, c.room, 10, 4, 5, 0, 0});
        machine.poke8(room, 0xB3);
        set8(0x08064BE0, c.skip_phase2);
        set8(0x08064C00, c.skip_inner);
        set8(0x08064D84, c.stop);
        set8(0x08064DF8, c.keep);
        set8(0x08064D80, 0);
        machine.poke8(demo_start, c.demo_for_start);
        machine.poke8(demo_position, c.demo_for_position);
        set8(0x08064C14, 0xAA);
        uint32_t state = slot(0x08064BC4);
        machine.poke8(state + 0, c.kind_before);
        for (uint32_t i = 1; i <= 4; ++i) machine.poke8(state + i, 0xDA);
        machine.poke8(state + 5, 0xA7);
        set8(0x08064C24, 0xEE);
        set8(0x08064D7C, 0xEE);
        set8(0x08064BEC, 0);
        for (uint32_t copy : {ravik_fixed, ravik_placed, ravik_offset}) {
            machine.poke16(copy + 22, 0x9111);
            machine.poke16(copy + 24, 0xA222);
        }
        machine.poke8(slot(0x08064E88) + 6, 0x99);
        set8(0x08064D88, 0x99);
        ASSERT_TRUE(call_routine(kRoomReset).returned);

        // Phase 1 always.
        for (uint32_t i = 1; i <= 4; ++i) EXPECT_EQ(machine.peek8(state + i), 0) << i;
        EXPECT_EQ(machine.peek8(state + 5), 0xA0);  // the high nibble survives
        // Phase 2.
        EXPECT_EQ(get8(0x08064BEC), c.phase2 ? 255 : 0);
        EXPECT_EQ(sram->calls.size(), c.phase2 ? 1u : 0u);
        EXPECT_EQ(ability->calls.size(), c.inner ? 1u : 0u);
        if (c.inner) {
            EXPECT_EQ(ability->calls[0].r[0], 0xAAu);
        }
        // Phase 3: the kind is 2 after phase 2, so only a skipped phase 2 can keep 4 or 6.
        const uint8_t kind = c.phase2 ? 2 : c.kind_before;
        EXPECT_EQ(machine.peek8(state), kind);
        EXPECT_EQ(get8(0x08064C24), (kind == 4 || kind == 6) ? 4 : 0xEE);
        EXPECT_EQ(get8(0x08064D7C), (kind == 4 || kind == 6) ? 0xEE : 3);
        // Phase 4.
        EXPECT_EQ(trigger->calls.size(), c.phase4 ? 1u : 0u);
        EXPECT_EQ(machine.peek8(room), c.phase4 ? c.room : 0xB3);
        EXPECT_EQ(get8(0x08064D88), c.phase4 ? 0 : 0x99);
        // Phase 5 (through the door placement's record) or the fixed start (through its own).
        EXPECT_EQ(machine.peek8(slot(0x08064E88) + 6), c.phase5 ? 0 : 0x99);
        const bool fixed = c.keep && !c.stop && c.area == 0 && c.room == 0;
        EXPECT_EQ(machine.peek16(ravik_placed + 22), c.phase5 ? 672 : 0x9111);
        EXPECT_EQ(machine.peek16(ravik_placed + 24), c.phase5 ? 383 : 0xA222);
        EXPECT_EQ(machine.peek16(ravik_fixed + 22), fixed ? 1600 : 0x9111);
        EXPECT_EQ(machine.peek16(ravik_fixed + 24), fixed ? static_cast<uint16_t>(kKeepY) : 0xA222);
        // Demo start values: r0 = 0 with phase 2's inner part, r0 = 1 at the door placement.
        std::vector<uint32_t> demo_args;
        if (c.inner && (c.demo_for_start & 0x80)) demo_args.push_back(0);
        if (c.phase5 && (c.demo_for_position & 0x80)) demo_args.push_back(1);
        ASSERT_EQ(demo->calls.size(), demo_args.size());
        for (size_t i = 0; i < demo_args.size(); ++i) EXPECT_EQ(demo->calls[i].r[0], demo_args[i]);
    }
}

// The fixed start compares the area read again through its word after the trigger check (which may
// change it): an area that the check sets to 0 gives the fixed start.
TEST_F(RoomResetTest, FixedStartReadsTheAreaAgain) {
    use_door(1, 0, Door{0x01, 0, 10, 4, 5, 0, 0});
    set8(0x08064DF8, 1);
    trigger->behaviour = [this] { machine.poke8(area, 0); };
    ASSERT_TRUE(call_routine(kRoomReset).returned);
    EXPECT_EQ(machine.peek16(ravik_fixed + 22), 1600);
}

TEST_F(RoomResetTest, SavedRecordStandingStateAndElevatorPose) {
    struct Case {
        uint8_t saved_first, standing, pose;
    };
    for (const Case c : {Case{0, 1, 23}, Case{0x81, 3, 22}, Case{9, 2, 0}}) {
        use_door(0, 0, Door{0x01, 4, 1, 1, 1, 0, 0});
        machine.poke8(slot(0x08064BC8), c.saved_first);
        machine.poke32(slot(0x08064BD0), 0x93572468);
        machine.poke32(slot(0x08064BCC), 0);
        for (uint32_t i = 0; i < 20; ++i) machine.poke8(slot(0x08064BD4) + i, static_cast<uint8_t>(0xE0 + i));
        // Only the offset step's record counts; the others hold the opposite answers.
        machine.poke8(ravik_offset + 32, c.standing);
        machine.poke8(ravik_offset + 1, c.pose);
        for (uint32_t copy : {ravik_fixed, ravik_placed}) {
            machine.poke8(copy + 32, c.standing == 1 ? 3 : 1);
            machine.poke8(copy + 1, c.pose == 23 ? 0 : 23);
        }
        set8(0x08064F30, 0);
        ASSERT_TRUE(call_routine(kRoomReset).returned);
        EXPECT_EQ(machine.peek32(slot(0x08064BCC)), c.saved_first ? 0x93572468u : 0u);
        for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(machine.peek8(slot(0x08064BC8) + i), 0xE0 + i);
        EXPECT_EQ(machine.peek8(ravik_offset + 32), c.standing == 1 ? 2 : c.standing);
        EXPECT_EQ(get8(0x08064F30), c.pose == 23 ? 128 : 0);
    }
}

// ---------------------------------------------------------------- load sequence flags

class RoomLoadFlagsTest : public GameRoutineTest {
protected:
    static constexpr uint32_t kVars = 0x02030000, kLRavik = 0x02030100, kRecordS = 0x02030200,
                              kLEntry = 0x02030300;
    void SetUp() override {
        GameRoutineTest::SetUp();
        sweep_compares_accesses = true;
        use_routines(rooms_routines());
        for (uint32_t w = 0x080646A8; w <= 0x080646E4; w += 4) cart.word(w, kVars + (w - 0x080646A8) * 4);
        cart.word(0x080646AC, kLRavik);
        cart.word(0x080646C0, kRecordS);
        cart.word(0x080646C8, kLEntry);
        for (uint32_t entry : {kClipdataSetupCode, kRoomReset, kRoomLoadEntry, kRoomLoadTileset,
                               kRoomLoadScrollsAndEventBasedEffects, kRoomLoadBackgrounds,
                               kRoomRemoveNeverReformBlocksAndCollectedTanks, kRoomEffectSetTransparency,
                               kScrollSetInitialBg3Position, kRoomLoadDoors, kRoomSetInitialTilemap,
                               kBlockRedrawBrokenBlocks, kAnimatedGraphicsLoad, kAnimatedGraphicsResetTanks,
                               kScanlineEffectSetupForRoom, kScanlineEffectProcess, kMinimapLoadOnRoomLoad,
                               kRoomEffectCheckSetCurrentEventBased})
            stub(entry);
        scroll = &stub(kScrollProcessGeneral);
        positions = &stub(kRoomUpdateBackgroundPositions);
    }
    uint32_t var(uint32_t word) { return kVars + (word - 0x080646A8) * 4; }
    StubRecord *scroll = nullptr, *positions = nullptr;
};

TEST_F(RoomLoadFlagsTest, CameraPrimingAndElevatorStart) {
    struct Case {
        uint8_t flag1, flag2, flag3, pose;
        uint16_t speed, y;
    };
    const Case cases[] = {
        {0, 0, 1, 23, 64, 1000}, {0, 0, 1, 23, 63, 1000}, {0, 0, 1, 23, 0, 100}, {0, 0, 0, 23, 64, 1000},
        {1, 0, 1, 23, 64, 1000}, {0, 1, 1, 23, 64, 1000}, {0, 0, 1, 22, 64, 1000}, {0, 0, 1, 23, 64, 65500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.flag1) << int(c.flag2) << int(c.flag3) << " pose " << int(c.pose)
                                        << " +20 " << c.speed << " y " << c.y);
        scroll->calls.clear();
        positions->calls.clear();
        machine.poke8(var(0x080646B4), c.flag1);
        machine.poke8(var(0x080646B8), c.flag2);
        machine.poke8(var(0x080646D0), c.flag3);
        machine.poke8(kLRavik + 1, c.pose);
        machine.poke16(kLRavik + 20, c.speed);
        machine.poke16(kLRavik + 22, 0x0456);
        machine.poke16(kLRavik + 24, c.y);
        machine.poke16(var(0x080646E4), 0xAAAA);
        machine.poke16(kRecordS + 0, 0x1234);
        machine.poke16(kRecordS + 4, 0x5678);
        machine.poke8(kLEntry + 1, 0x44);
        machine.poke16(var(0x080646CC), 0);
        machine.poke16(var(0x080646BC), 0);
        ASSERT_TRUE(call_routine(kRoomLoad).returned);
        const bool prime = c.flag1 == 0 && c.flag2 == 0;
        EXPECT_EQ(scroll->calls.size(), prime ? 2u : 0u);
        EXPECT_EQ(positions->calls.size(), 1u);  // always
        EXPECT_EQ(machine.peek16(var(0x080646BC)), prime ? 0x5678 : 0);
        EXPECT_EQ(machine.peek16(var(0x080646CC)), prime ? 512 : 0);
        EXPECT_EQ(machine.peek16(var(0x080646A8)), 0x0456);
        EXPECT_EQ(machine.peek16(var(0x080646B0)), c.y);  // copied before the elevator step
        const bool elevator = prime && c.flag3 != 0 && c.pose == 23;
        const uint16_t y = elevator ? static_cast<uint16_t>(c.speed == 64 ? c.y + 192 : c.y - 192) : c.y;
        EXPECT_EQ(machine.peek16(kLRavik + 24), y);
        EXPECT_EQ(machine.peek16(var(0x080646E4)), elevator ? y : 0xAAAA);
    }
}

}  // namespace
}  // namespace tovaquarn::test
