// Absorption: the start (pose, scaled drawing, movement bytes), the reward by kind and class, the
// shrinking of the being-absorbed state and the ease-in pull into the player.
#include "parasite_fixture.h"

namespace tovaquarn::test::parasites {
namespace {

class AbsorptionTest : public ParasiteTest {
  protected:
    void SetUp() override {
        ParasiteTest::SetUp();
        seed_record(kCs, 7);
        seed_record(kRavikData, 11);
        seed_pattern(kGraphicsRecord, 8);
    }
};

TEST_F(AbsorptionTest, start_sets_the_being_absorbed_state_and_gives_the_reward_by_kind) {
    struct Case {
        uint32_t entry_byte, kind;
        bool reward;
        uint32_t energy, missiles, power_bombs, effect;
    } cases[] = {
        {0x20, 17, true, 500, 100, 10, 28}, {0x2F, 16, true, 0, 2, 0, 27}, {0x25, 15, true, 10, 0, 0, 26},
        {0x21, 18, true, 10, 0, 0, 26},     {0x30, 17, false, 0, 0, 0, 0}, {0x40, 15, false, 0, 0, 0, 0},
        {0x10, 16, false, 0, 0, 0, 0},      {0xA0, 17, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        StubRecord& particle = stub(kParticleSpawn);
        StubRecord& refill = stub(kRefillRavik);
        StubRecord& sound = stub(kSoundPlay);
        seed_record(kCs, c.kind);
        set8(kRoomEntryByte, c.entry_byte);
        set8(kKind, c.kind);
        set16(kStatus, 0x8A01);
        machine.poke16(kRavikData + kRavikX, 0x9123);
        machine.poke16(kRavikData + kRavikY, 0x8400);
        machine.poke16(kRavikData + kRavikHitboxTop, static_cast<uint16_t>(-77));
        seed_pattern(kGraphicsRecord, 8);
        call_routine(kStartAbsorption);
        EXPECT_EQ(field8(kPose), kPoseBeingAbsorbed);
        EXPECT_EQ(field8(kIgnoreContact), 1u);
        EXPECT_EQ(field8(kBrakeX), 0u);
        EXPECT_EQ(field8(kBrakeY), 0u);
        EXPECT_EQ(field8(kSpeedX), 1u);
        EXPECT_EQ(field8(kSpeedY), 1u);
        EXPECT_EQ(field16(kStatus), 0x8A81u);
        EXPECT_EQ(field8(kRotation), 0u);
        EXPECT_EQ(field16(kScale), 256u);
        EXPECT_EQ(field16(kTimer), 20u);
        ASSERT_EQ(particle.calls.size(), c.reward ? 1u : 0u) << c.entry_byte << " " << c.kind;
        ASSERT_EQ(refill.calls.size(), c.reward ? 1u : 0u);
        ASSERT_EQ(sound.calls.size(), c.reward ? 1u : 0u);
        EXPECT_EQ(machine.peek8(kGraphicsRecord + 3), c.reward ? 48u : 0xC5u);
        if (!c.reward) continue;
        EXPECT_EQ(particle.calls[0].r[0], 0x8400u - 38) << "y: half the hitbox top, toward zero";
        EXPECT_EQ(particle.calls[0].r[1], 0x9123u);
        EXPECT_EQ(particle.calls[0].r[2], c.effect);
        EXPECT_EQ(refill.calls[0].r[0], c.energy);
        EXPECT_EQ(refill.calls[0].r[1], c.missiles);
        EXPECT_EQ(refill.calls[0].r[2], c.power_bombs);
        EXPECT_EQ(sound.calls[0].r[0], 146u);
        EXPECT_LT(particle.calls[0].order, refill.calls[0].order);
        EXPECT_LT(refill.calls[0].order, sound.calls[0].order);
        EXPECT_EQ(machine.peek8(kGraphicsRecord + 2), 0xC5u);
        EXPECT_EQ(machine.peek8(kGraphicsRecord + 4), 0xC5u);
    }
}

// The pull, against a naive ease-in model on both axes (player standing and rolled into a ball).
TEST_F(AbsorptionTest, pull_follows_the_ease_in_model_and_the_roll_ball_aim_point) {
    relocate_variable(kCurrentSprite, kSpriteRecordSize, "current sprite");
    relocate_variable(kRavikData, 44, "player");
    bool morphed = false;
    sweep_keeps(morphed);
    StubRecord& check = stub(kCheckRavikMorphed, true, [&] { reg(0) = morphed ? 1 : 0; });
    struct Case {
        uint32_t sx, sy, px, py;
        bool morphed;
    } cases[] = {{1100, 2000, 1000, 2078, false}, {900, 1000, 1000, 1048, true},   {1009, 1922, 1000, 2000, false},
                 {991, 1930, 1000, 2000, false},  {1010, 1933, 1000, 2000, false}, {1000, 0xFFF0, 1000, 40, false},
                 {50, 30, 0xFFF0, 10, true},      {0xFFFE, 100, 3, 178, false}};
    for (const Case& c : cases) {
        morphed = c.morphed;
        set16(kX, c.sx);
        set16(kY, c.sy);
        machine.poke16(kRavikData + kRavikX, c.px);
        machine.poke16(kRavikData + kRavikY, c.py);
        call_routine(kMoveIntoPlayer);
        auto model = [](uint32_t s, uint32_t q) {
            const uint32_t p = (s + 512) & 0xFFFF;
            const uint32_t d = p > q ? p - q : q - p;
            const uint32_t step = d > 8 ? (d - 8) / 2 : 0;
            return (p > q ? s - step : p < q ? s + step : s) & 0xFFFF;
        };
        EXPECT_EQ(field16(kX), model(c.sx, (c.px + 512) & 0xFFFF)) << c.sx;
        EXPECT_EQ(field16(kY), model(c.sy, (c.py + (c.morphed ? 464 : 434)) & 0xFFFF)) << c.sy;
        EXPECT_EQ(check.calls.back().lr, 0x0806251Cu | 1);
    }
}

TEST_F(AbsorptionTest, pull_from_100_units_gives_the_documented_distances) {
    stub(kCheckRavikMorphed, true, [] { reg(0) = 0; });
    machine.poke16(kRavikData + kRavikX, 3000);
    machine.poke16(kRavikData + kRavikY, 5078);
    set16(kX, 3100);
    set16(kY, 4900);
    const uint32_t expected[] = {54, 31, 20, 14, 11, 10, 9, 9};
    for (uint32_t d : expected) {
        call_routine(kMoveIntoPlayer);
        EXPECT_EQ(field16(kX) - 3000, d);
        EXPECT_EQ(5000 - field16(kY), d);
    }
}

TEST_F(AbsorptionTest, being_absorbed_shrinks_by_8_and_is_removed_at_80_or_less) {
    StubRecord& pull = stub(kMoveIntoPlayer);
    relocate_variable(kCurrentSprite, kSpriteRecordSize, "current sprite");
    struct Case {
        uint32_t scale;
        bool removed;
        uint32_t after;
    } cases[] = {{256, false, 248}, {88, false, 80}, {81, false, 73}, {80, true, 80}, {0, true, 0}};
    for (const Case& c : cases) {
        set16(kStatus, 0x8081);
        set16(kScale, c.scale);
        set8(kIgnoreContact, 0);
        call_routine(kBeingAbsorbed);
        EXPECT_EQ(field8(kIgnoreContact), 1u);
        EXPECT_EQ(field16(kStatus), c.removed ? 0u : 0x8081u) << c.scale;
        EXPECT_EQ(field16(kScale), c.after);
    }
    EXPECT_EQ(pull.calls.size(), 5u);
    EXPECT_EQ(pull.calls[0].lr, 0x08061D90u | 1);
}

// Main road: a touched idle parasite refills the player and shrinks into the player.
TEST_F(AbsorptionTest, main_road_touching_a_parasite_refills_the_player_and_it_shrinks_away) {
    StubRecord& refill = stub(kRefillRavik);
    stub(kParticleSpawn);
    stub(kSoundPlay);
    stub(kCheckRavikMorphed, true, [] { reg(0) = 0; });
    set16(kStatus, 0x8001 | kStatusTouched);
    set8(kRoomEntryByte, 0x24);
    set8(kKind, 16);
    set8(kStun, 0);
    set8(kSpeedX, 0);
    set8(kSpeedY, 0);
    set16(kTimer, 40);
    set8(kSpriteId, kFreeParasiteId);
    set16(kX, 1200);
    set16(kY, 900);
    machine.poke16(kRavikData + kRavikX, 1000);
    machine.poke16(kRavikData + kRavikY, 1000);
    call_routine(kIdle);
    ASSERT_EQ(refill.calls.size(), 1u);
    EXPECT_EQ(refill.calls[0].r[1], 2u);
    EXPECT_EQ(machine.peek8(kGraphicsRecord + 3), 48u);
    int frames = 0;
    while (field16(kStatus) != 0 && frames < 40) {
        call_routine(kBeingAbsorbed);
        ++frames;
    }
    EXPECT_EQ(frames, 23);
    EXPECT_LT(field16(kX), 1020u);
}

} // namespace
} // namespace tovaquarn::test::parasites
