// The walking-sides check and the step off a ledge on a block map.
#include "game/player_collision/terrain_fixture.h"

namespace tovaquarn::test {
namespace {

class WalkingTest : public TerrainTest {
  protected:
    WalkingTest() {
        scope = WordScope{kRavikCheckWalkingSidesCollision, kRavikCheckCollisionAtPosition,
                          kRavikProbeEdgePoints};
    }

    struct Outcome {
        uint32_t result;
        uint16_t x, y, slope;
        int16_t vx;
        uint8_t walls, standing;
    };
    Outcome walk(uint16_t x, uint16_t y, int direction, uint16_t slope, uint8_t standing, uint8_t row = 0,
                 uint8_t ground = 3) {
        place(x, y);
        moving(direction);
        rows(row, 0, ground);
        machine.poke16(kRavik + kSlope, slope);
        machine.poke8(kRavik + kStanding, standing);
        machine.poke16(kRavik + kVelocityX, 0x8123);
        machine.poke8(kCollision + kColWalls, 0x80);
        query->calls.clear();
        const CallResult r = call_routine(kRavikCheckWalkingSidesCollision);
        EXPECT_TRUE(r.returned);
        return {r.r(0),
                machine.peek16(kRavik + kX),
                machine.peek16(kRavik + kY),
                machine.peek16(kRavik + kSlope),
                static_cast<int16_t>(machine.peek16(kRavik + kVelocityX)),
                machine.peek8(kCollision + kColWalls),
                machine.peek8(kRavik + kStanding)};
    }
    void floor(uint32_t row, uint32_t from, uint32_t to, uint32_t type = 1) {
        for (uint32_t c = from; c <= to; ++c)
            room.set(c, row, type);
    }
};

TEST_F(WalkingTest, FlatGroundWallStopsThePlayer) {
    floor(10, 5, 15);
    room.set(12, 8, 1);
    room.set(12, 9, 1);
    const Outcome o = walk(750, 639, 1, 0, 0x80);
    EXPECT_EQ(o.result, 255u);
    EXPECT_EQ(o.x, 744);
    EXPECT_EQ(o.vx, 0);
    EXPECT_EQ(o.walls, 0x81);
    EXPECT_EQ(o.standing, 0);
    EXPECT_EQ(o.y, 639);
}

TEST_F(WalkingTest, FlatGroundWithoutSupport) {
    Outcome o = walk(700, 639, 1, 0, 0x80);
    EXPECT_EQ(o.result, 254u);
    EXPECT_EQ(o.standing, 0x80);
    EXPECT_EQ(o.vx, static_cast<int16_t>(0x8123));
    // On a sprite: the edge reaches the feet, no centre probe, no fall, the state kept.
    o = walk(700, 639, 1, 0, 1);
    EXPECT_EQ(o.result, 255u);
    EXPECT_EQ(o.standing, 1);
    ASSERT_EQ(query->calls.size(), 3u + 4u);
    EXPECT_EQ(query->calls[2].r[0], 639u);
    // A block narrower than the hitbox under the centre only.
    room.set(10, 10, 1);
    o = walk(10 * 64 + 32, 639, 1, 0, 0x80, 1, 1);
    EXPECT_EQ(o.result, 255u);
    EXPECT_EQ(o.standing, 0);
}

TEST_F(WalkingTest, OntoTheFootOfARisingSlope) {
    floor(10, 5, 15);
    room.set(11, 9, 3);
    const Outcome o = walk(721, 639, 1, 0, 0x80);
    EXPECT_EQ(o.result, 255u);
    EXPECT_EQ(o.slope, 0x11);
    EXPECT_EQ(o.y, (576 & kMask3) + 63 - 40);
    EXPECT_EQ(o.standing, 0);
}

TEST_F(WalkingTest, Uphill) {
    room.set(11, 9, 3);
    Outcome o = walk(11 * 64 + 50 - 23, 600, 1, 0x11, 0x80);
    EXPECT_EQ(o.result, 255u);
    EXPECT_EQ(o.y, 576 + 13);
    EXPECT_EQ(o.slope, 0x11);
    // The slope ends in a plain block: the player steps onto it.
    room.set(12, 9, 1);
    o = walk(750, 600, 1, 0x11, 0x80);
    EXPECT_EQ(o.y, (536 & kMaskDefault) + 63);
    EXPECT_EQ(o.slope, 0);
    // Nothing at the leading foot: the slope kind is cleared and y stays.
    room.types.clear();
    o = walk(750, 600, 1, 0x11, 0x80);
    EXPECT_EQ(o.y, 600);
    EXPECT_EQ(o.slope, 0);
    EXPECT_EQ(o.result, 255u);
}

TEST_F(WalkingTest, Downhill) {
    // On a sprite: the kind is cleared and nothing is probed.
    Outcome o = walk(674, 600, 1, 0x21, 1);
    EXPECT_EQ(o.slope, 0);
    EXPECT_TRUE(query->calls.empty());
    // The trailing foot still over the slope: y follows, the kind stays.
    room.set(10, 9, 2);
    o = walk(674, 600, 1, 0x21, 0x80);
    EXPECT_EQ(o.y, (576 & kMask2) | 10);
    EXPECT_EQ(o.slope, 0x21);
    // The slope ended over a plain block: the facing decides which side lines up with it.
    room.types.clear();
    room.set(10, 10, 1);
    machine.poke16(kRavik + kDirection, 0x10);
    o = walk(674, 600, 1, 0x21, 0x80);
    EXPECT_EQ(o.x, 640 + 24);
    EXPECT_EQ(o.y, 639);
    EXPECT_EQ(o.slope, 0);
    machine.poke16(kRavik + kDirection, 0x20);
    o = walk(674, 600, 1, 0x21, 0x80);
    EXPECT_EQ(o.x, 640 + 63 - 23);
    // Nothing one block lower either: the kind is cleared.
    room.types.clear();
    o = walk(674, 600, 1, 0x21, 0x80);
    EXPECT_EQ(o.slope, 0);
    EXPECT_EQ(o.y, 600);
    EXPECT_EQ(o.result, 255u);
}

TEST_F(WalkingTest, DropThroughPlatforms) {
    floor(10, 5, 15, 12);
    Outcome o = walk(700, 639, 1, 0, 0x80, 0, 0);
    EXPECT_EQ(o.result, 255u);
    EXPECT_EQ(o.standing, 0);
    o = walk(700, 650, 1, 0, 0x80, 0, 0);
    EXPECT_EQ(o.result, 254u);
    // Solid terrain at y - 1 under the trailing foot keeps the player up.
    room.set(10, 10, 1);
    o = walk(700, 650, 1, 0, 0x80, 0, 0);
    EXPECT_EQ(o.result, 255u);
}

class LedgeTest : public TerrainTest {
  protected:
    LedgeTest() { scope = WordScope{kRavikCheckWalkingOffLedge, kRavikCheckCollisionAtPosition}; }

