// Shared pieces of the sprite helpers' tests: the fixture with the subsystem's routines, seeded
// sprite records and player records, and relocation of the records that cartridge words name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/sprite_util_state/sprite_util_state.h"
#include "support/game_harness.h"

namespace tovaquarn::test::helpers {

using namespace tovaquarn::game;
using namespace tovaquarn::game::sprite_helpers;

class HelpersTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(sprite_util_state_routines());
    }

    // Fills a sprite record with distinct high-bit bytes.
    void seed_record(uint32_t address, uint32_t salt) {
        for (uint32_t i = 0; i < kSpriteRecordSize; ++i)
            machine.poke8(address + i, static_cast<uint8_t>(0x80 | ((salt * 29 + i * 11) & 0x7F)));
    }
    void seed_slots(uint32_t base) {
        for (uint32_t s = 0; s < kSpriteSlots; ++s)
            seed_record(base + s * kSpriteRecordSize, s + 3);
    }
    static uint32_t slot(uint32_t base, uint32_t s) { return base + s * kSpriteRecordSize; }
};

} // namespace tovaquarn::test::helpers
