// Solid sprites: landing on top, bumping from below, the span in between and the sideways push, each
// refused where the block map gives no room, and the pass-through exemption.
#include <gtest/gtest.h>

#include "pass_fixture.h"

namespace tovaquarn::test::contact {
namespace {

class SolidTest : public PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        clip = &stub(kScClipdataProcess, true,
                     [this] { g_cpu.R[0] = clip_index < clips.size() ? clips[clip_index++] : 0; });
        pass_through =
            &stub(kScCheckRavikPassThroughSprite, true, [this] { g_cpu.R[0] = pass_through_result; });
        morphed = &stub(kScCheckRavikMorphed, true, [this] { g_cpu.R[0] = morphed_result; });
        sweep_keeps(clip_index);
        machine.poke16(kRavikData + kRavikXVelocity, 0x0123);
        machine.poke16(kRavikData + kRavikYVelocity, 0x0045);
    }
    void run(Box box, std::vector<uint32_t> blocks) {
        clips = std::move(blocks);
        clip_index = 0;
        clip->calls.clear();
        machine.poke16(kRavikData + kRavikY, kPlayerY);
        machine.poke16(kRavikData + kRavikX, kPlayerX);
        place(4, box, 1);
        run_pass();
    }
    StubRecord *clip = nullptr, *pass_through = nullptr, *morphed = nullptr;
    std::vector<uint32_t> clips;
    uint32_t clip_index = 0, pass_through_result = 0, morphed_result = 0;
};

constexpr uint32_t kWall = 0x01000001;

TEST_F(SolidTest, LandingWithinTwentyFourUnitsOfTheTop) {
    run({kPlayerY - 23, 0x0440, 0x07E0, 0x0820}, {0});
    EXPECT_EQ(machine.peek16(kRavikData + kRavikY), kPlayerY - 22);
    EXPECT_EQ(status(4) & 0x1000, 0x1000u);
    EXPECT_EQ(machine.peek8(slot_record(4) + kStandingOn), 2u);
    ASSERT_EQ(clip->calls.size(), 1u);
    EXPECT_EQ(clip->calls[0].r[0], kPlayerY - 22 - 0x40); // the head after landing
    EXPECT_EQ(machine.peek16(kRavikData + kRavikYVelocity), 0x45u);
    // At 24 units below the top it is not landed; inside the span nothing happens.
    run({kPlayerY - 24, 0x0440, 0x07E0, 0x0820}, {0});
    EXPECT_EQ(machine.peek16(kRavikData + kRavikY), kPlayerY);
    EXPECT_EQ(machine.peek16(kRavikData + kRavikX), kPlayerX);
    // A ceiling refuses the landing and nothing else is tried.
    run({kPlayerY - 23, 0x0440, 0x07E0, 0x0820}, {kWall});
    EXPECT_EQ(machine.peek16(kRavikData + kRavikY), kPlayerY);
    EXPECT_EQ(clip->calls.size(), 1u);
}

// The hitbox offsets are taken when the response starts: a pose change while the pass-through check
// waits (its stand-in narrows the box) moves neither the plain run's probe nor a resumed one's.
TEST_F(SolidTest, HitboxChangedDuringTheChecksKeepsTheOffsetsOfTheStart) {
    pass_through->behaviour = [this] {
        g_cpu.R[0] = 0;
        machine.poke16(kRavikData + kRavikHitboxTop, 0xFFD0);
    };
    run({kPlayerY - 23, 0x0440, 0x07E0, 0x0820}, {0});
    ASSERT_EQ(clip->calls.size(), 1u);
    EXPECT_EQ(clip->calls[0].r[0], kPlayerY - 22 - 0x40);
    EXPECT_EQ(machine.peek16(kRavikData + kRavikY), kPlayerY - 22);
}

TEST_F(SolidTest, BumpingFromBelow) {
    // The player's top 0x03C0 + 16 > sprite bottom 0x03C8.
    for (uint32_t velocity : {0x0045u, 0xFFF0u}) {
        machine.poke16(kRavikData + kRavikYVelocity, velocity);
        run({0x0300, 0x03C8, 0x07E0, 0x0820}, {0});
        EXPECT_EQ(machine.peek16(kRavikData + kRavikY), 0x03C8u + 0x40);
        EXPECT_EQ(machine.peek16(kRavikData + kRavikYVelocity), velocity == 0x45 ? 0u : velocity);
    }
    machine.poke16(kEquipment + kEnergy, 0);
    machine.poke16(kRavikData + kRavikYVelocity, 0x45);
    run({0x0300, 0x03C8, 0x07E0, 0x0820}, {0});
    EXPECT_EQ(machine.peek16(kRavikData + kRavikYVelocity), 0x45u);
}

