// The point, edge, ceiling and line probes against naive models of their rules over the room model.
#include "game/player_collision/terrain_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kFrame = 0x03007000; // x result, y result, solidity kind of the calls below

struct PointAnswer {
    uint32_t kind, solid;
    uint16_t xr, yr;
};

// The point probe as a table: the slope kind and surface of each type, block corners for the rest.
PointAnswer point_model(const Room& room, uint32_t x, uint32_t y) {
    x &= 0xFFFF;
    y &= 0xFFFF;
    const uint32_t answer = room.query(y, x);
    const uint32_t type = answer & 0xFF, xs = x & 63, ys = y & 63;
    PointAnswer a{0, (answer & 0x01000000) ? 1u : 0u, 0, 0};
    auto set = [&a](uint32_t kind, uint32_t xr, uint32_t yr) {
        a.kind = kind;
        a.xr = static_cast<uint16_t>(xr);
        a.yr = static_cast<uint16_t>(yr);
    };
    switch (type) {
    case 2:
        set(0x21, (x & kMask2) | ys, (y & kMask2) | xs);
        break;
    case 3:
        set(0x11, (x & kMask3) + 63 - ys, (y & kMask3) + 63 - xs);
        break;
    case 4:
        set(0x22, (x & kMask4) + 2 * ys, (y & kMask4) | (xs >> 1));
        break;
    case 5:
        set(0x22, (x & kMask5) + 2 * ys + kOffset5, (y & kMask5) | ((xs >> 1) + 31));
        break;
    case 6:
        set(0x12, (x & kMask6) + 126 - 2 * ys, (y & kMask6) + 63 - (xs >> 1));
        break;
    case 7:
        set(0x12, (x & kMask7) + 62 - 2 * ys, (y & kMask7) + 31 - (xs >> 1));
        break;
    default:
        set(0, x & kMaskDefault, y & kMaskDefault);
        break;
    }
    if (type == 12) a.solid = 16;
    return a;
}

class ProbeTest : public TerrainTest {
  protected:
    ProbeTest() {
        scope = WordScope{kRavikCheckCollisionAtPosition, kRavikProbeEdgePoints, kRavikCheckCollisionAbove,
                          kRavikCheckCollisionAcrossWidth};
    }

    PointAnswer probe(uint32_t x, uint32_t y) {
        seed_pattern(kFrame, 6);
        set_args({x, y, kFrame, kFrame + 2});
        const CallResult r = call_routine(kRavikCheckCollisionAtPosition, true, {kFrame + 4});
        EXPECT_TRUE(r.returned);
        return {r.r(0), machine.peek16(kFrame + 4), machine.peek16(kFrame), machine.peek16(kFrame + 2)};
    }
};

TEST_F(ProbeTest, PointProbeMatchesTheModelForEveryType) {
    room.width = 1024;
    room.height = 1024;
    const uint32_t types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 200};
    const uint32_t column = 0x2C5, row = 0x2A3; // block corners with high bits
    for (uint32_t t : types) {
        room.set(column, row, t);
        for (uint32_t xs : {0u, 1u, 10u, 31u, 40u, 63u})
            for (uint32_t ys : {0u, 20u, 31u, 32u, 40u, 53u, 60u, 63u}) {
                const uint32_t x = column * 64 + xs, y = row * 64 + ys;
                SCOPED_TRACE(testing::Message() << "type " << t << " xs " << xs << " ys " << ys);
                const PointAnswer want = point_model(room, x, y);
                const PointAnswer got = probe(x | 0xABC0000, y | 0x10000);
                EXPECT_EQ(got.kind, want.kind);
                EXPECT_EQ(got.solid, want.solid);
                EXPECT_EQ(got.xr, want.xr);
                EXPECT_EQ(got.yr, want.yr);
            }
    }
}

