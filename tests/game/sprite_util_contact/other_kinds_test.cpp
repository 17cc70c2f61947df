// The one-hit shots and blasts, the platform, the constant drain, the touch mark, the grab, the
// hurting barriers and the catch, drain and trigger kinds.
#include <gtest/gtest.h>

#include "pass_fixture.h"

namespace tovaquarn::test::contact {
namespace {

class KindsTest : public PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        damage = &stub(kTakeDamageFromSprite, true,
                       [this] { machine.poke16(kEquipment + kEnergy, energy_after_damage); });
        ice = &stub(kTakeDamageFromIceBeam);
        knockback = &stub(kTakeKnockback);
        debris = &stub(kScSpriteDebrisInit);
        sound = &stub(kScSoundPlayOrResume);
        clip = &stub(kScClipdataProcess, true, [this] {
            g_cpu.R[0] = clip_results.empty() ? 0 : clip_results[clip_index++ % clip_results.size()];
        });
        morphed = &stub(kScCheckRavikMorphed, true, [this] { g_cpu.R[0] = morphed_result; });
        sweep_keeps(energy_after_damage);
        sweep_keeps(clip_index);
        sweep_keeps(morphed_result);
    }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> ids;
        for (const StubCall& c : sound->calls)
            ids.push_back(c.r[0]);
        return ids;
    }
    StubRecord *damage = nullptr, *ice = nullptr, *knockback = nullptr, *debris = nullptr, *sound = nullptr;
    StubRecord *clip = nullptr, *morphed = nullptr;
    uint32_t energy_after_damage = 0x8100, morphed_result = 0;
    std::vector<uint32_t> clip_results;
    uint32_t clip_index = 0;
    uint32_t room = 0;
};

TEST_F(KindsTest, ShotsAreSpentWhetherOrNotTheyHurt) {
    struct Case {
        uint32_t kind, suit, hurt_timer;
        bool ice_damage, common_damage;
    };
    const Case cases[] = {{7, 0x20, 0, true, false}, {7, 0x10, 0, false, true},  {8, 0, 0, false, true},
                          {9, 0, 0, false, true},    {7, 0x10, 3, false, false}, {8, 0, 3, false, false},
                          {9, 0, 3, false, false}};
    for (const Case& c : cases) {
        damage->calls.clear();
        ice->calls.clear();
        debris->calls.clear();
        machine.poke8(kEquipment + kSuitBits, c.suit);
        machine.poke8(kRavikData + kRavikHurtTimer, c.hurt_timer);
        machine.poke16(kRavikData + kRavikDirection, 0x8020);
        place(4, kOverlap, c.kind);
        const uint32_t seeded_pose = machine.peek8(slot_record(4) + kPose);
        run_pass();
        EXPECT_EQ(ice->calls.size(), c.ice_damage ? 1u : 0u) << c.kind;
        EXPECT_EQ(damage->calls.size(), c.common_damage ? 1u : 0u) << c.kind;
        const bool dealt = c.ice_damage || c.common_damage;
        EXPECT_EQ(debris->calls.size(), c.kind == 7 && dealt ? 2u : 0u);
        if (c.kind == 7 && dealt) {
            const uint32_t y = machine.peek16(slot_record(4) + kY), x = machine.peek16(slot_record(4) + kX);
            EXPECT_EQ(debris->calls[0].r, (std::array<uint32_t, 4>{2, 3, y - 8, x - 8}));
            EXPECT_EQ(debris->calls[1].r, (std::array<uint32_t, 4>{2, 4, y + 8, x + 8}));
        }
        const bool turns = dealt && c.kind != 7;
        EXPECT_EQ(machine.peek16(kRavikData + kRavikDirection), turns ? 0x10u : 0x8020u) << c.kind;
        EXPECT_EQ(machine.peek8(slot_record(4) + kContactKind), 0u);
        EXPECT_EQ(machine.peek8(slot_record(4) + kPose), c.kind == 9 ? seeded_pose : 55u);
        EXPECT_EQ(countdown(4), c.kind == 9 ? 14u : 0u);
    }
}

TEST_F(KindsTest, PlatformCarriesAPlayerFromAboveAndLetsTheScanGoOn) {
    // Sprite middle y 0x0420: above the player's bottom 0x0400 by more than 4.
    const Box box{0x03FC, 0x0444, 0x07E0, 0x0820};
    for (uint32_t velocity : {24u, 25u, 0xFF00u}) {
        place(3, box, 10);
        place(8, kOverlap, 12);
        machine.poke16(kRavikData + kRavikY, kPlayerY);
        machine.poke16(kRavikData + kRavikYVelocity, velocity);
        run_pass();
        const bool lands = velocity != 25;
        EXPECT_EQ(machine.peek16(kRavikData + kRavikY), lands ? 0x03FDu : kPlayerY) << velocity;
        EXPECT_EQ(status(3) & 0x1000, lands ? 0x1000u : 0u);
        if (lands) {
            EXPECT_EQ(machine.peek8(slot_record(3) + kStandingOn), 2u);
        }
        EXPECT_EQ(status(8) & 0x0800, 0x0800u); // the scan went on
    }
}

