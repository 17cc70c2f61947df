// The standing and jumping checks on a block map, with the real point, edge and ceiling probes.
#include "game/player_collision/terrain_fixture.h"

namespace tovaquarn::test {
namespace {

class StandingTest : public TerrainTest {
  protected:
    StandingTest() {
        scope = WordScope{kRavikCheckStandingOnGroundCollision, kRavikCheckCollisionAtPosition,
                          kRavikCheckCollisionAbove};
    }

    struct Outcome {
        uint32_t result;
        uint16_t x, y, slope;
    };
    Outcome stand(uint16_t x, uint16_t y, uint8_t row = 0, uint8_t ceiling = 0, uint8_t standing = 0x80) {
        place(x, y);
        moving(0);
        rows(row, ceiling, 0);
        machine.poke16(kRavik + kSlope, 0xC5C5);
        machine.poke8(kRavik + kStanding, standing);
        query->calls.clear();
        const CallResult r = call_routine(kRavikCheckStandingOnGroundCollision);
        EXPECT_TRUE(r.returned);
        return {r.r(0), machine.peek16(kRavik + kX), machine.peek16(kRavik + kY),
                machine.peek16(kRavik + kSlope)};
    }
};

TEST_F(StandingTest, OnAPlainBlock) {
    for (uint32_t c = 5; c < 15; ++c)
        room.set(c, 10, 1);
    for (uint16_t y : {639, 650}) {
        const Outcome o = stand(700, y);
        EXPECT_EQ(o.result, 255u);
        EXPECT_EQ(o.y, 639);
        EXPECT_EQ(o.slope, 0);
    }
}

TEST_F(StandingTest, TheRightFootDecidesWhenTheLeftHasNothing) {
    room.set(11, 10, 1);
    const Outcome o = stand(700, 639);
    EXPECT_EQ(o.y, 639);
    ASSERT_EQ(query->calls.size(), 4u + 3u);
    EXPECT_EQ(query->calls.back().r[1], 722u); // one unit in from the right foot
    EXPECT_EQ(query->calls.back().r[0], 641u);
}

TEST_F(StandingTest, APlatformUnderTheLeftFootEndsTheCheck) {
    room.set(10, 10, 12);
    const Outcome o = stand(700, 645);
    EXPECT_EQ(o.result, 255u);
    EXPECT_EQ(o.y, 645);
    EXPECT_EQ(o.slope, 0xC5C5);
    EXPECT_EQ(query->calls.size(), 4u + 1u);
}

TEST_F(StandingTest, ASlopeBesideThePlainBlock) {
    room.set(10, 10, 1);
    room.set(11, 10, 2);
    const Outcome o = stand(727, 639);
    EXPECT_EQ(o.slope, 0x21);
    EXPECT_EQ(o.y, 640);
    // On a slope under the left foot: the surface.
    // The left foot above a slope's surface counts as nothing: the right foot's slope decides.
    room.set(10, 10, 3);
    Outcome s = stand(700, 660);
    EXPECT_EQ(s.slope, 0x21);
    EXPECT_EQ(s.y, (640 & kMask2) | 19);
    // On the slope's solid part under the left foot: its surface.
    room.set(11, 10, 0);
    s = stand(700, 669);
    EXPECT_EQ(s.slope, 0x11);
    EXPECT_EQ(s.y, (640 & kMask3) + 63 - 36);
}

TEST_F(StandingTest, TheCentreOfAWideHitbox) {
    room.set(10, 10, 1);
    Outcome o = stand(672, 639, 1, 1);
    EXPECT_EQ(o.result, 255u);
    EXPECT_EQ(o.y, 639);
    EXPECT_EQ(o.slope, 0);
    room.set(10, 10, 3);
    o = stand(672, 679, 1, 1);
    EXPECT_EQ(o.slope, 0x11);
    EXPECT_EQ(o.y, 640 + 31 - 1);
    room.set(10, 10, 12);
    o = stand(672, 679, 1, 1);
    EXPECT_EQ(o.y, 679);
    EXPECT_EQ(o.slope, 0);
}

TEST_F(StandingTest, NothingUnderTheFeet) {
    Outcome o = stand(672, 639, 3, 0);
    EXPECT_EQ(o.result, 254u);
    EXPECT_EQ(query->calls.size(), 4u + 2u);
    o = stand(672, 639, 3, 0, 1);
    EXPECT_EQ(o.result, 255u);
    o = stand(672, 639, 1, 1);
    EXPECT_EQ(o.result, 254u);
    EXPECT_EQ(query->calls.size(), 4u + 3u);
}

TEST_F(StandingTest, ACornerOverheadPushesThePlayerAside) {
    for (uint32_t c = 5; c < 15; ++c)
        room.set(c, 10, 1);
    room.set(10, 8, 1); // the left corner and the first inner point: mask 3
    Outcome o = stand(700, 639);
    EXPECT_EQ(o.x, 640 + 24 + 64);
    room.types.erase({10, 8});
    room.set(11, 8, 1); // the right corner and the second inner point: mask 12
    o = stand(700, 639);
    EXPECT_EQ(o.x, 704 - 23 - 1);
    room.set(10, 8, 1); // all four: no push
    o = stand(700, 639);
    EXPECT_EQ(o.x, 700);
}

class JumpingTest : public TerrainTest {
  protected:
    JumpingTest() {
        scope = WordScope{kRavikCheckJumpingCollision, kRavikCheckCollisionAtPosition, kRavikProbeEdgePoints,
                          kRavikCheckCollisionAbove};
    }

