// The fixture of the sprite contact tests: the subsystem's routines with the runtime library, the
// player's and sprites' records seeded with high-bit values, stats tables, set-pose tables (one per
// routine's word, each a different table, with a recording stub per control mode) and stubs for
// the routines of other subsystems.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/runtime_library/runtime_library.h"
#include "game/sprite_util_contact/sprite_util_contact.h"
#include "support/game_harness.h"

namespace tovaquarn::test::contact {

using namespace tovaquarn::game;
using namespace tovaquarn::game::sprite_contact;

inline constexpr uint32_t kPrimaryStats = 0x08700000, kSecondaryStats = 0x08710000;
inline constexpr uint32_t kFactorTable = 0x08720000;
inline constexpr uint32_t kPoseTables = 0x08730000, kSetPoseRoutines = 0x08740000;
inline constexpr uint32_t kMode = 2; // the player's control mode in every test
inline constexpr uint32_t kModes = 4;

// One pose request: the value in r0 and the control mode whose routine took it.
struct PoseRequest {
    uint32_t pose, mode;
    bool operator==(const PoseRequest&) const = default;
};

// The requests expected: one of `pose` by `mode` when `made`, else none.
inline std::vector<PoseRequest> requested(bool made, uint32_t pose, uint32_t mode) {
    if (!made) return {};
    return {PoseRequest{pose, mode}};
}

class ContactTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(runtime_library_routines());
        use_routines(sprite_util_contact_routines());
        for (uint32_t mode = 0; mode < kModes; ++mode)
            stub(kSetPoseRoutines + 0x10 * mode, true, [this, mode] {
                requests.push_back({g_cpu.R[0], mode});
            });
        sweep_keeps(requests);
        machine.poke8(kRavikData + kRavikMode, kMode);
        machine.poke8(kRavikData + kRavikHurtTimer, 0);
        machine.poke16(kEquipment + kEnergy, 0x8123);
        machine.poke8(kEquipment + kSuitBits, 0);
    }

    // A set-pose table for the cartridge word `word`; the `index`-th table, its entries for all
    // modes leading to the recording stubs.
    void pose_table(uint32_t word, uint32_t index) {
        const uint32_t table = kPoseTables + 0x40 * index;
        cart.word(word, table);
        for (uint32_t mode = 0; mode < kModes; ++mode)
            cart.word(table + 4 * mode, (kSetPoseRoutines + 0x10 * mode) | 1);
    }
    // Stats entry of sprite id `id`: contact damage and flags (primary or secondary table).
    void stats(uint32_t id, uint32_t damage, uint32_t flags, bool secondary = false) {
        const uint32_t entry = secondary ? kSecondaryStats + 8 * id : kPrimaryStats + 14 * id;
        cart.half(entry, 0x8765);
        cart.half(entry + 2, static_cast<uint16_t>(damage));
        cart.half(entry + 4, static_cast<uint16_t>(flags));
        cart.half(entry + 6, 0x8421);
    }
    // Factor rows of the four damage classes: class c, column k = factors[c][k].
    void factors(uint32_t table, const uint16_t (&values)[4][3]) {
        for (uint32_t c = 0; c < 4; ++c)
            for (uint32_t k = 0; k < 3; ++k)
                cart.half(table + 6 * c + 2 * k, values[c][k]);
    }
    uint32_t slot_record(uint32_t slot) const { return kSpriteData + slot * kSpriteRecordSize; }
    // A sprite in `slot` with id, properties and contact kind; other bytes seeded with high bits.
    void sprite(uint32_t slot, uint32_t id, uint32_t properties = 0) {
        const uint32_t r = slot_record(slot);
        for (uint32_t i = 0; i < kSpriteRecordSize; ++i)
            machine.poke8(r + i, 0x80 | ((slot * 29 + i * 11) & 0x7F));
        machine.poke8(r + kSpriteId, id);
        machine.poke8(r + kProperties, properties);
    }

    std::vector<PoseRequest> requests;
};

} // namespace tovaquarn::test::contact