TEST_F(KindsTest, ConstantDamageMarksDrainsAndPlaysItsSounds) {
    cart.word(0x08010ADC, kEquipment, "drain energy");
    struct Case {
        uint32_t hurt_timer, id, left;
        bool damaged;
        std::vector<uint32_t> sounds;
        uint32_t timer;
    };
    const Case cases[] = {{7, 0x21, 0x8010, true, {136, 137}, 8},
                          {0, 35, 0x8014, true, {138}, 8},
                          {0, 197, 0x8017, true, {136, 138}, 8},
                          {0, 0x21, 0, true, {}, 0},
                          {8, 0x21, 0x8010, false, {}, 8}};
    for (const Case& c : cases) {
        damage->calls.clear();
        sound->calls.clear();
        energy_after_damage = c.left;
        machine.poke8(kRavikData + kRavikHurtTimer, c.hurt_timer);
        place(5, kOverlap, 11);
        machine.poke8(slot_record(5) + kSpriteId, c.id);
        run_pass();
        EXPECT_EQ(status(5) & 0x0800, 0x0800u);
        ASSERT_EQ(damage->calls.size(), c.damaged ? 1u : 0u);
        if (c.damaged) {
            EXPECT_EQ(damage->calls[0].r[0], 0u);
        }
        EXPECT_EQ(sounds(), c.sounds) << c.id;
        EXPECT_EQ(machine.peek8(kRavikData + kRavikHurtTimer), c.timer);
        EXPECT_EQ(countdown(5), 14u);
    }
}

TEST_F(KindsTest, TouchKindsMarkAndStopWithoutACountdown) {
    for (uint32_t kind : {12u, 15u, 16u, 17u, 18u, 19u}) {
        place(5, kOverlap, kind);
        place(6, kOverlap, kind);
        run_pass();
        EXPECT_EQ(status(5) & 0x0800, 0x0800u);
        EXPECT_EQ(status(6) & 0x0800, 0u);
        EXPECT_EQ(countdown(5), 0u);
    }
}

TEST_F(KindsTest, GrabSendsThePlayerToPoseSixtyAndBecomesAHurtingKind) {
    pose_table(0x08010E40, 7);
    const uint32_t ravik =
        relocate(0x08010E44, 0x03001244 + 0x400, 4, "grab ravik"); // the mode byte's record
    machine.poke8(ravik + kRavikMode, 3);
    machine.poke8(kRavikData + kRavikHurtTimer, 9);
    damaging_result = 1;
    place(5, kOverlap, 20);
    run_pass();
    EXPECT_EQ(requests, (std::vector<PoseRequest>{{60, 3}}));
    EXPECT_EQ(machine.peek8(slot_record(5) + kContactKind), 2u);
    EXPECT_EQ(countdown(5), 14u);
}

TEST_F(KindsTest, BarriersPushOutAndHurtOrKnockBack) {
    // Sprite box left 0x07F8, right 0x0808; player hitbox left -0x10, right +0x10.
    struct Case {
        uint32_t kind, reference, hurt_timer;
        std::vector<uint32_t> clips;
        uint32_t x;
        bool hurt, knocked;
    };
    const Case cases[] = {
        {13, 0x0700, 0, {0}, 0x07E8, true, false},              // on the left: pushed left and hurt
        {13, 0x0900, 0, {0}, 0x0818, true, false},              // on the right
        {14, 0x0700, 0, {0x01000001}, kPlayerX, true, false},   // a wall: not moved, still hurt
        {13, 0x0700, 5, {0, 0}, 0x07E8, false, true},           // hurt timer runs: knockback
        {13, 0x0700, 5, {0, 0x01000001}, 0x07E8, false, false}, // head blocked: no knockback
        {14, 0x0700, 5, {0}, 0x07E8, false, false},
    };
    for (const Case& c : cases) {
        damage->calls.clear();
        knockback->calls.clear();
        clip->calls.clear();
        clip_results = c.clips;
        clip_index = 0;
        machine.poke16(kRavikData + kRavikX, kPlayerX);
        machine.poke16(reference_x, c.reference);
        machine.poke8(kRavikData + kRavikHurtTimer, c.hurt_timer);
        place(5, kOverlap, c.kind);
        run_pass();
        EXPECT_EQ(machine.peek16(kRavikData + kRavikX), c.x) << c.kind << " " << c.reference;
        EXPECT_EQ(damage->calls.size(), c.hurt ? 1u : 0u);
        EXPECT_EQ(knockback->calls.size(), c.knocked ? 1u : 0u);
        ASSERT_GE(clip->calls.size(), 1u);
        const bool left = c.reference < 0x0800;
        EXPECT_EQ(clip->calls[0].r[0], kPlayerY);
        EXPECT_EQ(clip->calls[0].r[1], left ? 0x07F8u - 0x10 - 0x10 : 0x0808u + 0x10 + 0x10);
        if (clip->calls.size() > 1) {
            EXPECT_EQ(clip->calls[1].r[0], kPlayerY - 0x40 + 1);
            EXPECT_EQ(clip->calls[1].r[1], kPlayerX);
        }
        EXPECT_EQ(countdown(5), 0u);
    }
    // A damaging pose: neither pushed nor hurt.
    damaging_result = 1;
    damage->calls.clear();
    place(5, kOverlap, 13);
    run_pass();
    EXPECT_TRUE(damage->calls.empty());
}

