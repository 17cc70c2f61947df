// The per-type routines' services: movement by aim direction with inherited speed, and the
// solid-block test with its pending block action.
#include <cmath>

#include "game/projectiles/projectiles_fixture.h"

namespace tovaquarn::test {
namespace {

class MovementTest : public ProjectileTest {};

// The movement rules over plain integers: (y, x) after a move.
std::pair<uint16_t, uint16_t> model_move(uint32_t y, uint32_t x, uint32_t direction, bool right,
                                         uint32_t distance, int16_t velocity) {
    const int32_t d = int32_t(distance & 0xFF);
    const int32_t forward = right ? 1 : -1;
    int32_t dy = 0, dx = 0;
    if (direction == 4) return {uint16_t(y - d), uint16_t(x)};
    if (direction == 5) return {uint16_t(y + d), uint16_t(x)};
    if (direction == 2 || direction == 3) {
        const int32_t e = (d * 3) / 4;
        dy = direction == 2 ? -e : e;
        dx = forward * e;
    } else {
        dx = forward * d;
    }
    const int32_t inherited = int32_t(std::floor(velocity / 8.0));
    if ((right && velocity > 0) || (!right && velocity < 0)) dx += inherited;
    return {uint16_t(int32_t(y) + dy), uint16_t(int32_t(x) + dx)};
}

TEST_F(MovementTest, MoveAgainstTheModel) {
    struct Case {
        uint8_t direction, status;
        uint32_t distance;
        int16_t velocity;
        uint16_t x;
    };
    const Case cases[] = {
        {2, 0x41, 8, 0, 0x8000},   {3, 0x41, 1, 0, 0x8000},       {3, 0x01, 1, -9, 0x8000},
        {0, 0x41, 8, 0, 0x8000},   {1, 0x01, 8, 0, 0x8000},       {9, 0x41, 0x1FF, 0, 0x8000},
        {4, 0x41, 8, 40, 0x8000},  {5, 0x01, 8, -40, 0x8000},     {1, 0x41, 8, 7, 0x8000},
        {1, 0x41, 8, 8, 0x8000},   {1, 0x41, 8, -16, 0x8000},     {1, 0x01, 8, -1, 0x8000},
        {1, 0x01, 8, -17, 0x8000}, {1, 0x01, 8, 20, 0x8000},      {1, 0x01, 8, 0, 4},
        {2, 0x01, 255, -32768, 3}, {3, 0xFF, 100, 32767, 0xFFF0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + " v" + std::to_string(c.velocity));
        put(kCurrentProjectile, {.status = c.status, .y = 0x8123, .x = c.x, .direction = c.direction});
        machine.poke16(kRavikData + kRavikVelocityX, uint16_t(c.velocity));
        const std::vector<uint8_t> before = bytes(kCurrentProjectile, kRecordSize);
        set_args({c.distance});
        ASSERT_TRUE(call_routine(kProjectileMove).returned);
        const auto [y, x] = model_move(0x8123, c.x, c.direction, c.status & 0x40, c.distance, c.velocity);
        std::vector<uint8_t> expected = before;
        expected[kPrjY] = uint8_t(y), expected[kPrjY + 1] = uint8_t(y >> 8);
        expected[kPrjX] = uint8_t(x), expected[kPrjX + 1] = uint8_t(x >> 8);
        EXPECT_EQ(bytes(kCurrentProjectile, kRecordSize), expected);
    }
}

TEST_F(MovementTest, PinnedMoves) {
    // Diagonal up by 8 facing right: y - 6, x + 6; leftward from x 4 by 8: 65,532.
    put(kCurrentProjectile, {.status = 0x41, .y = 100, .x = 100, .direction = 2});
    machine.poke16(kRavikData + kRavikVelocityX, 0);
    set_args({8});
    ASSERT_TRUE(call_routine(kProjectileMove).returned);
    EXPECT_EQ(machine.peek16(kCurrentProjectile + kPrjY), 94);
    EXPECT_EQ(machine.peek16(kCurrentProjectile + kPrjX), 106);
    put(kCurrentProjectile, {.status = 0x01, .y = 100, .x = 4, .direction = 1});
    set_args({8});
    ASSERT_TRUE(call_routine(kProjectileMove).returned);
    EXPECT_EQ(machine.peek16(kCurrentProjectile + kPrjX), 65532);
}

TEST_F(MovementTest, SolidTestAndThePendingAction) {
    struct Case {
        uint8_t status;
        uint32_t collision;
        uint32_t result;
        bool queried;
    };
    for (const Case c : {Case{0x11, 0x01000000, 1, true}, Case{0x1F, 0x010000FF, 1, true},
                         Case{0x11, 0x00000011, 0, true}, Case{0x11, 0xFEFFFFFF, 0, true},
                         Case{0x01, 0x01000000, 0, false}, Case{0xEF, 0x01000000, 0, false}}) {
        SCOPED_TRACE(int(c.status));
        StubRecord& query = stub(kPrjClipdataProcess, true, [c] { g_cpu.R[0] = c.collision; });
        put(kCurrentProjectile, {.status = c.status, .y = 0x9234, .x = 0xA567});
        machine.poke8(kCurrentClipdataAffectingAction, 0x86);
        set_args({0xDEAD});
        const CallResult r = call_routine(kProjectileCheckHittingSolid);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(r.r(0), c.result);
        ASSERT_EQ(query.calls.size(), c.queried ? 1u : 0u);
        if (c.queried) {
            EXPECT_EQ(query.calls[0].r[0], 0x9234u);
            EXPECT_EQ(query.calls[0].r[1], 0xA567u);
            EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 0x86); // the query's to apply
        } else {
            EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 0);
        }
    }
}

} // namespace
} // namespace tovaquarn::test