    struct Outcome {
        uint32_t result;
        uint16_t x, y, slope;
        int16_t vx, vy;
        uint8_t walls, ceilings;
    };
    Outcome rise(uint16_t x, uint16_t y, uint16_t previous, int direction, uint8_t ceilings = 0) {
        place(x, y);
        machine.poke16(kPreviousY, previous);
        moving(direction);
        if (direction == 0) machine.poke16(kCollision + kColHorizontal, 0);
        rows(0, 0, 0);
        machine.poke16(kRavik + kVelocityX, 0x8123);
        machine.poke16(kRavik + kVelocityY, 0x0456);
        machine.poke16(kRavik + kSlope, 0xC5C5);
        machine.poke8(kCollision + kColWalls, 0x40);
        machine.poke8(kCollision + kColCeilings, ceilings);
        const CallResult r = call_routine(kRavikCheckJumpingCollision);
        EXPECT_TRUE(r.returned);
        return {r.r(0),
                machine.peek16(kRavik + kX),
                machine.peek16(kRavik + kY),
                machine.peek16(kRavik + kSlope),
                static_cast<int16_t>(machine.peek16(kRavik + kVelocityX)),
                static_cast<int16_t>(machine.peek16(kRavik + kVelocityY)),
                machine.peek8(kCollision + kColWalls),
                machine.peek8(kCollision + kColCeilings)};
    }
};

TEST_F(JumpingTest, CeilingCornersAndEdges) {
    room.set(10, 8, 1);
    // Only the left corner: pushed right past the block, the rise goes on.
    Outcome o = rise(720, 639, 700, 0);
    EXPECT_EQ(o.x, 640 + 24 + 64);
    EXPECT_EQ(o.ceilings, 0);
    EXPECT_EQ(o.vy, 0x456);
    EXPECT_EQ(o.result, 255u);
    // The same corner already inside the block at the previous height: not counted.
    o = rise(720, 639, 639, 0);
    EXPECT_EQ(o.x, 720);
    // Only the right corner: pushed left, one unit short of the block.
    room.types.clear();
    room.set(11, 8, 1);
    o = rise(690, 639, 700, 0);
    EXPECT_EQ(o.x, 704 - 23 - 1);
    // An inner point: the top edge goes to the first unit below the block, the y velocity stops.
    room.types.clear();
    room.set(10, 8, 1);
    o = rise(700, 639, 700, 0);
    EXPECT_EQ(o.y, 512 + 120 + 64);
    EXPECT_EQ(o.ceilings, 1);
    EXPECT_EQ(o.vy, 0);
    EXPECT_EQ(o.x, 700);
}

TEST_F(JumpingTest, TheFlagSkipsTheCeiling) {
    room.set(10, 8, 1);
    machine.poke8(kJumpFlag, 0x80);
    Outcome o = rise(700, 639, 700, 0);
    EXPECT_EQ(o.y, 639);
    EXPECT_EQ(o.vy, 0x456);
    o = rise(700, 639, 700, 0, 2);
    EXPECT_EQ(o.vy, 0);
    EXPECT_EQ(o.ceilings, 2);
}

TEST_F(JumpingTest, TheLeadingFoot) {
    // A slope at the leading foot while a ceiling was also hit: landed, the y velocity kept.
    room.set(10, 8, 1);
    room.set(11, 10, 3);
    Outcome o = rise(700, 700, 760, 1);
    EXPECT_EQ(o.result, 253u);
    EXPECT_EQ(o.slope, 0x11);
    EXPECT_EQ(o.y, 640 + 63 - (723 - 704));
    EXPECT_EQ(o.vy, 0x456);
    // A plain block at the leading foot and a slope under the centre: x flush, y on the slope.
    room.types.clear();
    room.set(11, 10, 1);
    room.set(10, 10, 2);
    o = rise(700, 700, 760, 1);
    EXPECT_EQ(o.result, 253u);
    EXPECT_EQ(o.slope, 0x21);
    EXPECT_EQ(o.x, 704 - 23 - 1);
    EXPECT_EQ(o.y, 640 | 60);
    // A plain block at the leading foot, nothing under the centre: the wall test stops the player.
    room.set(10, 10, 0);
    o = rise(700, 700, 760, 1);
    EXPECT_EQ(o.result, 255u);
    EXPECT_EQ(o.x, 704 - 23 - 1);
    EXPECT_EQ(o.vx, 0);
    EXPECT_EQ(o.walls, 0x41);
    // Without sideways movement the foot is not looked at.
    o = rise(700, 700, 760, 0);
    EXPECT_EQ(o.x, 700);
    EXPECT_EQ(o.vx, static_cast<int16_t>(0x8123));
}

class DamageTest : public TerrainTest {
  protected:
    DamageTest() { scope = WordScope{kRavikCheckVortexSpeedboosterAffectingEnvironment}; }

