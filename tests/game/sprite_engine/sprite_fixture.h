// Shared pieces of the sprite engine's tests: record images of the 24 slots seeded with distinct
// high-bit bytes, field accessors on host copies, and a fixture with the engine's routines.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/sprite_engine/sprite_engine.h"
#include "support/game_harness.h"

namespace tovaquarn::test::sprites {

using namespace tovaquarn::game;
using namespace tovaquarn::game::sprite_engine;

using Record = std::array<uint8_t, kSpriteRecordSize>;

inline uint32_t get16(const Record& r, uint32_t at) {
    return r[at] | r[at + 1] << 8;
}
inline uint32_t get32(const Record& r, uint32_t at) {
    return get16(r, at) | get16(r, at + 2) << 16;
}
inline void set16(Record& r, uint32_t at, uint32_t v) {
    r[at] = static_cast<uint8_t>(v);
    r[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void set32(Record& r, uint32_t at, uint32_t v) {
    set16(r, at, v & 0xFFFF);
    set16(r, at + 2, v >> 16);
}

// A record whose every byte has its high bit set and differs from its neighbours and from the
// same byte of other slots' records.
inline Record seeded_record(uint32_t salt) {
    Record r{};
    for (uint32_t i = 0; i < kSpriteRecordSize; ++i)
        r[i] = static_cast<uint8_t>(0x80 | ((salt * 29 + i * 11) & 0x7F));
    return r;
}

class SpriteTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(sprite_engine_routines());
    }

    void write_record(uint32_t address, const Record& r) {
        for (uint32_t i = 0; i < kSpriteRecordSize; ++i)
            machine.poke8(address + i, r[i]);
    }
    Record read_record(uint32_t address) {
        Record r{};
        for (uint32_t i = 0; i < kSpriteRecordSize; ++i)
            r[i] = machine.peek8(address + i);
        return r;
    }
    // Seeds the 24 slots at `base`; slot s is in use (exists bit) when bit s of `in_use` is set.
    std::vector<Record> seed_slots(uint32_t base, uint32_t in_use) {
        std::vector<Record> slots;
        for (uint32_t s = 0; s < kSpriteSlots; ++s) {
            Record r = seeded_record(s + 1);
            const uint32_t status = (get16(r, kStatus) & ~kStatusExists) | ((in_use >> s) & 1);
            set16(r, kStatus, status);
            write_record(base + s * kSpriteRecordSize, r);
            slots.push_back(r);
        }
        return slots;
    }
    std::vector<Record> read_slots(uint32_t base) {
        std::vector<Record> slots;
        for (uint32_t s = 0; s < kSpriteSlots; ++s)
            slots.push_back(read_record(base + s * kSpriteRecordSize));
        return slots;
    }
};

} // namespace tovaquarn::test::sprites
