// The fixture of the projectile tests: the routines of the projectile core and of the runtime
// library, helpers that write and read projectile records, and seeded RAM.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/projectiles/projectiles.h"
#include "game/runtime_library/runtime_library.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

using namespace tovaquarn::game;
using namespace tovaquarn::game::projectiles;

// A projectile record as the tests write it (the fields the routines read or keep).
struct Record {
    uint8_t status = 0;
    uint32_t animation = 0;
    uint16_t y = 0, x = 0, frame = 0;
    uint8_t frame_timer = 0, type = 0, direction = 0, palette_offset = 0, stage = 0, part = 0;
    uint8_t draw_y = 0, draw_x = 0, timer = 0, owner = 0;
};

inline uint32_t slot_address(uint32_t slot) {
    return kProjectileData + kRecordSize * slot;
}

class ProjectileTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(runtime_library_routines());
        use_routines(projectiles_routines());
        // Every slot starts dead, with distinct leftovers in the bytes spawning keeps.
        for (uint32_t slot = 0; slot < kSlotCount; ++slot)
            for (uint32_t offset = 0; offset < kRecordSize; ++offset)
                machine.poke8(slot_address(slot) + offset,
                              offset == 0 ? 0 : uint8_t(0x90 + slot + 7 * offset));
        seed_pattern(kCurrentProjectile, kRecordSize);
    }

    void put(uint32_t address, const Record& r) {
        machine.poke8(address + kPrjStatus, r.status);
        machine.poke32(address + kPrjAnimation, r.animation);
        machine.poke16(address + kPrjY, r.y);
        machine.poke16(address + kPrjX, r.x);
        machine.poke16(address + kPrjFrame, r.frame);
        machine.poke8(address + kPrjFrameTimer, r.frame_timer);
        machine.poke8(address + kPrjType, r.type);
        machine.poke8(address + kPrjDirection, r.direction);
        machine.poke8(address + kPrjPaletteOffset, r.palette_offset);
        machine.poke8(address + kPrjStage, r.stage);
        machine.poke8(address + kPrjPart, r.part);
        machine.poke8(address + kPrjDrawDistanceY, r.draw_y);
        machine.poke8(address + kPrjDrawDistanceX, r.draw_x);
        machine.poke8(address + kPrjTimer, r.timer);
        machine.poke8(address + kPrjOwnerSlot, r.owner);
    }
    void put_slot(uint32_t slot, const Record& r) { put(slot_address(slot), r); }

    std::vector<uint8_t> bytes(uint32_t address, uint32_t size) {
        std::vector<uint8_t> out(size);
        for (uint32_t i = 0; i < size; ++i)
            out[i] = machine.peek8(address + i);
        return out;
    }
    std::vector<uint8_t> table_bytes() { return bytes(kProjectileData, kSlotCount * kRecordSize); }
};

} // namespace tovaquarn::test
