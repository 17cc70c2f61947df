// The fixture of the collision tests: a room with a collision map and a background-1 map in
// relocated buffers, the room's type and behaviour tables, the fixed tables behind each routine's
// own cartridge words (each copy distinct, so a routine reading a sibling's word reads poison), and
// the work-memory copy of the conversion reached through the code pointer.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/collision/collision.h"
#include "game/common/guest_routine.h"
#include "game/runtime_library/runtime_library.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

using namespace tovaquarn::game;
using namespace tovaquarn::game::collision;

// Relocated buffers (the game's own are at 0x02026000 and 0x0202C000).
inline constexpr uint32_t kClipMapBuffer = 0x02031000, kBg1MapBuffer = 0x02034000;
inline constexpr uint32_t kRoomTypes = 0x02037000, kRoomBehaviours = 0x02037800, kRoomTiles = 0x02039000;
// The work-memory copy of the conversion: a trampoline to the cartridge entry (the case bodies of
// the game's copy run in the cartridge as well).
inline constexpr uint32_t kConversionSource = 0x08400000, kConversionCopy = 0x0203B000;
inline constexpr uint32_t kDma3 = 0x040000D4;

// Fixed tables: one copy per routine; each mask keeps a different number of bits.
struct FixedTables {
    uint32_t types_word, mask_word, table, mask;
    bool behaviours;
};
inline constexpr FixedTables kProcessFixed{0x08068C88, 0x08068C8C, 0x08410000, 0x00FF, false};
inline constexpr FixedTables kRavikFixed{0x08068B80, 0x08068B84, 0x08411000, 0x01FF, false};
inline constexpr FixedTables kConvertFixed{0x08068DE8, 0x08068DEC, 0x08412000, 0x03FF, true};
inline constexpr FixedTables kAffectingFixed{0x08068ED0, 0x08068ED4, 0x08413000, 0x07FF, true};

// The code that the copy holds, as a host function at the copy's address: its first instructions
// branch to the cartridge entry, which serves the case bodies.
template <uint32_t kAddress> void conversion_copy() {
    if (game::routine_entry(kAddress, true) == game::kModPerformed) return;
    game::jump(kClipdataConvertToCollision | 1);
}
inline constexpr uint32_t kSecondCopy = 0x0203B100;
inline constexpr std::array kCopyRoutines = {
    GuestRoutine{kConversionCopy, 1, conversion_copy<kConversionCopy>, "conversion_copy", {}},
    GuestRoutine{kSecondCopy, 1, conversion_copy<kSecondCopy>, "conversion_copy_2", {}},
};

class CollisionTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(runtime_library_routines());
        use_routines(collision_routines());
        use_routines(kCopyRoutines);
        // Setup words: channel 3, the trampoline as the code, the copy's place, 4 halfwords at once.
        cart.word(0x08068B08, kDma3, "setup.channel");
        cart.word(0x08068B0C, kConversionSource, "setup.source");
        cart.word(0x08068B10, kConversionCopy, "setup.destination");
        cart.word(0x08068B14, 0x80000004, "setup.control");
        cart.half(kConversionSource, 0x4B00);     // LDR r3, [pc, #0]
        cart.half(kConversionSource + 2, 0x4718); // BX r3
        cart.word(kConversionSource + 4, kClipdataConvertToCollision | 1);
        cart.word(0x08068B3C, 0x0100F00D, "ravik.outside");
        for (const FixedTables& f : {kProcessFixed, kRavikFixed, kConvertFixed, kAffectingFixed}) {
            cart.word(f.types_word, f.table);
            cart.word(f.mask_word, f.mask);
        }
        machine.poke32(kTilemapAndClipPointers + 0, kRoomTiles);
        machine.poke32(kTilemapAndClipPointers + 4, kRoomTypes);
        machine.poke32(kTilemapAndClipPointers + 8, kRoomBehaviours);
        room(24, 16);
        machine.poke32(kClipdataCodePointer, kConversionCopy + 1); // as the room load's set-up leaves it
    }

    // A room of width × height blocks, every block value 0 (type 0, behaviour 0).
    void room(uint32_t width, uint32_t height) {
        width_ = width;
        machine.poke32(kBackgroundsData + 8, kBg1MapBuffer);
        machine.poke16(kBackgroundsData + 12, static_cast<uint16_t>(width));
        machine.poke16(kBackgroundsData + 14, static_cast<uint16_t>(height));
        machine.poke32(kBackgroundsData + 24, kClipMapBuffer);
        machine.poke16(kBackgroundsData + 28, static_cast<uint16_t>(width));
        machine.poke16(kBackgroundsData + 30, static_cast<uint16_t>(height));
        for (uint32_t i = 0; i < width * height + 64; ++i) {
            machine.poke16(kClipMapBuffer + 2 * i, 0);
            machine.poke16(kBg1MapBuffer + 2 * i, 0);
        }
        machine.poke8(kRoomTypes, 0);
        machine.poke16(kRoomBehaviours, 0);
    }

    // Gives room block value `value` (below 0x8000) its type and behaviour.
    void define(uint32_t value, uint8_t type, uint16_t behaviour) {
        machine.poke8(kRoomTypes + value, type);
        machine.poke16(kRoomBehaviours + 2 * value, behaviour);
    }
    // Gives fixed block value `value` (bit 15 set) its type or behaviour in the copy `f` only.
    void define_fixed(const FixedTables& f, uint32_t value, uint16_t entry) {
        const uint32_t index = value & f.mask;
        if (f.behaviours)
            cart.half(f.table + 2 * index, entry);
        else
            cart.byte(f.table + index, static_cast<uint8_t>(entry));
    }

    void block(uint32_t row, uint32_t column, uint16_t value) {
        machine.poke16(kClipMapBuffer + 2 * (row * width_ + column), value);
    }
    uint16_t clip(uint32_t row, uint32_t column) {
        return machine.peek16(kClipMapBuffer + 2 * (row * width_ + column));
    }
    uint16_t bg1(uint32_t row, uint32_t column) {
        return machine.peek16(kBg1MapBuffer + 2 * (row * width_ + column));
    }

    // Copies the conversion into work memory, as the room load does.
    void setup_code() { ASSERT_TRUE(call_routine(kClipdataSetupCode).returned); }

    uint32_t width_ = 0;
};

} // namespace tovaquarn::test