    void SetUp() override {
        TerrainTest::SetUp();
        damage = &stub(kTerBlockApplySpeedBoosterVortexAttackDamage);
    }
    std::vector<std::array<uint32_t, 3>> points() {
        std::vector<std::array<uint32_t, 3>> out;
        for (const StubCall& c : damage->calls)
            out.push_back({c.r[0], c.r[1], c.r[2]});
        damage->calls.clear();
        return out;
    }
    StubRecord* damage = nullptr;
};

TEST_F(DamageTest, PointsAndKinds) {
    using P = std::vector<std::array<uint32_t, 3>>;
    constexpr uint32_t x = 0x8800, y = 0x8400;
    const uint32_t xl = x - 24, xr = x + 23, yt = y - 120;
    struct Case {
        uint8_t pose, boost;
        int direction;
        uint8_t mode;
        P want;
    };
    const std::vector<Case> cases = {
        {4, 0, 1, 0, {}},
        {4,
         0x80,
         1,
         0,
         {{xl, yt, 1}, {xr, yt, 1}, {xr, yt + 64, 1}, {xr, y, 1}, {xl, y + 1, 4}, {xr, y + 1, 4}}},
        {30, 0, 0, 1, {{xl, yt, 2}, {xr, yt, 2}, {xl, yt + 64, 2}, {xl, y, 2}, {xl, y, 2}, {xr, y, 2}}},
        {30, 1, -1, 7, {{xl, yt, 3}, {xr, yt, 3}, {xl, yt + 64, 3}, {xl, y, 3}, {xl, y, 3}, {xr, y, 3}}},
        {30, 1, 1, 2, {{xl, yt, 3}, {xr, yt, 3}, {xr, yt + 64, 3}, {xr, y, 3}, {xl, y, 3}, {xr, y, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pose) << " " << int(c.boost) << " " << c.direction);
        place(x, y);
        rows(0, 0, 0);
        moving(c.direction);
        machine.poke8(kRavik + kPose, c.pose);
        machine.poke8(kRavik + kSpeedBoost, c.boost);
        machine.poke8(kCollision + kColMode, c.mode);
        ASSERT_TRUE(call_routine(kRavikCheckVortexSpeedboosterAffectingEnvironment).returned);
        EXPECT_EQ(points(), c.want);
    }
}

} // namespace
} // namespace tovaquarn::test
