// Transition blocks: which probe is handed on, the order of the connection routines, the clamps at
// the room's edges, and the elevator ride's probe.
#include <gtest/gtest.h>

#include "game/collision/transition_tank_fixture.h"

namespace tovaquarn::test {
namespace {

using TransitionsTest = TransitionTankTest;

TEST_F(TransitionsTest, FirstTransitionProbeInOrderIsHandedOn) {
    struct Case {
        std::array<uint16_t, 4> behaviours;
        int probe; // -1: none
    };
    for (Case c : {Case{{3, 3, 0, 0}, 0}, Case{{0, 3, 4, 0}, 1}, Case{{0, 0, 4, 5}, 2}, Case{{0, 0, 0, 5}, 3},
                   Case{{4, 5, 3, 4}, -1}, Case{{0, 0, 5, 3}, -1}, Case{{3, 0, 0, 5}, 0}}) {
        probes(c.behaviours);
        door->calls.clear();
        area->calls.clear();
        clear_sequence();
        touch();
        if (c.probe < 0) {
            EXPECT_TRUE(door->calls.empty());
            continue;
        }
        ASSERT_EQ(door->calls.size(), 1u) << c.probe;
        EXPECT_EQ(door->calls[0].r[0], kProbes[c.probe].row);
        EXPECT_EQ(door->calls[0].r[1], kProbes[c.probe].column);
        ASSERT_EQ(area->calls.size(), 1u) << "the door refused: the area connection is asked";
        EXPECT_EQ(area->calls[0].r[0], kProbes[c.probe].row);
        EXPECT_EQ(area->calls[0].r[1], kProbes[c.probe].column);
        EXPECT_EQ(sequence(), "DA");
    }
}

TEST_F(TransitionsTest, AnAcceptedDoorIsTheOnlyCall) {
    door_result = 1;
    probes({0, 0, 4, 0});
    touch();
    EXPECT_EQ(door->calls.size(), 1u);
    EXPECT_TRUE(area->calls.empty());
}

TEST_F(TransitionsTest, TheHandedOnBlockComesFromTheSlotTable) {
    const uint8_t swapped[2] = {1, 0}; // probe 0 hands on row slot 1, column slot 0
    cart.blob(kProbeSlots, swapped);
    probes({3, 0, 0, 0});
    touch();
    ASSERT_EQ(door->calls.size(), 1u);
    EXPECT_EQ(door->calls[0].r[0], 9u);
    EXPECT_EQ(door->calls[0].r[1], 11u);
}

TEST_F(TransitionsTest, AFoundTransitionSuppressesTheTanks) {
    probes({0, 3, 36, 37});
    touch();
    EXPECT_TRUE(minimap->calls.empty());
    EXPECT_EQ(machine.peek8(kCollectingTank), 0u);
}

TEST_F(TransitionsTest, ProbesClampAtTheRoomsEdges) {
    // y = 0 with a negative top offset: every row is 0. x + right / 2 beyond the width: column 30,
    // which reads the first block of the next row.
    player(30 * 64 - 10, 0, -80, -200, 80, 0);
    block(1, 0, 3);
    touch();
    ASSERT_EQ(door->calls.size(), 1u);
    EXPECT_EQ(door->calls[0].r[0], 0u);
    EXPECT_EQ(door->calls[0].r[1], 30u);
}

TEST_F(TransitionsTest, ElevatorRideProbesAheadOfTheRide) {
    struct Case {
        uint16_t direction;
        uint32_t row;
        uint16_t behaviour;
        bool taken;
    };
    // y 660, top -200, bottom 0: up probes row (660 + 128) >> 6 = 12, down (660 - 328) >> 6 = 5.
    for (Case c : {Case{0x40, 12, 4, true}, Case{0x40, 12, 5, false}, Case{0x80, 5, 5, true},
                   Case{0x80, 12, 4, false}, Case{0, 5, 5, true}, Case{0x40, 5, 5, false}}) {
        room(30, 20);
        for (uint16_t b = 0; b < 64; ++b)
            define(b, 0, b);
        machine.poke16(kRavikData + 20, c.direction);
        block(c.row, 10, c.behaviour);
        door->calls.clear();
        area->calls.clear();
        clear_sequence();
        ASSERT_TRUE(call_routine(kBgClipCheckTouchingTransitionOnElevator).returned);
        ASSERT_EQ(area->calls.size(), c.taken ? 1u : 0u) << c.direction << " " << c.row;
        if (!c.taken) continue;
        EXPECT_EQ(area->calls[0].r[0], c.row);
        EXPECT_EQ(area->calls[0].r[1], 10u);
        ASSERT_EQ(door->calls.size(), 1u);
        EXPECT_EQ(sequence(), "AD");
    }
    area_result = 1;
    door->calls.clear();
    machine.poke16(kRavikData + 20, 0x80);
    ASSERT_TRUE(call_routine(kBgClipCheckTouchingTransitionOnElevator).returned);
    EXPECT_TRUE(door->calls.empty());
}

TEST_F(TransitionsTest, UpwardRidePastTheBottomReadsRowHeight) {
    machine.poke16(kRavikData + 20, 0x40);
    player(672, 19 * 64 + 10, -80, -200, 80, 0);
    block(20, 10, 4); // the halfword after the map's last row
    ASSERT_TRUE(call_routine(kBgClipCheckTouchingTransitionOnElevator).returned);
    ASSERT_EQ(area->calls.size(), 1u);
    EXPECT_EQ(area->calls[0].r[0], 20u);
}

TEST_F(TransitionsTest, FixedValuesUseEachProbesOwnTable) {
    block(kProbes[0].row, kProbes[0].column, static_cast<uint16_t>(0x8103));
    define_fixed(kSideFixed, 0x8103, 3);
    block(kProbes[2].row, kProbes[2].column, static_cast<uint16_t>(0x8204));
    define_fixed(kCentreFixed, 0x8204, 0);
    block(kProbes[3].row, kProbes[3].column, static_cast<uint16_t>(0x8204));
    block(kProbes[1].row, kProbes[1].column, 0);
    touch();
    ASSERT_EQ(door->calls.size(), 1u);
    EXPECT_EQ(door->calls[0].r[1], 11u);
}

} // namespace
} // namespace tovaquarn::test
