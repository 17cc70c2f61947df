// Shared pieces of the event-driven music tests: every cartridge word the routines read, the RAM
// variables relocated so a hard-coded address or a sibling word fails, the two dispatcher tables and
// stubs for the sound control routines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/event_music/event_music.h"
#include "support/game_harness.h"

namespace tovaquarn::test::event_music {

using namespace tovaquarn::game;
using namespace tovaquarn::game::event_music;

inline constexpr uint32_t kCurrentArea = 0x0300002C;
inline constexpr uint32_t kCounter = 0x03000060;
inline constexpr uint32_t kPrevious = 0x03000062;
inline constexpr uint32_t kEventCounter = 0x03000B87;
inline constexpr uint32_t kAbilityCount = 0x0300001B;
inline constexpr uint32_t kPreviousConversation = 0x03000B88;
inline constexpr uint32_t kCurrentMusicTrack = 0x03004DE8;
inline constexpr uint32_t kDestinationRoom = 0x03004E3C;
inline constexpr uint32_t kCurrentRoomEntry = 0x030000A4;

// Cartridge tables, away from the routines' code.
inline constexpr uint32_t kRequiredKinds = 0x08345601;  // odd: a byte table lies anywhere
inline constexpr uint32_t kEventTable = 0x080701EC;
inline constexpr uint32_t kAbilityTable = 0x08346000;
inline constexpr uint32_t kConversationTable = 0x08346200;
inline constexpr uint32_t kRoomArrays = 0x08346400;

// Stand-in bodies: stubs that hand over to an ending instead of returning.
inline constexpr uint32_t kBodyA = 0x08070600;
inline constexpr uint32_t kBodyB = 0x08070700;

class EventMusicTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(event_music_routines());
        relocate_variable(kCurrentArea, 1, "gCurrentArea");
        relocate_variable(kCounter, 2, "gSoundEventCounter");
        relocate_variable(kPrevious, 2, "gPreviousSoundEvent");
        relocate_variable(kEventCounter, 1, "gEventCounter");
        relocate_variable(kAbilityCount, 1, "gAbilityCount");
        relocate_variable(kPreviousConversation, 1, "gPreviousNavigationConversation");
        relocate_variable(kCurrentMusicTrack, 2, "gCurrentMusicTrack");
        relocate_variable(kDestinationRoom, 1, "gDestinationRoom");
        relocate_variable(kCurrentRoomEntry, 28, "gCurrentRoomEntry");
        // The dispatcher's words (each use through its own word).
        cart.word(0x080701BC, kCurrentArea, "area (head)");
        cart.word(0x080701C0, kCounter, "counter (head)");
        cart.word(0x080701C4, kRequiredKinds, "required kinds");
        cart.word(0x080701E8, kEventTable, "event table");
        cart.word(0x080715A4, kPrevious, "previous (finish)");
        cart.word(0x080715A8, kCounter, "counter (finish)");
        // The entry routines' words.
        cart.word(0x0807017C, kCounter, "counter (update)");
        cart.word(0x080700CC, kEventCounter, "story event");
        cart.word(0x080700F0, kCounter, "counter (encounter)");
        cart.word(0x08070114, kAbilityTable, "ability table");
        cart.word(0x08070118, kAbilityCount, "ability count");
        cart.word(0x0807011C, kCounter, "counter (ability)");
        cart.word(0x08070128, kCounter, "counter (conversation)");
        cart.word(0x0807015C, kPreviousConversation, "conversation");
        cart.word(0x08070160, kConversationTable, "conversation table");
        // Required kinds: 0 (any) unless a test says otherwise; every event's body the advance
        // ending.
        for (uint32_t e = 0; e <= 160; ++e) cart.blob(kRequiredKinds + e, std::vector<uint8_t>{0});
        for (uint32_t e = 0; e <= kLastSoundEvent; ++e) cart.word(kEventTable + 4 * e, kAdvance | 1);
        machine.poke8(kCurrentArea, 3);
        play_music = &stub(kPlayMusic);
        fade_music = &stub(kFadeMusic);
        dispatcher_seen = {};
        sweep_keeps(dispatcher_seen);
    }

    StubRecord* play_music = nullptr;
    StubRecord* fade_music = nullptr;

    // What a stand-in body saw on entry: r2, r3, r4, r5, r6.
    std::vector<std::array<uint32_t, 5>> dispatcher_seen;

    void required(uint32_t event, uint8_t kind) { cart.blob(kRequiredKinds + event, std::vector<uint8_t>{kind}); }
    void body(uint32_t event, uint32_t address) { cart.word(kEventTable + 4 * event, address | 1); }

    // A stand-in body at `address` that records its registers, sets r0 (and r1) and hands over to
    // `ending` (as a branch: it goes there instead of returning).
    void stand_in_body(uint32_t address, uint32_t ending, uint32_t r0 = 0, uint32_t r1 = 0, int r5 = -1) {
        stub(address, true, [this, ending, r0, r1, r5] {
            dispatcher_seen.push_back({reg(2), reg(3), reg(4), reg(5), reg(6)});
            reg(0) = r0;
            reg(1) = r1;
            if (r5 >= 0) reg(5) = static_cast<uint32_t>(r5);
            lr() = ending | 1;
        });
    }

    uint32_t counter() { return machine.peek16(kCounter); }
    uint32_t previous() { return machine.peek16(kPrevious); }
    void set_counter(uint32_t v) { machine.poke16(kCounter, static_cast<uint16_t>(v)); }
    void set_previous(uint32_t v) { machine.poke16(kPrevious, static_cast<uint16_t>(v)); }
};

} // namespace tovaquarn::test::event_music
