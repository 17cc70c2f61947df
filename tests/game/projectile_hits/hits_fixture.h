// The fixture of the projectile hit tests: the subsystem's routines, sprite records seeded with
// high-bit values, both stats tables, the literal words every routine reads (distinct values), a
// reference model of the flash rule and the kill steps, and the box-overlap test of the sprite
// utilities as a stub that answers from a naive model of its comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/projectile_hits/projectile_hits.h"
#include "support/game_harness.h"

namespace tovaquarn::test::hits {

using namespace tovaquarn::game;
using namespace tovaquarn::game::projectile_hits;

inline constexpr uint32_t kPrimaryStats = 0x08700000, kSecondaryStats = 0x08710000;
inline constexpr uint32_t kHitOrderList = 0x03003A00;

// The player's record fields a kill reads and writes, and the sprite fields a test sets.
struct SpriteSetup {
    uint32_t health = 0x8040;
    uint32_t stun = 0x00;
    uint32_t room_entry = 0x90;
    uint32_t standing_on = 0;
    uint32_t freeze = 0;
    uint32_t properties = 0;
    uint32_t id = 0x21;
};

// What the reference model expects of a sprite record after a hit.
struct SpriteModel {
    uint32_t health, stun, pose, ignore, freeze, palette, properties, standing_on;
};

class HitsTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(projectile_hits_routines());
        machine.poke8(kRavikData + kRavikStandingState, 0x81);
    }

    // The lookups' literal words: the sprite array and the two tables (for tests that run the
    // weakness and debris lookups rather than stubbing them).
    void lookup_words() {
        cart.word(0x08083070, kSpriteData, "weakness.sprites");
        cart.word(0x08083074, kSecondaryStats, "weakness.secondary");
        cart.word(0x0808308C, kPrimaryStats, "weakness.primary");
        cart.word(0x08083018, kSpriteData, "debris_check.sprites");
        cart.word(0x0808301C, kSecondaryStats, "debris_check.secondary");
        cart.word(0x08083040, kPrimaryStats, "debris_check.primary");
    }

    static uint32_t record(uint32_t slot) { return kSpriteData + slot * kSpriteRecordSize; }
    static uint32_t projectile(uint32_t slot) { return kProjectileData + slot * kProjectileRecordSize; }

    // A sprite in `slot`: every byte seeded with a high-bit value, then the fields of `s`.
    void sprite(uint32_t slot, const SpriteSetup& s = {}) {
        const uint32_t r = record(slot);
        for (uint32_t i = 0; i < kSpriteRecordSize; ++i)
            machine.poke8(r + i, 0x80 | ((slot * 29 + i * 11) & 0x7F));
        machine.poke8(r + kSpriteId, s.id);
        machine.poke8(r + kProperties, s.properties);
        machine.poke16(r + kHealth, s.health);
        machine.poke8(r + kStunTimer, s.stun);
        machine.poke8(r + kRoomEntryByte, s.room_entry);
        machine.poke8(r + kStandingOn, s.standing_on);
        machine.poke8(r + kFreezeTimer, s.freeze);
    }
    // Stats entry of sprite id `id`: flags and weakness (primary or secondary table).
    void stats(uint32_t id, uint32_t flags, uint32_t weakness, bool secondary = false) {
        const uint32_t entry = secondary ? kSecondaryStats + 8 * id : kPrimaryStats + 14 * id;
        cart.half(entry, 0x8765);
        cart.half(entry + 2, 0x8432);
        cart.half(entry + 4, static_cast<uint16_t>(flags));
        cart.half(entry + 6, static_cast<uint16_t>(weakness));
    }

    // The model of a sprite as seeded by `sprite`, for the reference steps below.
    SpriteModel model_of(uint32_t slot) {
        const uint32_t r = record(slot);
        return {machine.peek16(r + kHealth),        machine.peek8(r + kStunTimer),
                machine.peek8(r + kPose),           machine.peek8(r + kIgnoreContact),
                machine.peek8(r + kFreezeTimer),    machine.peek8(r + kPaletteRow),
                machine.peek8(r + kProperties),     machine.peek8(r + kStandingOn)};
    }
    // Reference flash rule.
    static void model_flash(SpriteModel& m, uint32_t time) {
        if ((m.stun & 0x7F) < time) m.stun = (m.stun & 0x80) | time;
    }
    // Reference kill steps; `standing_state` is the player's standing-on-sprite state.
    static void model_kill(SpriteModel& m, uint32_t room_entry, uint32_t& standing_state) {
        m.health = 0;
        m.properties |= 0x10;
        m.freeze = 0;
        m.palette = 0;
        if (m.standing_on != 0 && standing_state == 1) standing_state = 2;
        if (room_entry >= 32 && room_entry <= 79) {
            m.pose = 0x57;
            m.ignore = 1;
        } else {
            m.ignore = 40;
        }
    }
    void expect_sprite(uint32_t slot, const SpriteModel& m, const char* what) {
        const SpriteModel got = model_of(slot);
        EXPECT_EQ(got.health, m.health) << what;
        EXPECT_EQ(got.stun, m.stun) << what;
        EXPECT_EQ(got.pose, m.pose) << what;
        EXPECT_EQ(got.ignore, m.ignore) << what;
        EXPECT_EQ(got.freeze, m.freeze) << what;
        EXPECT_EQ(got.palette, m.palette) << what;
        EXPECT_EQ(got.properties, m.properties) << what;
        EXPECT_EQ(got.standing_on, m.standing_on) << what;
    }

    // The box-overlap test as a stub: the first box in r0-r3, the second in the four stacked words,
    // the answer from the naive model of its four unsigned 16-bit comparisons.
    StubRecord& touching_model() {
        return stub(kScCheckObjectsTouching, true, [this] {
            const uint32_t top1 = g_cpu.R[0] & 0xFFFF, bottom1 = g_cpu.R[1] & 0xFFFF;
            const uint32_t left1 = g_cpu.R[2] & 0xFFFF, right1 = g_cpu.R[3] & 0xFFFF;
            const uint32_t stack = g_cpu.R[13];
            const uint32_t top2 = machine.peek32(stack) & 0xFFFF, bottom2 = machine.peek32(stack + 4) & 0xFFFF;
            const uint32_t left2 = machine.peek32(stack + 8) & 0xFFFF, right2 = machine.peek32(stack + 12) & 0xFFFF;
            g_cpu.R[0] = (bottom2 >= top1 && top2 < bottom1 && right2 >= left1 && left2 < right1) ? 1 : 0;
        });
    }
};

} // namespace tovaquarn::test::hits
