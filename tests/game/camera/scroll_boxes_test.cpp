// Choosing the current scroll boxes (containment, list order, switched bounds, the room border)
// and the camera target that one box allows on each axis.
#include <gtest/gtest.h>

#include <optional>

#include "camera_fixture.h"

namespace tovaquarn::test {
namespace {

struct Edges {
    uint8_t status;
    uint16_t x_end, x_start, y_start, y_end;
    bool operator==(const Edges&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Edges& e) {
    return out << "{" << int(e.status) << ", " << e.x_end << ", " << e.x_start << ", " << e.y_start << ", " << e.y_end
               << "}";
}

constexpr Edges kCleared = {0, 0, 0, 0, 0};
constexpr Edges kSlot1Untouched = {0, 0x1111, 0x2222, 0x3333, 0x4444};

struct BoxCase {
    const char* what;
    std::vector<Box> boxes;
    uint16_t column, row;
    uint8_t pose;
    std::optional<std::pair<uint16_t, uint16_t>> cleared_cell;
    Edges slot0, slot1;
};

class ScrollBoxTest : public CameraTest {
  protected:
    Edges slot(uint32_t n) {
        const uint32_t s = cvar::kCurrentScrolls + 12 * n;
        return {machine.peek8(s), machine.peek16(s + 2), machine.peek16(s + 4), machine.peek16(s + 6),
                machine.peek16(s + 8)};
    }
    void run_case(const BoxCase& c) {
        SCOPED_TRACE(c.what);
        set_clipdata(60, 40);
        if (c.cleared_cell) machine.poke16(cvar::kClipdata + 2 * (c.cleared_cell->second * 60 + c.cleared_cell->first), 0);
        for (uint32_t n = 0; n < 2; ++n) {
            const uint32_t s = cvar::kCurrentScrolls + 12 * n;
            machine.poke8(s, 2);
            machine.poke16(s + 2, 0x1111);
            machine.poke16(s + 4, 0x2222);
            machine.poke16(s + 6, 0x3333);
            machine.poke16(s + 8, 0x4444);
        }
        machine.poke32(cvar::kCurrentScrolls + 24, 0x5A5A5A5A);
        use_boxes(c.boxes);
        set_player(static_cast<uint16_t>(c.column * 64 + 33), static_cast<uint16_t>(c.row * 64 + 63), c.pose);
        call_routine(cam::kScrollUpdateCurrent);
        EXPECT_EQ(slot(0), c.slot0);
        EXPECT_EQ(slot(1), c.slot1);
        EXPECT_EQ(machine.peek32(cvar::kCurrentScrolls + 24), 0x5A5A5A5Au) << "nothing past slot 1";
    }
};

TEST_F(ScrollBoxTest, BoxesThatContainThePlayerFillTheSlots) {
    // Clipdata 60 x 40 blocks and padding 128 on every side: the room's edges are 128 to 3712 (x)
    // and 128 to 2432 (y).
    const Box a{2, 10, 2, 10};
    const BoxCase cases[] = {
        {"no boxes", {}, 5, 5, 0, {}, kCleared, kSlot1Untouched},
        {"the player in no box", {a}, 20, 5, 0, {}, kCleared, kSlot1Untouched},
        {"column on the right bound is inside", {a}, 10, 5, 0, {}, {2, 704, 128, 128, 704}, kSlot1Untouched},
        {"one column further is outside", {a}, 11, 5, 0, {}, kCleared, kSlot1Untouched},
        {"row on the bottom bound is inside", {a}, 2, 10, 0, {}, {2, 704, 128, 128, 704}, kSlot1Untouched},
        {"three boxes: the first two in list order",
         {{0, 20, 0, 20}, {5, 15, 0, 10}, {8, 9, 0, 5}},
         8, 3, 0, {}, {2, 1344, 128, 128, 1344}, {2, 1024, 320, 128, 704}},
        {"a later box fills slot 0 when the first does not contain the player",
         {a, {30, 40, 2, 10}},
         35, 5, 0, {}, {2, 2624, 1920, 128, 704}, kSlot1Untouched},
        {"a box reaching the room's last column and row stops at the border",
         {{0, 59, 0, 39}},
         0, 0, 0, {}, {2, 3712, 128, 128, 2432}, kSlot1Untouched},
    };
    for (const BoxCase& c : cases) run_case(c);
}

TEST_F(ScrollBoxTest, SwitchedBounds) {
    const Box triggered{2, 10, 2, 10, 30, 20, 1, 40};
    const Box elevator_bottom{2, 10, 2, 10, 255, 0, 3, 30};
    const BoxCase cases[] = {
        {"trigger block cleared: right bound 40", {triggered}, 35, 5, 0, std::pair<uint16_t, uint16_t>{30, 20},
         {2, 2624, 128, 128, 704}, kSlot1Untouched},
        {"trigger block still there: listed bound", {triggered}, 35, 5, 0, {}, kCleared, kSlot1Untouched},
        {"trigger block still there: inside the listed box", {triggered}, 9, 5, 0, {}, {2, 704, 128, 128, 704},
         kSlot1Untouched},
        {"riding an elevator: bottom bound 30", {elevator_bottom}, 5, 25, 23, {}, {2, 704, 128, 128, 1984},
         kSlot1Untouched},
        {"not riding: listed bottom", {elevator_bottom}, 5, 25, 0, {}, kCleared, kSlot1Untouched},
        {"elevator rule never moves the left bound", {{2, 10, 2, 10, 255, 0, 0, 0}}, 1, 5, 23, {}, kCleared,
         kSlot1Untouched},
        {"a trigger column with no extension never changes", {{2, 10, 2, 10, 30, 20, 3, 255}}, 5, 25, 23,
         std::pair<uint16_t, uint16_t>{30, 20}, kCleared, kSlot1Untouched},
        {"a replacement inside the box shrinks it", {{2, 10, 2, 10, 30, 20, 1, 6}}, 8, 5, 0,
         std::pair<uint16_t, uint16_t>{30, 20}, kCleared, kSlot1Untouched},
        {"a side outside 0 to 3 is ignored", {{2, 10, 2, 10, 30, 20, 9, 40}}, 9, 5, 0,
         std::pair<uint16_t, uint16_t>{30, 20}, {2, 704, 128, 128, 704}, kSlot1Untouched},
    };
    for (const BoxCase& c : cases) run_case(c);
}

TEST_F(ScrollBoxTest, ZeroPaddingGivesTheBlockEdges) {
    set_padding(0, 0, 0, 0);
    run_case({"padding 0", {{0, 59, 0, 39}}, 30, 20, 0, {}, {2, 3840, 0, 0, 2560}, kSlot1Untouched});
}

struct AxisCase {
    const char* what;
    uint8_t status;
    uint16_t start, end, point;
    int32_t expected;
};

class AxisTest : public CameraTest {
  protected:
    int32_t run(bool x_axis, const AxisCase& c) {
        const uint32_t slot = cvar::kPoint + 0x100; // a slot the caller passes, away from the game's slots
        machine.poke8(slot, c.status);
        machine.poke16(slot + (x_axis ? 4 : 6), c.start);
        machine.poke16(slot + (x_axis ? 2 : 8), c.end);
        machine.poke16(cvar::kPoint + (x_axis ? 0 : 2), c.point);
        set_args({slot, cvar::kPoint});
        return static_cast<int32_t>(call_routine(x_axis ? cam::kScrollProcessX : cam::kScrollProcessY).r(0));
    }
};

TEST_F(AxisTest, HorizontalTarget) {
    // L = 128, R = 3000: near below 608, middle up to R - 480 = 2520, then R - 960 = 2040.
    const AxisCase cases[] = {
        {"near edge", 2, 128, 3000, 0, 128},
        {"L + 479", 2, 128, 3000, 607, 128},
        {"L + 480 follows", 2, 128, 3000, 608, 128},
        {"middle", 2, 128, 3000, 1500, 1020},
        {"on the far threshold", 2, 128, 3000, 2520, 2040},
        {"past the far threshold", 2, 128, 3000, 2521, 2040},
        {"status is not read", 0, 128, 3000, 1500, 1020},
        {"far result below L is kept", 2, 1000, 1200, 2000, 240},
        {"a negative far threshold: every x past the near test is far", 2, 0, 100, 500, -860},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(true, c), c.expected);
    }
}

TEST_F(AxisTest, VerticalTarget) {
    // T = 128, B = 2000: near below 512, middle up to B - 256 = 1744, then B - 640 = 1360.
    const AxisCase cases[] = {
        {"T + 383", 2, 128, 2000, 511, 128},
        {"T + 384 follows", 2, 128, 2000, 512, 128},
        {"middle", 2, 128, 2000, 1000, 616},
        {"on the far threshold", 2, 128, 2000, 1744, 1360},
        {"past the far threshold", 2, 128, 2000, 1745, 1360},
        {"far result below T gives T", 2, 1000, 1200, 1500, 1000},
        {"status 1: the fallback", 1, 128, 2000, 1000, 1360},
        {"status 0: the fallback for any y", 0, 128, 2000, 0, 1360},
        {"a negative far sum gives T", 2, 0, 100, 500, 0},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(false, c), c.expected);
    }
}

} // namespace
} // namespace tovaquarn::test