TEST_F(KindsTest, CatchFromBelowOnTheFacedSide) {
    StubRecord& room_a = stub(kScCollisionProbePairIsFreeA, true, [this] { g_cpu.R[0] = room; });
    StubRecord& room_b = stub(kScCollisionProbePairIsFreeB, true, [this] { g_cpu.R[0] = room; });
    sweep_keeps(room);
    // Sprite middle y 0x0380 + 4 < the player's top 0x03C0: the player is below.
    const Box below{0x0360, 0x03C0, 0x07F8, 0x0808};
    struct Case {
        uint32_t xflip, reference, room;
        bool probe_a, probe_b, caught;
    };
    const Case cases[] = {{0, 0x0700, 1, true, false, true},
                          {0x40, 0x0900, 1, false, true, true},
                          {0, 0x0700, 0, true, false, false},
                          {0x40, 0x0700, 1, false, false, false},
                          {0, 0x0900, 1, false, false, false}};
    for (const Case& c : cases) {
        room_a.calls.clear();
        room_b.calls.clear();
        damage->calls.clear();
        room = c.room;
        machine.poke16(reference_x, c.reference);
        place(5, below, 26);
        machine.poke16(slot_record(5) + kStatus, 0x0003 | c.xflip);
        run_pass();
        EXPECT_EQ(room_a.calls.size(), c.probe_a ? 1u : 0u);
        EXPECT_EQ(room_b.calls.size(), c.probe_b ? 1u : 0u);
        if (c.probe_a || c.probe_b) {
            const StubCall& call = c.probe_a ? room_a.calls[0] : room_b.calls[0];
            EXPECT_EQ(call.r[0], machine.peek16(slot_record(5) + kY));
            EXPECT_EQ(call.r[1], machine.peek16(slot_record(5) + kX));
        }
        EXPECT_EQ(machine.peek8(slot_record(5) + kContactKind), c.caught ? 27u : 26u);
        EXPECT_EQ(status(5) & 0x0800, c.caught ? 0x0800u : 0u);
        EXPECT_EQ(damage->calls.size(), c.caught ? 0u : 1u);
        EXPECT_EQ(countdown(5), c.caught ? 0u : 14u);
    }
}

TEST_F(KindsTest, CaughtDrainAndTrigger) {
    pose_table(0x08010F98, 8);
    pose_table(0x08010FDC, 9);
    struct Case {
        uint32_t hurt_timer, left, pose;
        uint32_t morphed;
        std::vector<uint32_t> sounds;
        uint32_t timer;
        bool pose4;
    };
    const Case cases[] = {{0, 16, 1, 0, {136, 137}, 30, false},
                          {0, 23, 1, 1, {136, 137}, 30, true},
                          {0, 20, 29, 0, {137}, 30, true},
                          {0, 0, 1, 0, {}, 0, false},
                          {4, 0x8000, 1, 1, {}, 4, true}};
    for (const Case& c : cases) {
        requests.clear();
        sound->calls.clear();
        damage->calls.clear();
        energy_after_damage = c.left;
        morphed_result = c.morphed;
        machine.poke8(kRavikData + kRavikHurtTimer, c.hurt_timer);
        machine.poke8(kRavikData + kRavikPose, c.pose);
        place(5, kOverlap, 27);
        run_pass();
        EXPECT_EQ(status(5) & 0x0800, 0x0800u);
        EXPECT_EQ(damage->calls.size(), c.hurt_timer == 0 ? 1u : 0u);
        EXPECT_EQ(sounds(), c.sounds) << c.left;
        EXPECT_EQ(machine.peek8(kRavikData + kRavikHurtTimer), c.timer);
        EXPECT_EQ(requests, requested(c.pose4, 4, kMode));
        EXPECT_EQ(countdown(5), 0u);
    }
    // Trigger: only from below.
    requests.clear();
    place(5, kOverlap, 28);
    run_pass();
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(countdown(5), 0u);
    place(5, {0x0360, 0x03C0, 0x07F8, 0x0808}, 28);
    run_pass();
    EXPECT_EQ(requests, (std::vector<PoseRequest>{{64, kMode}}));
    EXPECT_EQ(machine.peek8(slot_record(5) + kPose), 39u);
    EXPECT_EQ(countdown(5), 14u);
}

} // namespace
} // namespace tovaquarn::test::contact
