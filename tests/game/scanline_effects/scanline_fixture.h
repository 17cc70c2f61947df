// The fixture of the scanline-effect tests: every cartridge word the routines read, each with its own
// value and each RAM variable it names at an address of its own, so a routine that reads a sibling's
// word, hard-codes an address or narrows an access ends in another state.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/runtime_library/runtime_library.h"
#include "game/scanline_effects/scanline_effects.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

using namespace tovaquarn::game;
using namespace tovaquarn::game::scanline;

// Per-line DMA register blocks and line tables of the stop and the suspend (RAM in the tests, so the
// writes can be read back).
inline constexpr uint32_t kStopBlock = 0x02030100, kSuspendBlock = 0x02030200;
inline constexpr uint32_t kStopDmaTable = 0x02031000, kSuspendDmaTable = 0x02032000;
inline constexpr uint32_t kStopControl = 0x92400000, kSuspendControl = 0x94400000;
inline constexpr uint32_t kStopDelayByte = 0x03000F10, kSuspendDelayByte = 0x03000F14;
inline constexpr uint32_t kNeutralDestination = 0x04000048, kSuspendClearedByte = 0x03000F18;

// The start's jump table and the words of the effect types' bodies.
inline constexpr uint32_t kStartJumpTable = 0x0806EF40;
struct TypeWords {
    uint32_t source_word, source, buffer_word, buffer, pointer_word, pointer, destination_word, destination;
};
inline constexpr TypeWords kTypeWords[] = {
    {0x0806EF9C, 0x08500200, 0x0806F038, 0x02020000, 0x0806F03C, 0x03000F20, 0x0806F044, 0x0400001C},  // 2
    {0x0806EFA4, 0x08500300, 0x0806F038, 0x02020000, 0x0806F03C, 0x03000F20, 0x0806F044, 0x0400001C},  // 3
    {0x0806EFE4, 0x08500400, 0x0806EFE8, 0x02020400, 0x0806EFEC, 0x03000F24, 0x0806EFF4, 0x04000010},  // 4
    {0x0806F034, 0x08500500, 0x0806F038, 0x02020000, 0x0806F03C, 0x03000F20, 0x0806F044, 0x0400001C},  // 5
    {0x0806F084, 0x08500600, 0x0806F088, 0x02020800, 0x0806F08C, 0x03000F28, 0x0806F094, 0x04000018},  // 6
    {0x0806F0D4, 0x08500700, 0x0806F0D8, 0x02020C00, 0x0806F0DC, 0x03000F2C, 0x0806F0E4, 0x04000014},  // 7
    {0x0806F1A8, 0x08500800, 0x0806F1AC, 0x02021000, 0x0806F1B0, 0x03000F30, 0x0806F1B8, 0x04000040},  // 8
    {0x0806F1F8, 0x08500900, 0x0806F1FC, 0x02021400, 0x0806F200, 0x03000F34, 0, 0},                    // 9
};
inline const TypeWords& type_words(uint32_t type) { return kTypeWords[type - 2]; }
inline constexpr uint32_t kType10Byte = 0x03000F38;
// Type 8's display variables.
inline constexpr uint32_t kWindowSelectA = 0x03000F40, kWindowSelectB = 0x03000F41;
inline constexpr std::array<uint32_t, 4> kBombHalves = {0x03000F44, 0x03000F46, 0x03000F48, 0x03000F4A};
inline constexpr uint32_t kDisplayCopy = 0x03000F4C, kKindRecord = 0x03000F50, kDisplayResult = 0x03000F58;
inline constexpr uint32_t kBombConstantTarget = 0x03000F5A, kBombConstant = 0x12345A5A;

// Room set-up.
inline constexpr uint32_t kRoomTypeByte = 0x03000F60, kThirdByte = 0x03000F61;
inline constexpr uint32_t kRoomEffectTable = 0x08510000, kThresholdTable = 0x08510400, kComparedByte = 0x03000F62;
inline constexpr uint32_t kAnimation = 0x03000F70, kResetFlag = 0x03000F64, kInitialTimer = 0x08510500;
inline constexpr uint32_t kClearedA = 0x03000F65, kClearedB = 0x03000F66;

// Line tables and other variables of the line routines.
inline constexpr uint32_t kLineTable = 0x02033000;

class ScanlineTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(runtime_library_routines());
        use_routines(scanline_effects_routines());
        // A resume label must reach every variable through the same word, width and order.
        sweep_compares_accesses = true;
    }

    // The stop's and the suspend's words; the record reached through each at its own copy.
    void place_stop_words() {
        stop_haze = relocate(0x0806EE78, kHazeInfo, 8, "stop.haze");
        cart.word(0x0806EE7C, kStopBlock, "stop.block");
        cart.word(0x0806EE80, kStopDmaTable, "stop.table");
        cart.word(0x0806EE84, kStopControl, "stop.control");
        cart.word(0x0806EE88, kStopDelayByte, "stop.delay");
        suspend_haze = relocate(0x0806EEEC, kHazeInfo, 8, "suspend.haze");
        cart.word(0x0806EEF0, kSuspendBlock, "suspend.block");
        cart.word(0x0806EEF4, kSuspendDmaTable, "suspend.table");
        cart.word(0x0806EEF8, kSuspendControl, "suspend.control");
        cart.word(0x0806EEFC, kSuspendDelayByte, "suspend.delay");
        cart.word(0x0806EF00, kNeutralDestination, "suspend.neutral");
        cart.word(0x0806EF04, kSuspendClearedByte, "suspend.cleared");
    }

    // The start's words: the type through its own copy, the record through mirror 1 of its fixed
    // address (the bodies reach it at the fixed address itself), the jump table and every body's words.
    void place_start_words() {
        haze_value = relocate(0x0806EF34, kCurrentHazeValue, 1, "start.type");
        cart.word(0x0806EF38, alias(kHazeInfo, 1), "start.haze");
        cart.word(0x0806EF3C, kStartJumpTable, "start.jump");
        for (uint32_t i = 0; i < 10; ++i) cart.word(kStartJumpTable + 4 * i, kStartBodies[i] | (i & 1));
        cart.word(kStartJumpTable + 40, kStartExit);
        for (const TypeWords& t : kTypeWords) {
            cart.word(t.source_word, t.source);
            cart.word(t.buffer_word, t.buffer);
            cart.word(t.pointer_word, t.pointer);
            if (t.destination_word) cart.word(t.destination_word, t.destination);
        }
        cart.word(0x0806F218, kType10Byte, "type10.byte");
        cart.word(0x0806F17C, kWindowSelectA);
        cart.word(0x0806F180, kWindowSelectB);
        const uint32_t half_words[4] = {0x0806F184, 0x0806F188, 0x0806F18C, 0x0806F190};
        for (uint32_t i = 0; i < 4; ++i) cart.word(half_words[i], kBombHalves[i]);
        cart.word(0x0806F194, kDisplayCopy);
        cart.word(0x0806F198, kKindRecord);
        cart.word(0x0806F19C, kDisplayResult);
        cart.word(0x0806F1A0, kBombConstantTarget);
        cart.word(0x0806F1A4, kBombConstant);
    }

    // The room set-up's and its helpers' words.
    // `own_room_copy` false: the room entry's word names the room entry itself.
    void place_setup_words(bool own_room_copy = true) {
        cart.word(0x0806EDC4, alias(kRoomTypeByte, 1), "setup.type_first");
        cart.word(0x0806EDF0, alias(kRoomTypeByte, 2), "setup.type_second");
        cart.word(0x0806EDC8, kRoomEffectTable, "setup.table");
        if (own_room_copy) {
            room = relocate(0x0806EDCC, kCurrentRoomEntry, 24, "setup.room");
        } else {
            cart.word(0x0806EDCC, kCurrentRoomEntry, "setup.room");
            room = kCurrentRoomEntry;
        }
        cart.word(0x0806EDD0, kThirdByte, "setup.third");
        cart.word(0x0806EE00, kThresholdTable, "pick.table");
        cart.word(0x0806EE04, kComparedByte, "pick.value");
        cart.word(0x0806F244, kResetFlag, "reset.flag");
        cart.word(0x0806F248, kAnimation, "reset.animation");
        cart.word(0x0806F24C, kInitialTimer, "reset.initial");
        cart.word(0x0806F250, kClearedA, "reset.cleared_a");
        cart.word(0x0806F254, kClearedB, "reset.cleared_b");
    }

    // Accesses of the last call to [address, address + size), in order.
    std::vector<BusAccess> accesses(size_t from, uint32_t address, uint32_t size) const {
        std::vector<BusAccess> out;
        for (size_t i = from; i < machine.log.size(); ++i)
            if (machine.log[i].address - address < size) out.push_back(machine.log[i]);
        return out;
    }
    std::vector<BusAccess> writes(size_t from, uint32_t address, uint32_t size) const {
        std::vector<BusAccess> out;
        for (const BusAccess& a : accesses(from, address, size))
            if (a.write) out.push_back(a);
        return out;
    }

    uint32_t stop_haze = 0, suspend_haze = 0, haze_value = 0, room = 0;
};

} // namespace tovaquarn::test