TEST_F(ProbeTest, TableWordsNamingNoBodyServeTheirType) {
    for (uint32_t i = 0; i < 11; ++i)
        cart.word(0x0800A528 + 4 * i, 0x0800A700 + 0x10 * i + 1);
    for (uint32_t t : {0u, 3u, 5u, 9u, 12u}) {
        room.set(7, 7, t);
        const PointAnswer want = point_model(room, 7 * 64 + 21, 7 * 64 + 50);
        const PointAnswer got = probe(7 * 64 + 21, 7 * 64 + 50);
        EXPECT_EQ(got.kind, want.kind) << t;
        EXPECT_EQ(got.solid, want.solid) << t;
        EXPECT_EQ(got.xr, want.xr) << t;
        EXPECT_EQ(got.yr, want.yr) << t;
    }
}

TEST_F(ProbeTest, PointProbeCasesFromTheRules) {
    room.set(2, 3, 3);
    PointAnswer a = probe(2 * 64 + 10, 3 * 64 + 20);
    EXPECT_EQ(a.kind, 0x11u);
    EXPECT_EQ(a.solid, 0u);
    EXPECT_EQ(a.yr, (3 * 64 & kMask3) + 53);
    EXPECT_EQ(a.xr, (2 * 64 & kMask3) + 43);
    a = probe(2 * 64 + 10, 3 * 64 + 60);
    EXPECT_EQ(a.solid, 1u);
    // Type 5 at an odd xs: the reported surface is one unit above where the solid part starts.
    room.set(4, 3, 5);
    EXPECT_EQ(probe(4 * 64 + 1, 3 * 64 + 31).solid, 0u);
    EXPECT_EQ(probe(4 * 64 + 1, 3 * 64 + 32).solid, 1u);
    EXPECT_EQ(probe(4 * 64 + 1, 3 * 64 + 31).yr, 3 * 64 + 31);
    // Outside the room: x first (the outside answer: solid, type 1), then y.
    a = probe(64 * 64 + 5, 3 * 64);
    EXPECT_EQ(a.solid, 1u);
    EXPECT_EQ(a.kind, 0u);
    a = probe(5, 32 * 64 + 5);
    EXPECT_EQ(a.solid, 0u);
    ASSERT_FALSE(query->calls.empty());
    EXPECT_EQ(query->calls.back().r[0], 32u * 64 + 5);
    EXPECT_EQ(query->calls.back().r[1], 5u);
}

// The edge probe's model: the wall mask down the leading side and the flush x.
struct EdgeAnswer {
    uint32_t mask;
    uint16_t x;
};
EdgeAnswer edge_model(const Room& room, uint32_t x, uint32_t y, uint32_t row, uint32_t column, int32_t bottom,
                      uint32_t adjust, uint16_t old_x) {
    const int32_t top = kHitbox[row][2];
    const uint32_t ex = (x + kHitbox[row][column]) & 0xFFFF;
    auto wall = [&](uint32_t py) {
        const uint32_t a = room.query(py & 0xFFFF, ex);
        const uint32_t t = a & 0xFF;
        return (a & 0x01000000) && (t < 2 || t > 7);
    };
    uint32_t mask = wall(y + top) ? 1 : 0;
    if (bottom > top + 64 && wall(y + top + 64)) mask |= 2;
    if (bottom > top && wall(y + bottom)) mask |= 4;
    if (mask == 0) return {0, old_x};
    return {mask, static_cast<uint16_t>((ex & kEdgeMask) - kHitbox[row][column] + adjust)};
}

