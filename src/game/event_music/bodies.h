// The event bodies inside the music-change dispatcher that are built from common steps: one table
// row per body (its tests, its room-change pair and its action) and one host function per row.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "runtime/dispatch.h"

namespace tovaquarn::game::event_music {

// How a body's room-change passes compare the room: a bare pair (no comparison), equal or
// different. kNone: no pair; the action runs once the tests hold.
enum class Pair : uint8_t { kNone, kBare, kEqual, kDifferent };

// What a body does once its tests hold (with a pair: in its r3 = 2 pass; its r3 = 1 pass always
// takes the fade-and-finish ending).
enum class Action : uint8_t { kPlay, kFadeThenAdvance, kFadeToThenAdvance, kStopThenAdvance, kAdvanceOnly };

struct BodyRow {
    const char* name;
    uint32_t entry;
    int16_t area;               // -1: no area test
    uint32_t gate_word;         // 0: no variable test; else the word holding the tested byte's address
    uint8_t gate_value;
    Pair pair;
    uint8_t room;
    uint32_t destination_word;  // the r3 = 1 pass's word (gDestinationRoom)
    uint32_t current_word;      // the r3 = 2 pass's word (gCurrentRoom)
    Action action;
    uint16_t frames;            // kFadeThenAdvance, kFadeToThenAdvance
    uint16_t track;             // kPlay, kFadeToThenAdvance
    uint8_t mode;
    uint32_t call_return;       // return address of the body's own call (0: it calls nothing itself)
    uint32_t fade_block = 0;    // where the r3 = 1 pass goes (0: the fade-and-finish ending)
    bool gate_differs = false;  // the variable test passes when the byte differs from the value
};

// Shared fade blocks of the last bodies: a fade over 50 or 40 frames, then the finish; and the
// block that sets music mode 7 before the play-and-advance ending.
inline constexpr uint32_t kFade50Block = 0x08071304;
inline constexpr uint32_t kFade40Block = 0x080714DA;
inline constexpr uint32_t kMode7Block = 0x08071582;
// Fades over 70 and over 2 frames, then the finish, inside two bodies of the middle events.
inline constexpr uint32_t kFade70Block = 0x08070F08;
inline constexpr uint32_t kFade2Block = 0x080710C0;
// Fade over 30 frames, then the finish, inside the body of event 57.
inline constexpr uint32_t kFade30Block = 0x08070AFA;

enum BodyLabel : uint32_t { kAfterBodyCall = 1 };

// Sound events 1 to 28 (the bodies with steps of their own are written out in bodies_1_28.cpp).
inline constexpr BodyRow kBodyRows[] = {
    // name, entry, area, gate word, gate value, pair, room, destination word, current word, action,
    // frames, track, mode, call return
    {"gf_SoundEventBody1", 0x0807045C, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kPlay, 0, 30, 2, 0},
    {"gf_SoundEventBody2", 0x08070464, 0, 0, 0, Pair::kEqual, 20, 0x0807049C, 0x080704A0, Action::kPlay, 0, 43, 2, 0},
    {"gf_SoundEventBody4", 0x080704A4, -1, 0x080704C8, 0, Pair::kBare, 0, 0, 0, Action::kPlay, 0, 44, 2, 0},
    // MOV r0, #180 and the BL at 0x080704CE: the call returns to 0x080704D2.
    {"gf_SoundEventBody6", 0x080704CC, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kFadeThenAdvance, 180, 0, 0,
     0x080704D2},
    {"gf_SoundEventBody7", 0x080704D6, -1, 0x080704EC, 0, Pair::kNone, 0, 0, 0, Action::kPlay, 0, 3, 2, 0},
    {"gf_SoundEventBody8", 0x080704F0, 0, 0, 0, Pair::kEqual, 13, 0x08070528, 0x0807052C, Action::kPlay, 0, 46, 2, 0},
    // The BL to the advance ending lies just before the room's word.
    {"gf_SoundEventBody12", 0x080705AC, 0, 0x080705D0, 35, Pair::kNone, 0, 0, 0, Action::kFadeToThenAdvance, 30, 44,
     2, 0x080705CC},
    {"gf_SoundEventBody13", 0x080705D4, 0, 0, 0, Pair::kEqual, 38, 0x0807060C, 0x08070610, Action::kPlay, 0, 24, 2,
     0},
    {"gf_SoundEventBody15", 0x08070614, 0, 0x08070638, 14, Pair::kNone, 0, 0, 0, Action::kFadeToThenAdvance, 30, 44,
     2, 0x08070634},
    {"gf_SoundEventBody18", 0x0807064A, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kPlay, 0, 49, 2, 0},
    // The frame count and the BL at 0x08070654: the call returns to 0x08070658.
    {"gf_SoundEventBody19", 0x08070652, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kFadeThenAdvance, 300, 0, 0,
     0x08070658},
    {"gf_SoundEventBody21", 0x0807066C, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kPlay, 0, 30, 2, 0},
    {"gf_SoundEventBody22", 0x08070674, -1, 0x08070698, 4, Pair::kBare, 0, 0, 0, Action::kPlay, 0, 11, 3, 0},
    {"gf_SoundEventBody24", 0x0807069C, 1, 0, 0, Pair::kEqual, 40, 0x080706D4, 0x080706D8, Action::kPlay, 0, 24, 6, 0},
    {"gf_SoundEventBody26", 0x080706DC, 1, 0, 0, Pair::kDifferent, 40, 0x08070714, 0x08070718, Action::kPlay, 0, 4,
     3, 0},
    {"gf_SoundEventBody27", 0x0807071C, -1, 0x08070740, 4, Pair::kBare, 0, 0, 0, Action::kPlay, 0, 11, 3, 0},
    // Sound events 29 to 54 (the bodies of 29 and 31 are written out in bodies_29_54.cpp).
    // The BL to the advance ending lies just before the byte's word.
    {"gf_SoundEventBody30", 0x080707A4, -1, 0x080707BC, 3, Pair::kNone, 0, 0, 0, Action::kFadeThenAdvance, 300, 0, 0,
     0x080707B8},
    {"gf_SoundEventBody32", 0x080707EC, -1, 0x08070810, 6, Pair::kBare, 0, 0, 0, Action::kPlay, 0, 11, 4, 0},
    {"gf_SoundEventBody34", 0x08070814, 2, 0, 0, Pair::kEqual, 0, 0x0807084C, 0x08070850, Action::kPlay, 0, 6, 0, 0},
    {"gf_SoundEventBody37", 0x08070854, 2, 0, 0, Pair::kEqual, 18, 0x0807088C, 0x08070890, Action::kPlay, 0, 24, 4,
     0},
    {"gf_SoundEventBody39", 0x08070894, 2, 0, 0, Pair::kDifferent, 18, 0x080708CC, 0x080708D0, Action::kPlay, 0, 6,
     0, 0},
    // Three argument moves and the BL at 0x080708DA.
    {"gf_SoundEventBody40", 0x080708D4, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kFadeToThenAdvance, 30, 21, 8,
     0x080708DE},
    {"gf_SoundEventBody41", 0x080708E2, 2, 0, 0, Pair::kDifferent, 45, 0x08070918, 0x0807091C, Action::kPlay, 0, 6,
     0, 0},
    // MOV r0, #200 and the BL at 0x08070922.
    {"gf_SoundEventBody44", 0x08070920, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kFadeThenAdvance, 200, 0, 0,
     0x08070926},
    {"gf_SoundEventBody45", 0x0807092A, -1, 0x08070940, 3, Pair::kNone, 0, 0, 0, Action::kPlay, 0, 30, 11, 0},
    {"gf_SoundEventBody46", 0x08070944, -1, 0x08070968, 7, Pair::kBare, 0, 0, 0, Action::kPlay, 0, 11, 11, 0},
    {"gf_SoundEventBody48", 0x0807096C, 4, 0, 0, Pair::kEqual, 0, 0x080709A4, 0x080709A8, Action::kPlay, 0, 9, 0, 0},
    {"gf_SoundEventBody49", 0x080709AC, 4, 0, 0, Pair::kEqual, 31, 0x080709E4, 0x080709E8, Action::kPlay, 0, 95, 5,
     0},
    {"gf_SoundEventBody50", 0x080709EC, 4, 0, 0, Pair::kEqual, 42, 0x08070A24, 0x08070A28, Action::kPlay, 0, 24, 6,
     0, kFade40Block},
    {"gf_SoundEventBody52", 0x08070A2C, 4, 0, 0, Pair::kDifferent, 42, 0x08070A64, 0x08070A68, Action::kPlay, 0, 9,
     0, 0},
    {"gf_SoundEventBody54", 0x08070A6C, 3, 0, 0, Pair::kEqual, 4, 0x08070AA0, 0x08070AA4, Action::kPlay, 0, 15, 10,
     0, kFade30Block},
    // Sound events 56 to 81 (the bodies of 64 and 77 are written out in bodies_56_81.cpp).
    {"gf_SoundEventBody56", 0x08070AA8, 3, 0, 0, Pair::kDifferent, 4, 0x08070ADC, 0x08070AE0, Action::kPlay, 0, 7,
     10, 0, kFade30Block},
    {"gf_SoundEventBody57", 0x08070AE4, 3, 0, 0, Pair::kEqual, 21, 0x08070B04, 0x08070B24, Action::kPlay, 0, 15, 10,
     0, kFade30Block},
    {"gf_SoundEventBody59", 0x08070B28, 3, 0, 0, Pair::kDifferent, 21, 0x08070B60, 0x08070B64, Action::kPlay, 0, 24,
     6, 0},
    {"gf_SoundEventBody60", 0x08070B68, 3, 0x08070B84, 23, Pair::kNone, 0, 0, 0, Action::kAdvanceOnly, 0, 0, 0, 0},
    // The BL to the advance ending lies just before the room's word.
    {"gf_SoundEventBody61", 0x08070B88, 3, 0x08070BAC, 23, Pair::kNone, 0, 0, 0, Action::kFadeToThenAdvance, 20, 7,
     0, 0x08070BA8, 0, true},
    // MOV r0, #30 and the BL at 0x08070BB2, then a short branch to the advance ending.
    {"gf_SoundEventBody63", 0x08070BB0, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kFadeThenAdvance, 30, 0, 0,
     0x08070BB6},
    {"gf_SoundEventBody65", 0x08070BCE, -1, 0x08070BF4, 9, Pair::kBare, 0, 0, 0, Action::kPlay, 0, 11, 11, 0},
    // Three argument moves and the BL at 0x08070BFE.
    {"gf_SoundEventBody68", 0x08070BF8, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kFadeToThenAdvance, 10, 21, 8,
     0x08070C02},
    {"gf_SoundEventBody67", 0x08070C06, 6, 0, 0, Pair::kEqual, 0, 0x08070C3C, 0x08070C40, Action::kPlay, 0, 10, 0, 0},
    {"gf_SoundEventBody69", 0x08070C44, 6, 0, 0, Pair::kEqual, 10, 0x08070C78, 0x08070C7C, Action::kPlay, 0, 10, 0,
     0, kFade70Block},
    {"gf_SoundEventBody70", 0x08070C80, 6, 0, 0, Pair::kEqual, 12, 0x08070CB8, 0x08070CBC, Action::kPlay, 0, 24, 6,
     0},
    {"gf_SoundEventBody72", 0x08070CC0, 6, 0, 0, Pair::kDifferent, 13, 0x08070CF8, 0x08070CFC, Action::kPlay, 0, 10,
     0, 0},
    {"gf_SoundEventBody74", 0x08070D00, 5, 0, 0, Pair::kEqual, 7, 0x08070D38, 0x08070D3C, Action::kPlay, 0, 8, 0, 0},
    // Sound events 82 to 116 (the bodies of 85, 87, 104, 112 and 114 are left to the guest code).
    {"gf_SoundEventBody82", 0x08070DAC, 3, 0, 0, Pair::kEqual, 29, 0x08070DE0, 0x08070DE4, Action::kPlay, 0, 7, 0, 0},
    {"gf_SoundEventBody84", 0x08070DE8, 0, 0, 0, Pair::kEqual, 46, 0x08070E1C, 0x08070E20, Action::kPlay, 0, 92, 10,
     0},
    {"gf_SoundEventBody89", 0x08070E80, 5, 0, 0, Pair::kEqual, 7, 0x08070EAC, 0x08070EB0, Action::kPlay, 0, 8, 0, 0},
    {"gf_SoundEventBody91", 0x08070EB4, 5, 0, 0, Pair::kEqual, 43, 0x08070EE0, 0x08070EE4, Action::kPlay, 0, 95, 10,
     0},
    // Three argument moves and the BL at 0x08070EEE, then a short branch to the advance ending.
    {"gf_SoundEventBody92", 0x08070EE8, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kFadeToThenAdvance, 10, 21, 8,
     0x08070EF2},
    {"gf_SoundEventBody93", 0x08070EF4, 5, 0, 0, Pair::kEqual, 22, 0x08070F10, 0x08070F2C, Action::kPlay, 0, 8, 0, 0,
     kFade70Block},
    {"gf_SoundEventBody95", 0x08070F30, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kFadeToThenAdvance, 96, 3, 11,
     0x08070F3A},
    {"gf_SoundEventBody96", 0x08070F3C, 0, 0x08070F5C, 31, Pair::kNone, 0, 0, 0, Action::kFadeToThenAdvance, 30, 92,
     11, 0x08070F58},
    {"gf_SoundEventBody97", 0x08070F60, -1, 0x08070F6C, 0, Pair::kNone, 0, 0, 0, Action::kAdvanceOnly, 0, 0, 0, 0},
    {"gf_SoundEventBody99", 0x08070F70, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kFadeThenAdvance, 0, 0, 0,
     0x08070F76},
    {"gf_SoundEventBody100", 0x08070F78, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kPlay, 0, 89, 10, 0},
    {"gf_SoundEventBody101", 0x08070F7E, 0, 0, 0, Pair::kEqual, 49, 0x08070FAC, 0x08070FB0, Action::kPlay, 0, 95, 10,
     0, kFade50Block},
    {"gf_SoundEventBody102", 0x08070FB4, 0, 0, 0, Pair::kEqual, 86, 0x08070FE0, 0x08070FE4, Action::kPlay, 0, 24, 6,
     0, kFade50Block},
    {"gf_SoundEventBody105", 0x08071030, 0, 0x08071048, 51, Pair::kNone, 0, 0, 0, Action::kPlay, 0, 3, 10, 0},
    // The BL at 0x0807104C, then a short branch to the advance ending.
    {"gf_SoundEventBody106", 0x0807104C, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kStopThenAdvance, 0, 0, 0,
     0x08071050},
    {"gf_SoundEventBody107", 0x08071052, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kPlay, 0, 46, 10, 0},
    {"gf_SoundEventBody108", 0x08071058, -1, 0x08071074, 10, Pair::kBare, 0, 0, 0, Action::kPlay, 0, 11, 10, 0},
    {"gf_SoundEventBody110", 0x08071078, 2, 0, 0, Pair::kEqual, 24, 0x080710A4, 0x080710A8, Action::kPlay, 0, 21, 8,
     0, kFade2Block},
    {"gf_SoundEventBody111", 0x080710AC, 0, 0, 0, Pair::kEqual, 55, 0x080710C8, 0x080710E4, Action::kPlay, 0, 30, 0,
     0, kFade2Block},
    {"gf_SoundEventBody115", 0x08071148, 2, 0x08071160, 32, Pair::kNone, 0, 0, 0, Action::kPlay, 0, 6, 0, 0},
    // Track 68 in mode 7: the same call and advance as the mode-7 block it branches to.
    {"gf_SoundEventBody116", 0x08071164, 2, 0, 0, Pair::kEqual, 22, 0x08071190, 0x08071194, Action::kPlay, 0, 68, 7,
     0, kFade50Block},
    // Sound events 118 to 155 (the bodies with steps of their own are in bodies_118_155.cpp).
    {"gf_SoundEventBody118", 0x08071198, 2, 0, 0, Pair::kEqual, 12, 0x080711C4, 0x080711C8, Action::kPlay, 0, 6, 0,
     0, kFade50Block},
    {"gf_SoundEventBody120", 0x080711CC, 5, 0, 0, Pair::kEqual, 0, 0x080711F8, 0x080711FC, Action::kPlay, 0, 50, 10,
     0, kFade50Block},
    {"gf_SoundEventBody121", 0x08071200, 5, 0, 0, Pair::kEqual, 20, 0x0807122C, 0x08071230, Action::kPlay, 0, 24, 6,
     0, kFade50Block},
    {"gf_SoundEventBody123", 0x08071234, 5, 0, 0, Pair::kEqual, 27, 0x08071260, 0x08071264, Action::kPlay, 0, 44, 10,
     0, kFade50Block},
    {"gf_SoundEventBody124", 0x08071268, 4, 0, 0, Pair::kEqual, 14, 0x08071294, 0x08071298, Action::kPlay, 0, 60, 0,
     0, kFade50Block},
    // The BL to the advance ending lies just before the room's word.
    {"gf_SoundEventBody128", 0x0807129C, 0, 0x080712B8, 26, Pair::kNone, 0, 0, 0, Action::kFadeThenAdvance, 200, 0,
     0, 0x080712B4},
    {"gf_SoundEventBody129", 0x080712BC, -1, 0x080712CC, 4, Pair::kNone, 0, 0, 0, Action::kPlay, 0, 30, 11, 0},
    {"gf_SoundEventBody130", 0x080712D0, -1, 0x080712EC, 9, Pair::kBare, 0, 0, 0, Action::kPlay, 0, 11, 11, 0,
     kFade50Block},
    {"gf_SoundEventBody132", 0x080712F0, 6, 0, 0, Pair::kEqual, 0, 0x0807130C, 0x08071328, Action::kPlay, 0, 10, 0,
     0, kFade50Block},
    // MOV r0, #20, the BL at 0x080713E2 and a short branch to the advance ending.
    {"gf_SoundEventBody139", 0x080713E0, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kFadeThenAdvance, 20, 0, 0,
     0x080713E6},
    {"gf_SoundEventBody142", 0x08071442, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kPlay, 0, 3, 10, 0},
    // The frame count and the BL at 0x0807144A.
    {"gf_SoundEventBody145", 0x08071448, -1, 0, 0, Pair::kNone, 0, 0, 0, Action::kFadeThenAdvance, 300, 0, 0,
     0x0807144E},
    {"gf_SoundEventBody146", 0x08071452, -1, 0x08071464, 10, Pair::kNone, 0, 0, 0, Action::kPlay, 0, 30, 10, 0},
    {"gf_SoundEventBody147", 0x08071468, 1, 0, 0, Pair::kEqual, 30, 0x08071494, 0x08071498, Action::kPlay, 0, 50, 10,
     0, kFade40Block},
    {"gf_SoundEventBody148", 0x0807149C, 1, 0, 0, Pair::kEqual, 27, 0x080714C0, 0x080714C4, Action::kPlay, 0, 24, 6,
     0, kFade40Block},
    {"gf_SoundEventBody150", 0x080714C8, 1, 0, 0, Pair::kEqual, 26, 0x080714E4, 0x080714FC, Action::kPlay, 0, 50, 10,
     0, kFade40Block},
    {"gf_SoundEventBody151", 0x08071500, -1, 0x08071518, 4, Pair::kBare, 0, 0, 0, Action::kPlay, 0, 11, 10, 0},
    {"gf_SoundEventBody153", 0x0807151C, 0, 0, 0, Pair::kEqual, 85, 0x08071538, 0x08071550, Action::kPlay, 0, 46, 10,
     0},
};

// Runs one row's body (its entry switch, tests and action).
void run_body_row(const BodyRow& row);

template <size_t I>
void body_row_function() {
    run_body_row(kBodyRows[I]);
}

template <size_t... I>
constexpr std::array<GuestRoutine, sizeof...(I)> body_row_records(std::index_sequence<I...>) {
    return {GuestRoutine{kBodyRows[I].entry, 1, body_row_function<I>, kBodyRows[I].name,
                         std::span<const uint32_t>(&kBodyRows[I].call_return,
                                                   kBodyRows[I].call_return != 0 ? 1u : 0u)}...};
}

inline constexpr auto kBodyRowRecords =
    body_row_records(std::make_index_sequence<std::size(kBodyRows)>());

} // namespace tovaquarn::game::event_music
