// The projectile phase of the hit pass: draw order and slot order, hittability, the projectile's
// status bits, the touching edges and the 16-bit wrap of the boxes, the type dispatch with its
// argument groups, the parasite rule, and the sprite box taken once per served sprite.
#include "pass_fixture.h"

namespace tovaquarn::test::hits {
namespace {

constexpr Box kSpriteBox{-20, 20, -30, 30};
constexpr Box kShotBox{-4, 4, -4, 4};

using ProjectilePhaseTest = HitPassTest;

TEST_F(ProjectilePhaseTest, SpritesAreServedByDrawOrderThenSlot) {
    // One shot over three sprites: draw orders 12 (slot 2), 3 (slot 10) and 3 (slot 15).
    place_sprite(2, 12, 0x8000, 0x9000, kSpriteBox);
    place_sprite(10, 3, 0x8004, 0x9004, kSpriteBox);
    place_sprite(15, 3, 0x7FF8, 0x8FF8, kSpriteBox);
    place_projectile(5, 0x11, 3, 0x8001, 0x9002, kShotBox); // a plasma shot stays live
    call_routine(kCheckHittingSprite);
    EXPECT_EQ(hits(), (std::vector<HitCall>{{kScPlasmaBeamHit, {10, 5, 0x8001, 0x9002}},
                                            {kScPlasmaBeamHit, {15, 5, 0x8001, 0x9002}},
                                            {kScPlasmaBeamHit, {2, 5, 0x8001, 0x9002}}}));
    // A normal beam is removed by its first hit: only the lowest slot of draw order 3 is hit.
    clear_calls();
    removes(kScNormalBeamHit);
    place_projectile(5, 0x11, 0, 0x8001, 0x9002, kShotBox);
    call_routine(kCheckHittingSprite);
    EXPECT_EQ(hits(), (std::vector<HitCall>{{kScNormalBeamHit, {10, 5, 0x8001, 0x9002}}}));
    EXPECT_EQ(machine.peek8(projectile(5)), 0u);
}

TEST_F(ProjectilePhaseTest, OnlyHittableSpritesAndCollidingProjectilesTakePart) {
    place_sprite(0, 0, 0x8000, 0x9000, kSpriteBox);  // draw order 0
    place_sprite(1, 17, 0x8000, 0x9000, kSpriteBox); // above 16
    place_sprite(2, 5, 0x8000, 0x9000, kSpriteBox);
    machine.poke16(record(2) + kHealth, 0);          // no health
    place_sprite(3, 5, 0x8000, 0x9000, kSpriteBox);
    machine.poke16(record(3) + kStatus, kLiveStatus | 0x0010); // a mask bit
    place_sprite(4, 5, 0x8000, 0x9000, kSpriteBox);
    machine.poke16(record(4) + kStatus, 0x2800);     // no exists bit
    place_sprite(5, 16, 0x8000, 0x9000, kSpriteBox); // the one hittable sprite
    place_projectile(0, 0x01 | 0x40, 4, 0x8000, 0x9000, kShotBox); // no collides bit
    place_projectile(1, 0x10 | 0x80, 4, 0x8000, 0x9000, kShotBox); // no exists bit
    place_projectile(15, 0xFF, 4, 0x8000, 0x9000, kShotBox);
    call_routine(kCheckHittingSprite);
    EXPECT_EQ(hits(), (std::vector<HitCall>{{kScWaveBeamHit, {5, 15, 0x8000, 0x9000}}}));
    // The hit-order list holds each slot's draw order when hittable, else 0.
    const uint32_t list = variable_copy(kHitOrderList);
    ASSERT_NE(list, 0u);
    const uint8_t expected[6] = {0, 17, 0, 0, 0, 16};
    for (uint32_t slot = 0; slot < 6; ++slot) EXPECT_EQ(machine.peek8(kHitOrderList + slot), expected[slot]) << slot;
    EXPECT_EQ(machine.peek8(kHitOrderList + 23), 0u);
}

TEST_F(ProjectilePhaseTest, TouchingEdgesAndWrappedBoxesFollowTheUnsignedComparisons) {
    // Sprite box: top 100, bottom 140, left 200, right 260.
    struct Case {
        int top, bottom, left, right;
        bool hit;
    };
    const Case cases[] = {
        {90, 100, 210, 220, true},  {140, 150, 210, 220, false}, {110, 120, 190, 200, true},
        {110, 120, 260, 270, false}, {99, 99, 210, 220, false},   {110, 120, 261, 262, false},
    };
    for (const Case& c : cases) {
        clear_calls();
        place_sprite(7, 8, 120, 230, {-20, 20, -30, 30});
        place_projectile(9, 0x11, 16, 0, 0, {c.top, c.bottom, c.left, c.right});
        call_routine(kCheckHittingSprite);
        EXPECT_EQ(hits().size(), c.hit ? 1u : 0u) << c.top << " " << c.left;
    }
    // Sprite at y 4 with offsets -16 and 16: top 65524, bottom 20; a shot box 0..20 misses it.
    clear_calls();
    place_sprite(7, 8, 4, 230, {-16, 16, -30, 30});
    place_projectile(9, 0x11, 16, 0, 0, {0, 20, 210, 220});
    call_routine(kCheckHittingSprite);
    EXPECT_TRUE(hits().empty());
    ASSERT_FALSE(touching->calls.empty());
    EXPECT_EQ(touching->calls.back().r[0], 65524u);
    EXPECT_EQ(touching->calls.back().r[1], 20u);
}

TEST_F(ProjectilePhaseTest, TypesReachTheirHitRoutinesWithTheirArguments) {
    struct Case {
        uint32_t type, entry, parasite_entry;
    };
    const Case cases[] = {
        {0, kScNormalBeamHit, kScBeamOrBombStun},        {1, kScChargeBeamHit, kScChargeBeamStun},
        {2, kScWideBeamHit, kScBeamOrBombStun},          {3, kScPlasmaBeamHit, kScBeamOrBombStun},
        {4, kScWaveBeamHit, kScBeamOrBombStun},          {5, kScChargedNormalBeamHit, kScBeamOrBombStun},
        {6, kScChargedChargeBeamHit, kScChargeBeamStun}, {7, kScChargedWideBeamHit, kScBeamOrBombStun},
        {8, kScChargedPlasmaBeamHit, kScBeamOrBombStun}, {9, kScChargedWaveBeamHit, kScBeamOrBombStun},
        {10, kScNormalMissileHit, kScMissileStun},       {11, kScSuperMissileHit, kScMissileStun},
        {12, kScIceMissileHit, kScMissileStun},          {13, kScDiffusionMissileHit, kScMissileStun},
        {14, kScDiffusionMissileHit, kScMissileStun},    {15, kScFlareHit, 0},
        {16, kScBombHit, kScBeamOrBombStun},             {17, 0, 0},
        {18, kScDiffusionFlakeHit, kScMissileStun},      {19, 0, 0},
        {0xFF, 0, 0},
    };
    for (const Case& c : cases) {
        for (uint32_t pose : {90u, 91u, 0xFFu}) {
            clear_calls();
            place_sprite(20, 1, 0x8123, 0x9456, kSpriteBox, pose);
            machine.poke8(record(20) + kStunTimer, 0x85);
            place_projectile(14, 0x13, c.type, 0x8120, 0x9450, kShotBox);
            call_routine(kCheckHittingSprite);
            std::vector<HitCall> expected;
            uint32_t stun = 0x85;
            if (pose <= 90 && c.entry == kScFlareHit)
                expected = {{c.entry, {20, 0x8120, 0x9450, 0x8123, 0x9456}}};
            else if (pose <= 90 && c.entry == kScBombHit)
                expected = {{c.entry, {20, 0x8120, 0x9450}}};
            else if (pose <= 90 && c.entry != 0)
                expected = {{c.entry, {20, 14, 0x8120, 0x9450}}};
            else if (pose > 90 && c.parasite_entry != 0)
                expected = {{c.parasite_entry, {20, 14, 0x8120, 0x9450}}};
            else if (pose > 90 && c.entry == kScFlareHit)
                stun = 120;
            EXPECT_EQ(hits(), expected) << c.type << " pose " << pose;
            EXPECT_EQ(machine.peek8(record(20) + kStunTimer), stun) << c.type << " pose " << pose;
        }
    }
}

TEST_F(ProjectilePhaseTest, RicochetWithoutTheCollidesBitEndsTheMissilesPartInThePass) {
    place_sprite(0, 1, 0x8000, 0x9000, kSpriteBox);
    place_sprite(1, 2, 0x8000, 0x9000, kSpriteBox);
    stub_of(kScIceMissileHit).behaviour = [this] {
        const uint32_t p = projectile(g_cpu.R[1] & 0xFF);
        machine.poke8(p, machine.peek8(p) & ~0x10);
    };
    place_projectile(7, 0x5B, 12, 0x8000, 0x9000, kShotBox);
    place_projectile(8, 0x11, 18, 0x8000, 0x9000, kShotBox); // a flake goes on through both
    call_routine(kCheckHittingSprite);
    EXPECT_EQ(hits(), (std::vector<HitCall>{{kScIceMissileHit, {0, 7, 0x8000, 0x9000}},
                                            {kScDiffusionFlakeHit, {0, 8, 0x8000, 0x9000}},
                                            {kScDiffusionFlakeHit, {1, 8, 0x8000, 0x9000}}}));
    EXPECT_EQ(machine.peek8(projectile(7)), 0x4Bu);
}

TEST_F(ProjectilePhaseTest, ParasiteHoldLetsTheMissileFlyOnToLaterSprites) {
    place_sprite(0, 9, 0x8000, 0x9000, kSpriteBox, 91);
    place_sprite(1, 2, 0x8000, 0x9000, kSpriteBox, 91);
    place_sprite(2, 10, 0x8000, 0x9000, kSpriteBox, 90);
    removes(kScNormalMissileHit);
    place_projectile(3, 0x11, 10, 0x8000, 0x9000, kShotBox);
    call_routine(kCheckHittingSprite);
    EXPECT_EQ(hits(), (std::vector<HitCall>{{kScMissileStun, {1, 3, 0x8000, 0x9000}},
                                            {kScMissileStun, {0, 3, 0x8000, 0x9000}},
                                            {kScNormalMissileHit, {2, 3, 0x8000, 0x9000}}}));
}

TEST_F(ProjectilePhaseTest, ServedSpriteKeepsItsBoxAndStaysOnTheListWhenAHitChangesIt) {
    // The first shot's hit moves the sprite away, kills it and changes its draw order; the later
    // shots are still tested against the box and position taken when it was served.
    place_sprite(6, 4, 0x8000, 0x9000, kSpriteBox);
    stub_of(kScWideBeamHit).behaviour = [this] {
                machine.poke16(record(6) + kY, 0x1000);
                machine.poke16(record(6) + kHealth, 0);
                machine.poke8(record(6) + kDrawOrder, 5);
                machine.poke16(record(6) + kStatus, 0);
    };
    place_projectile(0, 0x11, 2, 0x8000, 0x9000, kShotBox);
    place_projectile(1, 0x11, 15, 0x8010, 0x9010, kShotBox);
    call_routine(kCheckHittingSprite);
    EXPECT_EQ(hits(), (std::vector<HitCall>{{kScWideBeamHit, {6, 0, 0x8000, 0x9000}},
                                            {kScFlareHit, {6, 0x8010, 0x9010, 0x8000, 0x9000}}}));
}

} // namespace
} // namespace tovaquarn::test::hits