TEST_F(SolidTest, SidewaysPushWhereTheBlocksAreFree) {
    // Sprite box spans y 0x0300..0x0500 (no landing, no bump); x 0x0804..0x0840: the player's x is
    // outside it, on the left by the reference x.
    const Box right_of_player{0x0300, 0x0500, 0x0804, 0x0840};
    struct Case {
        std::vector<uint32_t> blocks;
        uint32_t morphed, direction, energy, x, velocity;
    };
    const Case cases[] = {
        {{0, 0}, 0, 0x10, 0x8000, 0x0804 - 0x10, 0},      // moved, facing the sprite: stopped
        {{0, 0}, 0, 0x20, 0x8000, 0x0804 - 0x10, 0x0123}, // not facing: keeps its speed
        {{0, 0}, 0, 0x10, 0, 0x0804 - 0x10, 0x0123},      // no energy: keeps its speed
        {{kWall}, 0, 0x10, 0x8000, kPlayerX, 0x0123},     // a wall at the feet
        {{0, kWall}, 0, 0x10, 0x8000, kPlayerX, 0x0123},  // a low opening, standing
        {{0, kWall}, 1, 0x10, 0x8000, 0x0804 - 0x10, 0},  // a low opening, morphed
    };
    machine.poke16(reference_x, 0x0700);
    for (const Case& c : cases) {
        morphed_result = c.morphed;
        machine.poke16(kRavikData + kRavikDirection, c.direction);
        machine.poke16(kEquipment + kEnergy, c.energy);
        machine.poke16(kRavikData + kRavikXVelocity, 0x0123);
        run(right_of_player, c.blocks);
        EXPECT_EQ(machine.peek16(kRavikData + kRavikX), c.x);
        EXPECT_EQ(machine.peek16(kRavikData + kRavikXVelocity), c.velocity);
        EXPECT_EQ(clip->calls[0].r[0], kPlayerY);
        EXPECT_EQ(clip->calls[0].r[1], 0x0804u - 0x10 - 0x10);
        if (clip->calls.size() > 1) {
            EXPECT_EQ(clip->calls[1].r[0], kPlayerY - 64);
        }
    }
}

TEST_F(SolidTest, TwoSolidSpritesAreEachTestedAgainstTheBoxOfTheStart) {
    clips = {0, 0};
    clip_index = 0;
    place(3, {kPlayerY - 20, 0x0440, 0x07E0, 0x0820}, 1);
    place(6, {kPlayerY - 10, 0x0440, 0x07E0, 0x0820}, 1);
    run_pass();
    // Both land: the second against the player's y read at the start of the pass, not the first's.
    EXPECT_EQ(machine.peek16(kRavikData + kRavikY), kPlayerY - 9);
    EXPECT_EQ(status(3) & 0x1000, 0x1000u);
    EXPECT_EQ(status(6) & 0x1000, 0x1000u);
    ASSERT_EQ(clip->calls.size(), 2u);
    EXPECT_EQ(clip->calls[1].r[0], kPlayerY - 9 - 0x40);
    EXPECT_EQ(machine.peek8(kIgnoreRavikAndSpriteCollision), 0u);
}

TEST_F(SolidTest, PassThroughAndTheScanGoesOn) {
    pass_through_result = 1;
    place(9, kOverlap, 12);
    run({kPlayerY - 23, 0x0440, 0x07E0, 0x0820}, {0});
    EXPECT_EQ(machine.peek16(kRavikData + kRavikY), kPlayerY);
    EXPECT_TRUE(clip->calls.empty());
    EXPECT_EQ(pass_through->calls[0].r[0], 4u);
    EXPECT_EQ(status(9) & 0x0800, 0x0800u);
    EXPECT_EQ(countdown(4), 0u);
}

} // namespace
} // namespace tovaquarn::test::contact