TEST_F(ProbeTest, EdgeProbeMatchesTheModel) {
    // A wall column of mixed blocks at column 10: solid, slope, platform, air, solid...
    const uint32_t wall_types[] = {1, 2, 12, 0, 1, 1, 5, 1};
    for (uint32_t r = 0; r < 8; ++r)
        room.set(10, 40 + r - 8 * 0, wall_types[r]);
    for (uint32_t r = 0; r < 8; ++r)
        room.set(10, 2 + r, wall_types[r]);
    struct Case {
        int direction;
        uint32_t row;
        int32_t bottom;
    };
    const Case cases[] = {{1, 0, -62}, {1, 0, 0},   {-1, 0, -22}, {1, 2, -22},
                          {1, 2, -40}, {1, 2, -50}, {-1, 1, 0},   {1, 3, 0}};
    for (const Case& c : cases) {
        for (uint32_t y : {2u * 64 + 130, 2u * 64 + 200, 2u * 64 + 260, 2u * 64 + 321}) {
            for (uint32_t x : {10u * 64 - 23, 10u * 64 + 100, 11u * 64 + 24, 11u * 64 + 39}) {
                SCOPED_TRACE(testing::Message() << "dir " << c.direction << " row " << c.row << " bottom "
                                                << c.bottom << " x " << x << " y " << y);
                moving(c.direction);
                rows(static_cast<uint8_t>(c.row), 0, 0);
                place(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
                machine.poke16(kFrame, 0xC5C5);
                set_args({c.row | 0x300, kFrame, static_cast<uint32_t>(c.bottom) & 0x1FFFF});
                const CallResult r = call_routine(kRavikProbeEdgePoints);
                ASSERT_TRUE(r.returned);
                const EdgeAnswer want = edge_model(room, x, y, c.row, c.direction > 0 ? 1 : 0, c.bottom,
                                                   c.direction > 0 ? 0xFFFF : 64, 0xC5C5);
                EXPECT_EQ(r.r(0), want.mask);
                EXPECT_EQ(machine.peek16(kFrame), want.x);
            }
        }
    }
}

TEST_F(ProbeTest, EdgeProbeQueryCountFollowsTheBottomOffset) {
    moving(1);
    rows(2, 0, 0); // top -40
    place(0x800, 0x400);
    for (const auto& [bottom, count] :
         std::vector<std::pair<int32_t, size_t>>{{-40, 1}, {-41, 1}, {-39, 2}, {24, 2}, {25, 3}}) {
        query->calls.clear();
        set_args({2, kFrame, static_cast<uint32_t>(bottom) & 0xFFFF});
        ASSERT_TRUE(call_routine(kRavikProbeEdgePoints).returned);
        EXPECT_EQ(query->calls.size(), count) << bottom;
    }
}

TEST_F(ProbeTest, LeftWallFlushX) {
    // Moving left with left offset -24 into a wall block at column 5: the player's left side ends at
    // the first unit right of the block.
    room.set(5, 4, 1);
    moving(-1);
    rows(0, 0, 0);
    place(5 * 64 + 30, 4 * 64 + 130);
    set_args({0, kFrame, 0});
    const CallResult r = call_routine(kRavikProbeEdgePoints);
    EXPECT_EQ(r.r(0), 1u);
    EXPECT_EQ(machine.peek16(kFrame), 5 * 64 + 24 + 64);
}

TEST_F(ProbeTest, EdgeLeftOfTheRoomWrapsToItsFarSide) {
    // x + L wraps to 65,522: beyond the room's last column, the outside answer (a solid block) is a wall.
    moving(-1);
    rows(0, 0, 0);
    place(10, 4 * 64 + 130);
    set_args({0, kFrame, 0});
    const CallResult r = call_routine(kRavikProbeEdgePoints);
    EXPECT_EQ(r.r(0), 7u);
    EXPECT_EQ(query->calls[0].r[1], 65522u);
    EXPECT_EQ(machine.peek16(kFrame), ((65522 & kEdgeMask) + 24 + 64) & 0xFFFF);
}

// The ceiling probe's model.
std::pair<uint32_t, size_t> above_model(const Room& room, uint32_t x, uint32_t y, uint32_t previous,
                                        uint32_t row, uint32_t offset, uint32_t filter) {
    uint32_t marked = 0, mask = 0;
    size_t queries = 0;
    auto solid = [&](uint32_t py, uint32_t column) {
        ++queries;
        return (room.query(py & 0xFFFF, (x + kCeilingPoints[row][column]) & 0xFFFF) & 0x01000000) != 0;
    };
    if ((filter & 0xFF) == 0) {
        if (solid(previous + offset, 0)) marked |= 1;
        if (solid(previous + offset, 3)) marked |= 8;
    }
    if (!(marked & 1) && solid(y + offset, 0)) mask |= 1;
    if (solid(y + offset, 1)) mask |= 2;
    if (solid(y + offset, 2)) mask |= 4;
    if (!(marked & 8) && solid(y + offset, 3)) mask |= 8;
    return {mask, queries};
}

TEST_F(ProbeTest, CeilingProbeMatchesTheModel) {
    // Blocks above: a plain block, a slope and a platform in one row; another row one block up.
    room.set(20, 9, 1);
    room.set(21, 9, 3);
    room.set(22, 9, 12);
    room.set(20, 8, 1);
    room.set(22, 8, 1);
    for (uint32_t row : {0u, 1u}) {
        for (uint32_t filter : {0u, 1u, 0x100u}) {
            for (uint32_t x : {20u * 64 + 20, 21u * 64 + 5, 21u * 64 + 50, 22u * 64 + 30}) {
                for (uint32_t y : {9u * 64 + 130, 9u * 64 + 100, 10u * 64 + 70}) {
                    for (uint32_t previous : {y, y + 64, y - 20}) {
                        SCOPED_TRACE(testing::Message()
                                     << row << " " << filter << " " << x << " " << y << " " << previous);
                        place(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
                        machine.poke16(kPreviousY, static_cast<uint16_t>(previous));
                        query->calls.clear();
                        set_args({row | 0x100, 0xFFFF0000 | static_cast<uint16_t>(-120), filter});
                        const CallResult r = call_routine(kRavikCheckCollisionAbove);
                        ASSERT_TRUE(r.returned);
                        const auto want =
                            above_model(room, x, y, previous, row, static_cast<uint16_t>(-120), filter);
                        EXPECT_EQ(r.r(0), want.first);
                        EXPECT_EQ(query->calls.size(), want.second);
                    }
                }
            }
        }
    }
}

TEST_F(ProbeTest, LineProbeAcrossTheHitbox) {
    room.set(30, 5, 1);
    room.set(31, 5, 12);
    room.set(32, 5, 12);
    struct Case {
        uint32_t row;
        uint32_t x;
        uint32_t hits, drops;
        size_t queries;
    };
    const Case cases[] = {
        {0, 31 * 64 + 30, 3, 3, 2}, // both edges on platforms
        {0, 30 * 64 + 60, 3, 2, 2}, // left solid, right platform
        {1, 31 * 64 + 10, 7, 6, 3}, // wide: the centre too
        {3, 31 * 64 + 30, 3, 3, 2}, // right offset 31: no centre
        {0, 40 * 64, 0, 0, 2},
    };
    constexpr uint32_t kDrops = 0x03007010;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.x);
        place(static_cast<uint16_t>(c.x), 0x8000);
        machine.poke16(kDrops, 0xC5C5);
        query->calls.clear();
        set_args({c.row | 0xA00, 0x30000 | (5 * 64 + 10), kDrops});
        const CallResult r = call_routine(kRavikCheckCollisionAcrossWidth);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(r.r(0), c.hits);
        EXPECT_EQ(machine.peek16(kDrops), c.drops);
        EXPECT_EQ(query->calls.size(), c.queries);
    }
    // A platform answer with the solid bit counts as a hit only.
    stub(kTerClipdataProcessForRavik, true, [] { g_cpu.R[0] = 0x0100000C; });
    set_args({0, 0x100, kDrops});
    const CallResult r = call_routine(kRavikCheckCollisionAcrossWidth);
    EXPECT_EQ(r.r(0), 3u);
    EXPECT_EQ(machine.peek16(kDrops), 0u);
}

} // namespace
} // namespace tovaquarn::test