    void SetUp() override {
        TerrainTest::SetUp();
        room.width = 1024; // the whole 16-bit range lies in the room
    }
};

TEST_F(LedgeTest, TheCentreCrossesItsFixedPoint) {
    struct Case {
        uint16_t direction;
        uint16_t previous, x;
        uint16_t slope;
        uint8_t standing;
        uint32_t result;
        uint16_t new_x;
        size_t queries;
    };
    constexpr uint16_t B = 0x8000 + 10 * 64;
    const Case cases[] = {
        {0x10, B + 30, B + 45, 0, 0, 254, B + 30, 1},    {0x10, B + 31, B + 45, 0, 0, 255, B + 45, 1},
        {0x10, B + 30, B + 30, 0, 0, 254, B + 30, 1},    {0x20, B + 33, B + 2, 0, 0, 254, B + 33, 1},
        {0x20, B + 32, B + 2, 0, 0, 255, B + 2, 1},      {0x30, B + 20, B + 40, 0, 0, 254, B + 30, 1},
        {0x00, B + 20, B + 40, 0, 0, 255, B + 40, 1},    {0x10, B - 10, B + 40, 0, 0, 255, B + 40, 0},
        {0x10, B + 20, B + 40, 0x11, 0, 255, B + 40, 0}, {0x10, B + 20, B + 40, 0, 2, 255, B + 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.previous - B << " -> " << c.x - B);
        machine.poke16(kCollision + kColHorizontal, c.direction);
        machine.poke16(kPreviousX, c.previous);
        place(c.x, 639);
        machine.poke16(kRavik + kSlope, c.slope);
        machine.poke8(kRavik + kStanding, c.standing);
        machine.poke16(kRavik + kVelocityX, 0x8123);
        query->calls.clear();
        const CallResult r = call_routine(kRavikCheckWalkingOffLedge);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(r.r(0), c.result);
        EXPECT_EQ(machine.peek16(kRavik + kX), c.new_x);
        EXPECT_EQ(machine.peek16(kRavik + kY), 639);
        EXPECT_EQ(query->calls.size(), c.queries);
    }
}

TEST_F(LedgeTest, FloorUnderTheCentreStopsTheFall) {
    constexpr uint16_t B = 0x8000 + 10 * 64;
    for (uint32_t type : {1u, 12u, 3u}) {
        room.set(B / 64, 10, type);
        machine.poke16(kCollision + kColHorizontal, 0x10);
        machine.poke16(kPreviousX, B + 20);
        place(B + 40, 639);
        const CallResult r = call_routine(kRavikCheckWalkingOffLedge);
        EXPECT_EQ(r.r(0), 255u) << type;
    }
}

} // namespace
} // namespace tovaquarn::test
