// Shared pieces of the story-event and parasite routines' tests: the fixture with the subsystem's
// routines and stubs for the routines of other subsystems, every cartridge word the routines read
// (distinct values, RAM variables relocated so a hard-coded address fails), mosaic and hover tables,
// and helpers for sprite records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/parasites/parasites.h"
#include "support/game_harness.h"

namespace tovaquarn::test::parasites {

using namespace tovaquarn::game;
using namespace tovaquarn::game::parasites;

// RAM variables that cartridge words name (game addresses chosen for the tests; each reached only
// through a copy).
inline constexpr uint32_t kMosaicValue = 0x03000C20;
inline constexpr uint32_t kDrawOrderByte = 0x03000C30;
inline constexpr uint32_t kPriorityRecord = 0x03000C40;
inline constexpr uint32_t kDrawFirstByte = 0x03000C50;
inline constexpr uint32_t kDrawSecondByte = 0x03000C54;
inline constexpr uint32_t kMode2Byte = 0x03000C58;
inline constexpr uint32_t kHoverByte = 0x03000C5C;
inline constexpr uint32_t kGraphicsRecord = 0x03000C60;
inline constexpr uint32_t kDistances = 0x03000C80;
inline constexpr uint32_t kEvent2Byte = 0x03000C10;
inline constexpr uint32_t kFrameCounter8Bit = 0x03000BE5;
inline constexpr uint32_t kPowerBomb = 0x03000110;
inline constexpr uint32_t kTargetY = 0x030006A0;
inline constexpr uint32_t kTargetX = 0x030006A2;

// Cartridge tables of the tests.
inline constexpr uint32_t kStatsTable = 0x08310000;
inline constexpr uint32_t kHoverYTable = 0x08330000;
inline constexpr uint32_t kHoverXTable = 0x08330100;
inline constexpr uint32_t kHoverEnd = 0xFFFF8000; // -32768
// Hover tables, each ended by the end marker.
inline constexpr uint16_t kHoverY[] = {3, 0xFFFE, 5, 0xFFFA, 0x7FFF, 0x8000};
inline constexpr uint16_t kHoverX[] = {0xFFFF, 4, 0x8000};
inline constexpr uint32_t kMosaicTableBase = 0x08340000; // table n at base + n * 0x100

// Mosaic tables, one per word that names one: entry i of table n is 0x8000 | n << 8 | i.
enum MosaicTable : uint32_t { kMosaicAppear = 1, kMosaicId50, kMosaicTurning, kMosaicIdle, kMosaicJoining,
                              kMosaicVanishing, kMosaicForming };
inline uint16_t mosaic_entry(uint32_t table, uint32_t index) { return static_cast<uint16_t>(0x8000 | table << 8 | index); }

// Masks and constants of the words (distinct values).
inline constexpr uint32_t kAppearMask = 0xFFFFF7EF; // clears 0x0010 and 0x0800
inline constexpr uint32_t kJoinMask = 0xFFFF7FFB;
inline constexpr uint32_t kVanishMask = 0xFFFF7FF7;
inline constexpr uint32_t kGiveUpFirstMask = 0xFFFFFFDF;  // clears the mosaic bit
inline constexpr uint32_t kGiveUpSecondMask = 0xFFFFFFFB; // clears the not-drawn bit
inline constexpr uint32_t kFormingFirstMask = 0xFFFFFFDF;
inline constexpr uint32_t kFormingSecondMask = 0xFFFFFFFB ^ 0x1000;
inline constexpr uint32_t kIdleMask = 0xFFFFFFDF ^ 0x4000;
inline constexpr uint32_t kId50Mask = 0xFFFF7FFE ^ 0x0100;
inline constexpr uint32_t kId52Mask = 0xFFFF7BFF;
inline constexpr uint32_t kCommonMask = 0xFFFF77FB;
inline constexpr uint32_t kUpMask = 0xFFFFFBFF;
inline constexpr uint32_t kHitboxEdge = 0xFFFFFFE0; // -32
inline constexpr uint32_t kReformOrMask = 0x00002000;
inline constexpr uint32_t kReformAndMask = 0xFFFF7FDF;
inline constexpr uint32_t kHorizontalTurnSound = 0x1A1;
inline constexpr uint32_t kVerticalTurnSound = 0x1B2;
inline constexpr uint32_t kVanishSound = 0x1C3;
inline uint32_t animation_of(uint32_t word) { return 0x08320000 + (word & 0xFFF); }

inline constexpr uint32_t kCs = kCurrentSprite;
inline uint32_t slot_address(uint32_t s) { return kSpriteData + s * kSpriteRecordSize; }

class ParasiteTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(parasites_routines());
        if (parasite_words) place_words();
    }
    // Off in fixtures that test only the story-event routines.
    bool parasite_words = true;

    // Every word the routines read, with the RAM variables behind them relocated.
    void place_words() {
        // Set-up and kind choice.
        for (uint32_t w : {0x08061820u, 0x08061890u, 0x080618DCu, 0x080618F4u, 0x08061914u, 0x08061928u})
            cart.word(w, animation_of(w));
        cart.word(0x0806181C, kMode2Byte, "mode-2 byte");
        cart.word(0x08061884, kDrawFirstByte, "draw first byte");
        cart.word(0x08061888, kDrawSecondByte, "draw second byte");
        cart.word(0x0806188C, kStatsTable, "stats table");
        cart.word(0x080619AC, kDrawOrderByte, "id-64 draw-order byte");
        cart.word(0x080619DC, kId52Mask, "id-52 mask");
        cart.word(0x08061A38, kId50Mask, "id-50 mask");
        cart.word(0x08061A3C, kMosaicValue, "id-50 mosaic value");
        cart.word(0x08061A40, mosaic_table(kMosaicId50), "id-50 mosaic table");
        cart.word(0x08061A44, kDrawOrderByte, "id-50 draw-order byte");
        cart.word(0x08061B0C, kCommonMask, "common mask");
        cart.word(0x08061B10, kHitboxEdge, "hitbox edge");
        cart.word(0x08061B14, kPriorityRecord, "priority record");
        cart.word(0x08061B1C, kUpMask, "up mask");
        cart.word(kAppearMosaicValueWord, kMosaicValue, "appear mosaic value");
        cart.word(kAppearMosaicTableWord, mosaic_table(kMosaicAppear), "appear mosaic table");
        cart.word(kAppearMaskWord, kAppearMask, "appear mask");
        cart.word(kAppearHoverByteWord, kHoverByte, "hover byte");
        // Turning and forming.
        cart.word(0x08061774, kMosaicValue, "turning mosaic value");
        cart.word(0x08061778, mosaic_table(kMosaicTurning), "turning mosaic table");
        cart.word(0x08062300, kMosaicValue, "forming mosaic value");
        cart.word(0x08062304, mosaic_table(kMosaicForming), "forming mosaic table");
        cart.word(0x08062320, kFormingFirstMask, "forming first mask");
        cart.word(0x08062324, kFormingSecondMask, "forming second mask");
        // Steering.
        cart.word(0x08061238, kHorizontalTurnSound, "horizontal turn sound");
        cart.word(0x08061358, kVerticalTurnSound, "vertical turn sound");
        // Absorption.
        cart.word(0x08061670, kGraphicsRecord, "player graphics record");
        cart.word(0x08061DA0, kCurrentSprite, "being-absorbed sprite");
        cart.word(0x080624E0, kCurrentSprite, "pull sprite");
        cart.word(0x080624E4, kRavikData, "pull player");
        cart.word(0x08062530, kRavikData, "pull player morphed");
        cart.word(0x0806254C, kRavikData, "pull player standing");
        cart.word(0x08062570, kCurrentSprite, "pull sprite up");
        cart.word(0x08062588, kCurrentSprite, "pull sprite down");
        // Idle, moving, flying off.
        cart.word(0x08061C24, kHoverYTable, "hover y table");
        cart.word(0x08061C28, kHoverEnd, "hover end");
        cart.word(0x08061C2C, kHoverXTable, "hover x table");
        cart.word(0x08061C30, kMosaicValue, "idle mosaic value");
        cart.word(0x08061C34, mosaic_table(kMosaicIdle), "idle mosaic table");
        cart.word(0x08061C74, kIdleMask, "idle mask");
        cart.word(0x08061CEC, kFrameCounter8Bit, "blink counter");
        cart.word(0x08061D60, kPowerBomb, "moving hold byte");
        cart.word(0x08062080, kPowerBomb, "flying-off hold byte");
        // Seeking.
        cart.word(0x08061EF8, kDistances, "distances (no host)");
        cart.word(0x08061F58, kDistances, "distances (host)");
        cart.word(0x0806203C, kDistances, "distances (search)");
        cart.word(0x08061F00, kReformOrMask, "reform or mask");
        cart.word(0x08061F04, kReformAndMask, "reform and mask");
        cart.word(0x08061F84, kTargetY, "target y");
        cart.word(0x08061F88, kTargetX, "target x");
        // Joining and vanishing.
        cart.word(kStartJoiningMaskWord, kJoinMask, "join mask");
        cart.word(0x08062198, kGiveUpFirstMask, "give-up first mask");
        cart.word(0x0806219C, kGiveUpSecondMask, "give-up second mask");
        cart.word(0x080621E8, kMosaicValue, "joining mosaic value");
        cart.word(0x080621EC, mosaic_table(kMosaicJoining), "joining mosaic table");
        cart.word(0x08062280, kVanishMask, "vanish mask");
        cart.word(0x08062284, kVanishSound, "vanish sound");
        cart.word(0x080622CC, kMosaicValue, "vanishing mosaic value");
        cart.word(0x080622D0, mosaic_table(kMosaicVanishing), "vanishing mosaic table");

        for (uint32_t i = 0; i < std::size(kHoverY); ++i) cart.half(kHoverYTable + 2 * i, kHoverY[i]);
        for (uint32_t i = 0; i < std::size(kHoverX); ++i) cart.half(kHoverXTable + 2 * i, kHoverX[i]);
        for (uint32_t t = kMosaicAppear; t <= kMosaicForming; ++t)
            for (uint32_t i = 0; i <= 44; ++i) cart.half(mosaic_table(t) + 2 * i, mosaic_entry(t, i));

        for (uint32_t v : {kMosaicValue, kDrawOrderByte, kDrawFirstByte, kDrawSecondByte, kMode2Byte, kHoverByte,
                           kFrameCounter8Bit, kPowerBomb})
            relocate_variable(v, v == kMosaicValue ? 2 : 1, "variable");
        relocate_variable(kPriorityRecord, 12, "priority record");
        relocate_variable(kGraphicsRecord, 8, "player graphics record");
        relocate_variable(kDistances, 48, "distances");
        relocate_variable(kTargetY, 2, "target y");
        relocate_variable(kTargetX, 2, "target x");
        seed_pattern(kMosaicValue, 2);
    }

    static uint32_t mosaic_table(uint32_t n) { return kMosaicTableBase + n * 0x100; }

    // Fills a sprite record with distinct high-bit bytes.
    void seed_record(uint32_t address, uint32_t salt) {
        for (uint32_t i = 0; i < kSpriteRecordSize; ++i)
            machine.poke8(address + i, static_cast<uint8_t>(0x80 | ((salt * 29 + i * 11) & 0x7F)));
    }
    // Every slot free (status 0) with the other bytes seeded.
    void clear_slots() {
        for (uint32_t s = 0; s < kSpriteSlots; ++s) {
            seed_record(slot_address(s), s + 3);
            machine.poke16(slot_address(s) + kStatus, 0);
        }
    }
    uint32_t field8(uint32_t field) { return machine.peek8(kCs + field); }
    uint32_t field16(uint32_t field) { return machine.peek16(kCs + field); }
    void set8(uint32_t field, uint32_t v) { machine.poke8(kCs + field, static_cast<uint8_t>(v)); }
    void set16(uint32_t field, uint32_t v) { machine.poke16(kCs + field, static_cast<uint16_t>(v)); }

    // Stubs of the routines of other subsystems that the tested routines call, recording calls.
    StubRecord& sound_nap() { return stub(kSoundPlayNotAlreadyPlaying); }
};

} // namespace tovaquarn::test::parasites
