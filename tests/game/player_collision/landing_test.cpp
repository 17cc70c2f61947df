// The landing check on a block map: walls while falling sideways, slopes and block tops under either
// foot or the centre, judged by the previous y; drop-through platforms only from above.
#include "game/player_collision/terrain_fixture.h"

namespace tovaquarn::test {
namespace {

class LandingTest : public TerrainTest {
  protected:
    LandingTest() {
        scope = WordScope{kRavikCheckLandingCollision, kRavikCheckCollisionAtPosition, kRavikProbeEdgePoints};
    }

    struct Outcome {
        uint32_t result;
        uint16_t x, y, slope;
        int16_t vx;
        uint8_t walls;
    };
    Outcome land(uint16_t x, uint16_t y, uint16_t previous, int direction, uint8_t row = 0) {
        place(x, y);
        machine.poke16(kPreviousY, previous);
        moving(direction);
        if (direction == 0) machine.poke16(kCollision + kColHorizontal, 0);
        rows(row, 0, 0);
        machine.poke16(kRavik + kVelocityX, 0x8123);
        machine.poke16(kRavik + kSlope, 0xC5C5);
        machine.poke8(kCollision + kColWalls, 0xC5);
        const CallResult r = call_routine(kRavikCheckLandingCollision);
        EXPECT_TRUE(r.returned);
        return {r.r(0),
                machine.peek16(kRavik + kX),
                machine.peek16(kRavik + kY),
                machine.peek16(kRavik + kSlope),
                static_cast<int16_t>(machine.peek16(kRavik + kVelocityX)),
                machine.peek8(kCollision + kColWalls)};
    }
};

TEST_F(LandingTest, FallingOntoABlockOrAPlatformLandsOnItsTop) {
    for (uint32_t type : {1u, 12u}) {
        room.set(10, 10, type);
        const Outcome o = land(10 * 64 + 32, 645, 630, 0);
        EXPECT_EQ(o.result, 253u) << type;
        EXPECT_EQ(o.y, (630 & kMaskDefault) + 63) << type;
        EXPECT_EQ(o.slope, 0) << type;
        EXPECT_EQ(o.x, 10 * 64 + 32);
        EXPECT_EQ(o.vx, static_cast<int16_t>(0x8123)); // no wall step without sideways movement
        EXPECT_EQ(o.walls, 0xC5);
    }
}

TEST_F(LandingTest, FallingOntoASlope) {
    room.set(10, 10, 3);
    Outcome o = land(10 * 64 + 32, 660, 630, 0);
    EXPECT_EQ(o.result, 253u);
    EXPECT_EQ(o.slope, 0x11);
    EXPECT_EQ(o.y, (640 & kMask3) + 63 - 55); // the surface under the leading (right) foot
    // The trailing foot inside a plain block: the block's top wins.
    room.set(11, 10, 3);
    room.set(10, 10, 1);
    o = land(11 * 64 + 10, 680, 630, 0);
    EXPECT_EQ(o.result, 253u);
    EXPECT_EQ(o.slope, 0);
    EXPECT_EQ(o.y, ((11 * 64 + 10 - 24 + 0) & 0 ? 0 : (670 & kMaskDefault) - 1));
}

TEST_F(LandingTest, AWallStopsASidewaysFall) {
    room.set(12, 7, 1);
    room.set(12, 9, 1);
    const Outcome o = land(750, 9 * 64 + 40, 9 * 64 + 30, 1);
    EXPECT_EQ(o.walls, 5);
    EXPECT_EQ(o.x, 768 - 24);
    EXPECT_EQ(o.vx, 0);
    EXPECT_EQ(o.result, 255u);
}

TEST_F(LandingTest, MetFromTheSideInSidewaysOnlyMovement) {
    room.set(10, 10, 1);
    // Nothing under the centre after the push: no landing, no x velocity.
    Outcome o = land(621, 650, 650, 1);
    EXPECT_EQ(o.x, 640 - 23 - 1);
    EXPECT_EQ(o.vx, 0);
    EXPECT_EQ(o.result, 255u);
    EXPECT_EQ(o.slope, 0);
    // A plain block under the centre: landed one unit above it.
    room.set(9, 10, 1);
    o = land(621, 650, 650, 1);
    EXPECT_EQ(o.result, 253u);
    EXPECT_EQ(o.y, 639);
    EXPECT_EQ(o.x, 616);
    // A platform met from the side is ignored: the trailing foot decides (here over air): no landing.
    room.set(9, 10, 0);
    room.set(10, 10, 12);
    o = land(621, 650, 650, 1);
    EXPECT_EQ(o.result, 255u);
    EXPECT_EQ(o.x, 621);
}

TEST_F(LandingTest, TheTrailingFootAndTheCentreDecide) {
    // Nothing at the leading foot (x + 23 in column 11), the trailing foot (x - 24) in a block whose top
    // lies at or above the previous y: no landing, nothing written.
    room.set(10, 10, 1);
    Outcome o = land(700, 650, 645, 0);
    EXPECT_EQ(o.result, 255u);
    EXPECT_EQ(o.slope, 0xC5C5);
    EXPECT_EQ(o.y, 650);
    // The same block reached from above.
    o = land(700, 650, 630, 0);
    EXPECT_EQ(o.result, 253u);
    EXPECT_EQ(o.y, (630 & kMaskDefault) + 63);
    EXPECT_EQ(o.slope, 0);
    // A slope under the trailing foot: its surface.
    room.set(10, 10, 2);
    o = land(700, 690, 630, 0);
    EXPECT_EQ(o.result, 253u);
    EXPECT_EQ(o.slope, 0x21);
    EXPECT_EQ(o.y, (640 & kMask2) | (676 - 640));
}

TEST_F(LandingTest, WideHitboxCentreLanding) {
    // Feet at x - 40 and x + 40 over air (columns 9 and 11), the centre over the block.
    room.set(10, 10, 1);
    Outcome o = land(10 * 64 + 32, 645, 630, 0, 1);
    EXPECT_EQ(o.result, 253u);
    EXPECT_EQ(o.y, 639);
    EXPECT_EQ(o.slope, 0);
    // One unit above the slope surface at the centre.
    room.set(10, 10, 4);
    o = land(10 * 64 + 32, 660, 630, 0, 1);
    EXPECT_EQ(o.result, 253u);
    EXPECT_EQ(o.slope, 0x22);
    EXPECT_EQ(o.y, ((640 & kMask4) | (32 >> 1)) - 1);
    // The previous y at or below the surface: no landing.
    o = land(10 * 64 + 32, 660, 660, 0, 1);
    EXPECT_EQ(o.result, 255u);
}

TEST_F(LandingTest, StandingOnASpriteOnlyTheWallStep) {
    room.set(10, 10, 1);
    machine.poke8(kRavik + kStanding, 1);
    const Outcome o = land(10 * 64 + 32, 645, 630, 0);
    EXPECT_EQ(o.result, 255u);
    EXPECT_EQ(o.y, 645);
    EXPECT_EQ(o.slope, 0xC5C5);
}

} // namespace
} // namespace tovaquarn::test
