// Scroll and event-based effect set-up at room load: a table of rooms (area, room, story event,
// tileset, background settings, effect, pose) against the effect number, the two movement kinds,
// the four-value record, the effect position and the cleared bytes the set-up rules give.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "game/rooms/rooms.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::rooms;

constexpr uint32_t kSkip = 0x02030000;
constexpr uint32_t kCleared1 = 0x02030005, kCleared2 = 0x02030006, kCleared3 = 0x02030007, kFadeRoom = 0x02030008;
// The game's addresses of the named variables; the fixture relocates each (its word points at a copy,
// the game's bytes fail on access). The unnamed bytes above have no game address to move from.
constexpr uint32_t kGameArea = 0x0300002C, kGameRoom = 0x0300002D, kGameEffect = 0x0300004A,
                   kGameEntry = 0x030000A4, kGameEventCounter = 0x03000B87, kGameRavik = 0x03001244,
                   kGameFour = 0x03004E10, kGameBg3 = 0x03004E18, kGameBg0 = 0x03004E20;
constexpr uint32_t kBg3Template = 0x08330000, kBg0Template = 0x08330008, kJumpTable = 0x08330100;
constexpr uint32_t kRoutineEnd = 0x080652BC;
// The counter's words (background 3 movement, background 0 properties 70, tilesets 56, 17, 83, 89)
// and the room number's (tilesets 56, 17 fade, 17 elevator, 55, 48), and where each points here.
constexpr uint32_t kEventWords[] = {0x08064FA4, 0x08065018, 0x080651D8, 0x0806520C, 0x08065274, 0x08065290};
constexpr uint32_t kRoomWords[] = {0x080651D4, 0x08065210, 0x08065238, 0x0806525C, 0x080652A8};

class RoomEffectsSetupTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(rooms_routines());
        sweep_compares_accesses = true;
        cart.word(0x08064F8C, kSkip);
        four = relocate(0x08064F90, kGameFour, 8, "effects.four_values");
        area = relocate(0x08064F94, kGameArea, 1, "effects.area");
        bg3 = relocate(0x08064F98, kGameBg3, 8, "effects.bg3_movement");
        cart.word(0x08064F9C, kBg3Template);
        entry = relocate(0x08064FA0, kGameEntry, 28, "effects.room_entry");
        // The story-event counter and the room number through a word per comparison, each word at a
        // copy of its own (set_event and set_room write them all).
        for (uint32_t w : kEventWords) event_copies.push_back(relocate(w, kGameEventCounter, 1, "effects.event"));
        bg0 = relocate(0x08064FC4, kGameBg0, 8, "effects.bg0_movement");
        cart.word(0x08064FC8, kBg0Template);
        effect = relocate(0x08064FF4, kGameEffect, 1, "effects.effect");
        cart.word(0x0806501C, kCleared1);
        for (uint32_t w : kRoomWords) room_copies.push_back(relocate(w, kGameRoom, 1, "effects.room"));
        cart.word(0x080651DC, kCleared2);
        cart.word(0x08065214, kFadeRoom);
        ravik = relocate(0x0806523C, kGameRavik, 44, "effects.ravik");
        cart.word(0x08065278, kCleared3);
        cart.word(0x08065038, kJumpTable);
        cart.blob(kBg3Template, std::vector<uint8_t>{0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8});
        cart.blob(kBg0Template, std::vector<uint8_t>{0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8});
        // The table: listed tilesets reach their bodies (Thumb addresses), every other index the end.
        const std::map<uint32_t, uint32_t> bodies = {{7, 0x080652B0},  {14, 0x080651A8}, {17, 0x080651E0},
                                                     {48, 0x08065294}, {55, 0x08065248}, {56, 0x080651AC},
                                                     {57, 0x080652B4}, {71, 0x08065240}, {80, 0x08065260},
                                                     {83, 0x08065264}, {89, 0x0806527C}, {93, 0x08065244},
                                                     {97, 0x080652AC}};
        std::vector<uint32_t> table(91, kRoutineEnd | 1);
        for (const auto& [tileset, body] : bodies) table[tileset - 7] = body | 1;
        cart.words(kJumpTable, table);
        scroll = &stub(kScrollLoad);
        fade = &stub(kColorFadingStartNoTransition);
        sound = &stub(kRoomsSoundPlay);
    }
    void set_event(uint8_t v) {
        for (uint32_t copy : event_copies) machine.poke8(copy, v);
    }
    void set_room(uint8_t v) {
        for (uint32_t copy : room_copies) machine.poke8(copy, v);
    }
    uint32_t four = 0, area = 0, bg3 = 0, entry = 0, bg0 = 0, effect = 0, ravik = 0;
    std::vector<uint32_t> event_copies, room_copies;
    StubRecord *scroll = nullptr, *fade = nullptr, *sound = nullptr;
};

