// The first two phases of the hit pass: the power-bomb blast (its guard, the ordinary and parasite
// sprites with their masks, the mark test, the meeting edges) and the player's body (the contact
// kind decided once, the player's box, the hit point at the centre of the sprite's box), and the
// order of the three phases.
#include "pass_fixture.h"

namespace tovaquarn::test::hits {
namespace {

constexpr Box kSpriteBox{-16, 16, -24, 24};

class PassPhasesTest : public HitPassTest {
  protected:
    // A blast at (y 0x3000, x 0x4000): top 0x2F80, bottom 0x3080, left 0x3F00, right 0x4100.
    void blast(uint32_t state) {
        machine.poke8(kCurrentPowerBomb + kBombState, state);
        machine.poke16(kCurrentPowerBomb + kBombX, 0x4000);
        machine.poke16(kCurrentPowerBomb + kBombY, 0x3000);
        machine.poke16(kCurrentPowerBomb + kBombLeft, static_cast<uint16_t>(-0x100));
        machine.poke16(kCurrentPowerBomb + kBombRight, 0x100);
        machine.poke16(kCurrentPowerBomb + kBombTop, static_cast<uint16_t>(-0x80));
        machine.poke16(kCurrentPowerBomb + kBombBottom, 0x80);
    }
    // The player's box: y 0x5000, x 0x6000 with offsets top -0x40, bottom 0, left -0x20, right 0x20.
    void player() {
        machine.poke16(kRavikData + kRavikY, 0x5000);
        machine.poke16(kRavikData + kRavikX, 0x6000);
        machine.poke16(kRavikData + kRavikHitboxTop, static_cast<uint16_t>(-0x40));
        machine.poke16(kRavikData + kRavikHitboxBottom, 0);
        machine.poke16(kRavikData + kRavikHitboxLeft, static_cast<uint16_t>(-0x20));
        machine.poke16(kRavikData + kRavikHitboxRight, 0x20);
    }
};

TEST_F(PassPhasesTest, BlastPhaseRunsOnlyWithABlastAndThePowerBombAbility) {
    place_sprite(0, 1, 0x3000, 0x4000, kSpriteBox);
    for (const auto& [state, weapons] : {std::pair{0u, 0xFFu}, std::pair{3u, 0xDFu}, std::pair{4u, 0x20u}}) {
        clear_calls();
        blast(state);
        machine.poke8(kEquipment + kWeaponBits, weapons);
        call_routine(kCheckHittingSprite);
        const bool runs = state != 0 && (weapons & 0x20);
        const std::vector<HitCall> expected =
            runs ? std::vector<HitCall>{{kPowerBombHitSprite, {0}}} : std::vector<HitCall>{};
        EXPECT_EQ(hits(), expected) << state << " " << weapons;
    }
}

TEST_F(PassPhasesTest, BlastPhaseHitsOrdinarySpritesOnceAndCatchesOrPullsParasites) {
    blast(4);
    place_sprite(0, 1, 0x3000, 0x4000, kSpriteBox);            // hit
    place_sprite(1, 1, 0x3000, 0x4000, kSpriteBox);            // already marked: passed by
    machine.poke8(record(1) + kStunTimer, 0x80);
    place_sprite(2, 1, 0x3000, 0x4000, kSpriteBox);            // an ordinary-mask bit
    machine.poke16(record(2) + kStatus, kLiveStatus | 0x4000);
    place_sprite(3, 1, 0x3000, 0x4000, kSpriteBox);            // no health
    machine.poke16(record(3) + kHealth, 0);
    place_sprite(4, 1, 0x3000, 0x4000, kSpriteBox, 91);        // parasite in the blast: marked
    machine.poke8(record(4) + kStunTimer, 0x80);
    place_sprite(5, 1, 0x1000, 0x1000, kSpriteBox, 0xC0);      // parasite outside: pulled
    place_sprite(6, 1, 0x3000, 0x4000, kSpriteBox, 91);        // a parasite-mask bit
    machine.poke16(record(6) + kStatus, kLiveStatus | 0x2000);
    place_sprite(7, 1, 0x3000, 0x4000, kSpriteBox, 90);        // that bit does not bar ordinary sprites
    machine.poke16(record(7) + kStatus, kLiveStatus | 0x2000);
    place_sprite(8, 1, 0x3080 + 16, 0x4000, kSpriteBox);       // top edge on the blast's bottom: hit
    place_sprite(9, 1, 0x2F80 - 16, 0x4000, kSpriteBox);       // bottom edge on the blast's top: missed
    place_sprite(10, 1, 0x3000, 0x4100 + 24, kSpriteBox);      // left edge on the blast's right: hit
    place_sprite(11, 1, 0x3000, 0x3F00 - 24, kSpriteBox);      // right edge on the blast's left: missed
    place_sprite(12, 1, 0x3080 + 17, 0x4000, kSpriteBox);      // one below: missed
    call_routine(kCheckHittingSprite);
    EXPECT_EQ(hits(), (std::vector<HitCall>{{kPowerBombHitSprite, {0}},
                                            {kSetIsftForPowerBomb, {4}},
                                            {kPowerBombPullQParasite, {5}},
                                            {kPowerBombHitSprite, {7}},
                                            {kPowerBombHitSprite, {8}},
                                            {kPowerBombHitSprite, {10}}}));
    // The blast's box is the second box of each overlap test.
    ASSERT_FALSE(touching->calls.empty());
    const StubCall& first = touching->calls.front();
    EXPECT_EQ(first.stacked, (std::array<uint32_t, 4>{0x2F80, 0x3080, 0x3F00, 0x4100}));
    EXPECT_EQ(first.r[0], 0x3000u - 16);
}

TEST_F(PassPhasesTest, PhasesRunInOrderBlastContactProjectiles) {
    blast(3);
    damaging_pose = 1;
    player();
    place_sprite(2, 6, 0x3000, 0x4000, kSpriteBox);   // in the blast
    place_sprite(5, 6, 0x4FF0, 0x6000, kSpriteBox);   // touching the player
    place_projectile(0, 0x11, 16, 0x3000, 0x4000, {-2, 2, -2, 2});
    call_routine(kCheckHittingSprite);
    EXPECT_EQ(hits(), (std::vector<HitCall>{{kPowerBombHitSprite, {2}},
                                            {kContactDamageHitSprite, {5, 0x4FF0, 0x6000}},
                                            {kScBombHit, {2, 0x3000, 0x4000}}}));
    EXPECT_TRUE(vortex_check->calls.empty()) << "a damaging pose wins over the pseudo vortex";
}

TEST_F(PassPhasesTest, ContactKindChoosesTheHitRoutine) {
    place_sprite(3, 1, 0x4FF0, 0x6000, kSpriteBox);
    struct Case {
        uint32_t damaging, vortex, entry;
    };
    for (const Case& c : {Case{1, 1, kContactDamageHitSprite}, Case{0, 0x100, kPseudoVortexHitSprite},
                          Case{0, 0, 0}}) {
        clear_calls();
        player();
        damaging_pose = c.damaging;
        pseudo_vortex = c.vortex;
        call_routine(kCheckHittingSprite);
        const std::vector<HitCall> expected =
            c.entry ? std::vector<HitCall>{{c.entry, {3, 0x4FF0, 0x6000}}} : std::vector<HitCall>{};
        EXPECT_EQ(hits(), expected);
        if (c.damaging == 0) {
            ASSERT_EQ(vortex_check->calls.size(), 1u);
            EXPECT_EQ(vortex_check->calls[0].r[0], 128u);
        }
        if (c.entry == 0) {
            EXPECT_TRUE(touching->calls.empty()) << "no sprite is tested";
        }
    }
}

TEST_F(PassPhasesTest, ContactTestsEverySpriteWithTheStateAtTheStartOfThePhase) {
    pseudo_vortex = 1;
    player(); // top 0x4FC0, bottom 0x5000, left 0x5FE0, right 0x6020
    // Hit point: the centre of the sprite's box, rounded toward the top-left.
    place_sprite(0, 1, 0x5001, 0x6000, {-3, 4, -5, 0}); // centre 0x5001, 0x5FFD
    place_sprite(1, 1, 0x5000 + 16, 0x6000, kSpriteBox); // top edge on the player's bottom: touching
    place_sprite(2, 1, 0x4FC0 - 16, 0x6000, kSpriteBox); // bottom edge on the player's top: not
    place_sprite(3, 1, 0x5000, 0x6000, kSpriteBox, 91);  // parasite pose: skipped
    place_sprite(4, 1, 0x5000, 0x6000, kSpriteBox);      // a contact-mask bit
    machine.poke16(record(4) + kStatus, kLiveStatus | 0x0400);
    place_sprite(5, 1, 0x5000, 0x6000, kSpriteBox);      // no health
    machine.poke16(record(5) + kHealth, 0);
    place_sprite(6, 1, 0x4FE0, 0x6000, kSpriteBox);
    // The first hit moves the player and changes the pseudo-vortex answer: later sprites are still
    // tested against the box and kind taken at the start.
    stub_of(kPseudoVortexHitSprite).behaviour = [this] {
        machine.poke16(kRavikData + kRavikY, 0x1000);
        pseudo_vortex = 0;
        damaging_pose = 1;
    };
    call_routine(kCheckHittingSprite);
    EXPECT_EQ(hits(), (std::vector<HitCall>{{kPseudoVortexHitSprite, {0, 0x5001, 0x5FFD}},
                                            {kPseudoVortexHitSprite, {1, 0x5010, 0x6000}},
                                            {kPseudoVortexHitSprite, {6, 0x4FE0, 0x6000}}}));
}

TEST_F(PassPhasesTest, HitPointOfAWrappedBoxUsesTheSignedDifference) {
    damaging_pose = 1;
    // A player box over the whole vertical range.
    machine.poke16(kRavikData + kRavikY, 0);
    machine.poke16(kRavikData + kRavikX, 0x6000);
    machine.poke16(kRavikData + kRavikHitboxTop, 0);
    machine.poke16(kRavikData + kRavikHitboxBottom, 0xFFFF);
    machine.poke16(kRavikData + kRavikHitboxLeft, static_cast<uint16_t>(-0x20));
    machine.poke16(kRavikData + kRavikHitboxRight, 0x20);
    // Sprite at y 2 with offsets -4 and 6: top 65534, bottom 8; the difference -65526 halves to
    // -32763 and the centre is 65534 - 32763 = 32771.
    place_sprite(9, 1, 2, 0x6000, {-4, 6, -5, 0});
    call_routine(kCheckHittingSprite);
    EXPECT_EQ(hits(), (std::vector<HitCall>{{kContactDamageHitSprite, {9, 32771, 0x5FFD}}}));
}

} // namespace
} // namespace tovaquarn::test::hits