TEST_F(RoomEffectsSetupTest, RoomsToEffectsAndMovementKinds) {
    struct Case {
        const char* what;
        uint8_t area, room, event, tileset, bg0, effect, bg3_scrolling, pose;
        // Expected: effect number, bg3 and bg0 movement kinds, cleared bytes (1, 2, 3: 0 or kept), +18 moved.
        uint8_t number, bg3_kind, bg0_kind;
        bool cleared1, cleared2, cleared3, moved;
    };
    const uint8_t t3 = 0xA1, t0 = 0xB1;  // templates' kinds
    const Case cases[] = {
        {"area 7: no effect", 7, 0, 0, 0, 0, 0, 0, 0, 0, t3, t0, false, false, false, false},
        {"bg3 scrolling 9 keeps the template", 1, 0, 0, 0, 0, 0, 9, 0, 0, t3, t0, false, false, false, false},
        {"bg3 scrolling 7 at event 102", 1, 0, 102, 0, 0, 0, 7, 0, 0, 1, t0, false, false, false, false},
        {"bg3 scrolling 8 at event 103", 1, 0, 103, 0, 0, 0, 8, 0, 0, 2, t0, false, false, false, false},
        {"bg3 scrolling 10 at event 0", 1, 0, 0, 0, 0, 0, 10, 0, 0, 1, t0, false, false, false, false},
        {"bg0 71 wins over effect and tileset", 1, 0, 0, 7, 71, 5, 0, 0, 1, t3, 3, false, false, false, false},
        {"bg0 70 at event 31", 1, 0, 31, 7, 70, 0, 0, 0, 5, t3, t0, false, false, false, false},
        {"bg0 70 at event 32", 1, 0, 32, 7, 70, 1, 0, 0, 0, t3, 1, true, false, false, true},
        {"room effect 1 alone", 1, 0, 0, 0, 0, 1, 0, 0, 0, t3, 1, false, false, false, false},
        {"room effect 5", 1, 0, 0, 0, 0x44, 5, 0, 0, 0, t3, 4, false, false, false, false},
        {"room effect 6", 1, 0, 0, 0, 0, 6, 0, 0, 0, t3, 4, false, false, false, false},
        {"tileset 6", 1, 0, 0, 6, 0, 0, 0, 0, 0, t3, t0, false, false, false, false},
        {"tileset 98", 1, 0, 0, 98, 0, 0, 0, 0, 0, t3, t0, false, false, false, false},
        {"tileset 7", 3, 9, 200, 7, 0x10, 0, 0, 0, 13, t3, t0, false, false, false, false},
        {"tileset 8 reaches the end", 1, 0, 0, 8, 0, 0, 0, 0, 0, t3, t0, false, false, false, false},
        {"tileset 89 at event 102 over bg3 kind 1", 1, 0, 102, 89, 0, 0, 7, 0, 17, 3, t0, false, false, false, false},
        {"tileset 89 at event 101", 1, 0, 101, 89, 0, 0, 7, 0, 0, 1, t0, false, false, false, false},
        {"tileset 56, room 54, event 50", 0, 54, 50, 56, 0, 0, 0, 0, 0, t3, t0, false, true, false, false},
        {"tileset 56, room 54, event 73", 0, 54, 73, 56, 0, 0, 0, 0, 7, t3, t0, false, true, false, false},
        {"tileset 56, room 54, event 74", 0, 54, 74, 56, 0, 0, 0, 0, 0, t3, t0, false, false, false, false},
        {"tileset 56, room 53", 0, 53, 73, 56, 0, 0, 0, 0, 0, t3, t0, false, false, false, false},
        {"tileset 17, event 70, room 43, pose 23", 0, 43, 70, 17, 0, 0, 0, 23, 20, t3, t0, false, false, false, false},
        {"tileset 17, event 70, room 43, pose 22", 0, 43, 70, 17, 0, 0, 0, 22, 0, t3, t0, false, false, false, false},
        {"tileset 17, event 70, area 1", 1, 43, 70, 17, 0, 0, 0, 23, 0, t3, t0, false, false, false, false},
        {"tileset 48, area 5 room 3", 5, 3, 0, 48, 0, 0, 0, 0, 15, t3, t0, false, false, false, false},
        {"tileset 48, area 5 room 4", 5, 4, 0, 48, 0, 0, 0, 0, 0, t3, t0, false, false, false, false},
        {"tileset 55, area 0 room 59", 0, 59, 0, 55, 0, 0, 0, 0, 11, t3, t0, false, false, false, false},
        {"tileset 83, event 91", 1, 0, 91, 83, 0, 0, 0, 0, 0, t3, t0, false, false, true, false},
        {"tileset 83, event 92", 1, 0, 92, 83, 0, 0, 0, 0, 0, t3, t0, false, false, false, false},
        {"tileset 14", 1, 0, 0, 14, 0, 0, 0, 0, 4, t3, t0, false, false, false, false},
        {"tileset 57", 1, 0, 0, 57, 0, 0, 0, 0, 16, t3, t0, false, false, false, false},
        {"tileset 71", 1, 0, 0, 71, 0, 0, 0, 0, 10, t3, t0, false, false, false, false},
        {"tileset 80", 1, 0, 0, 80, 0, 0, 0, 0, 14, t3, t0, false, false, false, false},
        {"tileset 93", 1, 0, 0, 93, 0, 0, 0, 0, 3, t3, t0, false, false, false, false},
        {"tileset 97", 1, 0, 0, 97, 0, 0, 0, 0, 18, t3, t0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine.poke8(area, c.area);
        set_room(c.room);
        set_event(c.event);
        machine.poke8(entry + 0, c.tileset);
        machine.poke8(entry + 1, c.bg0);
        machine.poke8(entry + 6, c.bg3_scrolling);
        machine.poke8(entry + 16, c.effect);
        machine.poke16(entry + 18, 0xFF80);
        machine.poke8(ravik + 1, c.pose);
        machine.poke8(effect, 0x99);
        for (uint32_t b : {kCleared1, kCleared2, kCleared3}) machine.poke8(b, 0x55);
        for (uint32_t i = 0; i < 8; i += 2) machine.poke16(four + i, 0x7777);
        scroll->calls.clear();
        ASSERT_TRUE(call_routine(kRoomLoadScrollsAndEventBasedEffects).returned);
        EXPECT_EQ(scroll->calls.size(), 1u);
        EXPECT_EQ(machine.peek8(effect), c.number);
        EXPECT_EQ(machine.peek8(bg3), c.bg3_kind);
        EXPECT_EQ(machine.peek8(bg0), c.bg0_kind);
        for (uint32_t i = 1; i < 8; ++i) {
            EXPECT_EQ(machine.peek8(bg3 + i), 0xA1 + i);
            EXPECT_EQ(machine.peek8(bg0 + i), 0xB1 + i);
        }
        const uint16_t front = c.area > 6 ? 0 : 128;
        EXPECT_EQ(machine.peek16(four + 0), front);
        EXPECT_EQ(machine.peek16(four + 2), front);
        EXPECT_EQ(machine.peek16(four + 4), 128);
        EXPECT_EQ(machine.peek16(four + 6), 128);
        EXPECT_EQ(machine.peek16(entry + 18), c.moved ? static_cast<uint16_t>(0xFF80 + 640) : 0xFF80);
        EXPECT_EQ(machine.peek8(kCleared1), c.cleared1 ? 0 : 0x55);
        EXPECT_EQ(machine.peek8(kCleared2), c.cleared2 ? 0 : 0x55);
        EXPECT_EQ(machine.peek8(kCleared3), c.cleared3 ? 0 : 0x55);
    }
}

TEST_F(RoomEffectsSetupTest, FadeRoomStartsFadeAndSoundInOrder) {
    machine.poke8(area, 0);
    set_room(34);
    set_event(12);
    machine.poke8(entry + 0, 17);
    machine.poke8(kFadeRoom, 0);
    ASSERT_TRUE(call_routine(kRoomLoadScrollsAndEventBasedEffects).returned);
    EXPECT_EQ(machine.peek8(effect), 8);
    ASSERT_EQ(fade->calls.size(), 1u);
    ASSERT_EQ(sound->calls.size(), 1u);
    EXPECT_EQ(sound->calls[0].r[0], 252u);
    EXPECT_LE(fade->calls[0].log_position, sound->calls[0].log_position);
    EXPECT_EQ(machine.peek8(kFadeRoom), 4);
    // Another event: nothing started.
    set_event(13);
    machine.poke8(kFadeRoom, 0);
    ASSERT_TRUE(call_routine(kRoomLoadScrollsAndEventBasedEffects).returned);
    EXPECT_EQ(fade->calls.size(), 1u);
    EXPECT_EQ(machine.peek8(effect), 0);
    EXPECT_EQ(machine.peek8(kFadeRoom), 0);
}

// Every comparison reads its own word: the word a case names holds the matching value, every other
// copy of the counter and the room number holds one that matches nothing.
TEST_F(RoomEffectsSetupTest, EachComparisonReadsItsOwnWord) {
    struct Case {
        const char* what;
        uint8_t tileset, bg0, bg3_scrolling, area, pose;
        std::vector<std::pair<uint32_t, uint8_t>> words;  // word, value of its copy
        uint8_t number, bg3_kind;
        bool cleared2, cleared3;
    };
    const uint8_t t3 = 0xA1;
    const Case cases[] = {
        {"background 3 movement", 0, 0, 7, 1, 0, {{0x08064FA4, 0x67}}, 0, 2, false, false},
        {"background 0 properties 70", 0, 70, 0, 1, 0, {{0x08065018, 31}}, 5, t3, false, false},
        {"tileset 56", 56, 0, 0, 0, 0, {{0x080651D4, 54}, {0x080651D8, 73}}, 7, t3, true, false},
        {"tileset 17, elevator", 17, 0, 0, 0, 23, {{0x0806520C, 70}, {0x08065238, 43}}, 20, t3, false, false},
        {"tileset 17, fade", 17, 0, 0, 0, 0, {{0x0806520C, 12}, {0x08065210, 34}}, 8, t3, false, false},
        {"tileset 83", 83, 0, 0, 1, 0, {{0x08065274, 91}}, 0, t3, false, true},
        {"tileset 89", 89, 0, 0, 1, 0, {{0x08065290, 102}}, 17, 3, false, false},
        {"tileset 55", 55, 0, 0, 0, 0, {{0x0806525C, 59}}, 11, t3, false, false},
        {"tileset 48", 48, 0, 0, 5, 0, {{0x080652A8, 3}}, 15, t3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_event(0xC8);  // above every bound and equal to no value tested
        set_room(0xEE);
        for (const auto& [word, value] : c.words) {
            const uint32_t* e = std::find(std::begin(kEventWords), std::end(kEventWords), word);
            const uint32_t* r = std::find(std::begin(kRoomWords), std::end(kRoomWords), word);
            const uint32_t copy = e != std::end(kEventWords) ? event_copies[static_cast<size_t>(e - kEventWords)]
                                                             : room_copies[static_cast<size_t>(r - kRoomWords)];
            machine.poke8(copy, value);
        }
        machine.poke8(area, c.area);
        machine.poke8(entry + 0, c.tileset);
        machine.poke8(entry + 1, c.bg0);
        machine.poke8(entry + 6, c.bg3_scrolling);
        machine.poke8(entry + 16, 0);
        machine.poke8(ravik + 1, c.pose);
        for (uint32_t b : {kCleared2, kCleared3}) machine.poke8(b, 0x55);
        ASSERT_TRUE(call_routine(kRoomLoadScrollsAndEventBasedEffects).returned);
        EXPECT_EQ(machine.peek8(effect), c.number);
        EXPECT_EQ(machine.peek8(bg3), c.bg3_kind);
        EXPECT_EQ(machine.peek8(kCleared2), c.cleared2 ? 0 : 0x55);
        EXPECT_EQ(machine.peek8(kCleared3), c.cleared3 ? 0 : 0x55);
    }
}

TEST_F(RoomEffectsSetupTest, SkipFlagLoadsOnlyTheScrollList) {
    machine.poke8(kSkip, 0x80);  // read signed: non-zero
    machine.poke8(entry + 0, 7);
    machine.poke8(effect, 9);
    for (uint32_t i = 0; i < 8; ++i) machine.poke8(bg3 + i, static_cast<uint8_t>(i));
    for (uint32_t i = 0; i < 8; ++i) machine.poke8(bg0 + i, static_cast<uint8_t>(8 + i));
    for (uint32_t i = 0; i < 8; ++i) machine.poke8(four + i, static_cast<uint8_t>(0x40 + i));
    ASSERT_TRUE(call_routine(kRoomLoadScrollsAndEventBasedEffects).returned);
    EXPECT_EQ(scroll->calls.size(), 1u);
    EXPECT_EQ(machine.peek8(effect), 9);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(machine.peek8(bg3 + i), i);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(machine.peek8(bg0 + i), 8 + i);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(machine.peek8(four + i), 0x40 + i);
}

}  // namespace
}  // namespace tovaquarn::test
