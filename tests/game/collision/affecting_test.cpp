// Affecting blocks and ground effects: movement and hazard codes against the room's effect and
// surface, the elevator check's place in the query, the ground behaviours; and elevator
// availability over the elevator and disable tables.
#include <gtest/gtest.h>

#include <array>

#include "game/collision/collision_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kPlatformByte = 0x02030100;
constexpr uint32_t kElevatorTable = 0x08430000, kDisableTable = 0x08431000;

class AffectingTest : public CollisionTest {
  protected:
    void SetUp() override {
        CollisionTest::SetUp();
        cart.word(0x08068F6C, kPlatformByte);
        cart.word(0x0806900C, kElevatorTable);
        cart.word(0x080690D0, kDisableTable);
        room(20, 20);
        machine.poke8(kCurrentRoomEntry + 1, 0);
        machine.poke8(kCurrentRoomEntry + 20, 0);
        machine.poke16(kEffectYPosition, 1000);
        machine.poke8(kRavikData + 1, 0x81);
        music = &stub(kColSoundEventUpdateMusic, true, [] { g_cpu.R[0] = 0x77; });
    }
    // Block value 1 at (row 5, column 5) with behaviour b; returns the query's result at y.
    uint32_t affecting(uint16_t b, uint32_t y = 5 * 64) {
        define(1, 0, b);
        block(y >> 6, 5, 1);
        machine.poke16(kCurrentAffectingClipdata, 0xC5C5);
        machine.poke16(kCurrentAffectingClipdata + 2, 0xC5C5);
        set_args({y, 5 * 64 + 3});
        const uint32_t r = call_routine(kClipdataCheckCurrentAffectingAtPosition).r(0);
        EXPECT_EQ(r, static_cast<uint32_t>(machine.peek16(kCurrentAffectingClipdata) << 16 |
                                           machine.peek16(kCurrentAffectingClipdata + 2)));
        return r;
    }
    StubRecord* music = nullptr;
};

TEST_F(AffectingTest, MovementCodes) {
    stub(kClipdataCheckElevatorDisabled, true, [] { g_cpu.R[0] = 0; });
    struct Case {
        uint16_t behaviour;
        uint32_t movement;
    };
    for (Case c : {Case{1, 1}, Case{2, 2}, Case{8, 3}, Case{7, 4}, Case{9, 5}, Case{10, 6}, Case{11, 7},
                   Case{96, 8}, Case{0, 0}, Case{3, 0}, Case{97, 0}, Case{0x8001, 0}}) {
        EXPECT_EQ(affecting(c.behaviour) >> 16, c.movement) << c.behaviour;
    }
}

TEST_F(AffectingTest, HazardCodesFromTheBlockAndTheRoomEffect) {
    struct Case {
        uint8_t properties, kind;
        uint16_t behaviour;
        uint32_t y, hazard;
    };
    for (Case c : {Case{0, 0, 64, 320, 1}, Case{0x44, 5, 64, 320, 1}, Case{0x44, 3, 0, 999, 4},
                   Case{0x44, 3, 0, 1000, 2}, Case{0x44, 1, 0, 999, 0}, Case{0x44, 1, 0, 1000, 1},
                   Case{0x44, 2, 0, 1001, 2}, Case{0x44, 4, 0, 1000, 3}, Case{0x44, 4, 0, 900, 0},
                   Case{0x44, 5, 0, 100, 5}, Case{0x44, 6, 0, 1200, 6}, Case{0x44, 7, 0, 1200, 0},
                   Case{0, 2, 0, 1200, 0}, Case{0x44, 0, 0, 1200, 0}}) {
        machine.poke8(kCurrentRoomEntry + 1, c.properties);
        machine.poke8(kCurrentRoomEntry + 20, c.kind);
        EXPECT_EQ(affecting(c.behaviour, c.y) & 0xFFFF, c.hazard) << int(c.kind) << " at " << c.y;
    }
}

TEST_F(AffectingTest, ElevatorCheckOnlyWhileNotRiding) {
    StubRecord& check = stub(kClipdataCheckElevatorDisabled, true, [] { g_cpu.R[0] = 0x80; });
    machine.poke8(kPlatformByte, 0xC5);
    machine.poke8(kRavikData + 1, 23);
    EXPECT_EQ(affecting(1) >> 16, 1u);
    EXPECT_TRUE(check.calls.empty());
    EXPECT_EQ(machine.peek8(kPlatformByte), 0u);

    machine.poke8(kPlatformByte, 0xC5);
    machine.poke8(kRavikData + 1, 3);
    EXPECT_EQ(affecting(2), 0u);
    ASSERT_EQ(check.calls.size(), 1u);
    EXPECT_EQ(check.calls[0].r[0], 2u);
    EXPECT_EQ(machine.peek8(kPlatformByte), 0u);
    // The byte is cleared after the check.
    EXPECT_GT(machine.log.size(), check.calls[0].log_position);
    machine.poke8(kPlatformByte, 0xC5);
    EXPECT_EQ(affecting(8) >> 16, 3u);
    EXPECT_EQ(machine.peek8(kPlatformByte), 0xC5u) << "no platform, no write";
}

TEST_F(AffectingTest, OutsideTheRoomBothQueriesGiveZero) {
    block(19, 5, 1);
    define(1, 0, 80);
    for (uint32_t y : {19u * 64 + 63, 20u * 64, 0xFFFFu}) {
        machine.poke16(kCurrentAffectingClipdata, 0xC5C5);
        set_args({y, 5 * 64});
        const uint32_t r = call_routine(kClipdataCheckCurrentAffectingAtPosition).r(0);
        EXPECT_EQ(machine.peek16(kCurrentAffectingClipdata), 0u);
        set_args({y, 5 * 64});
        const uint32_t g = call_routine(kClipdataGetGroundEffect).r(0);
        EXPECT_EQ(g, y < 20 * 64 ? 1u : 0u) << y;
        EXPECT_EQ(r, 0u);
    }
    set_args({64, 20 * 64});
    EXPECT_EQ(call_routine(kClipdataGetGroundEffect).r(0), 0u);
}

TEST_F(AffectingTest, GroundEffects) {
    struct Case {
        uint16_t behaviour;
        uint32_t effect;
    };
    for (Case c :
         {Case{80, 1}, Case{81, 2}, Case{82, 4}, Case{83, 5}, Case{84, 3}, Case{0, 0}, Case{85, 0}}) {
        define(1, 0, c.behaviour);
        block(3, 3, 1);
        set_args({0x10000 + 3 * 64, 3 * 64 + 63});
        EXPECT_EQ(call_routine(kClipdataGetGroundEffect).r(0), c.effect) << c.behaviour;
    }
    define_fixed(kAffectingFixed, 0x8005, 80);
    block(3, 3, 0x8005);
    set_args({3 * 64, 3 * 64});
    EXPECT_EQ(call_routine(kClipdataGetGroundEffect).r(0), 0u);
    // The affecting query does take a fixed value's behaviour from its own table.
    define_fixed(kAffectingFixed, 0x8005, 9);
    set_args({3 * 64, 3 * 64});
    EXPECT_EQ(call_routine(kClipdataCheckCurrentAffectingAtPosition).r(0) >> 16, 5u);
}

class ElevatorTest : public AffectingTest {
  protected:
    void SetUp() override {
        AffectingTest::SetUp();
        // Elevator i joins (area i, room 10 + i) and (area i + 1, room 20 + i).
        for (uint8_t i = 0; i < 11; ++i) {
            cart.byte(kElevatorTable + 4 * i, i);
            cart.byte(kElevatorTable + 4 * i + 1, 10 + i);
            cart.byte(kElevatorTable + 4 * i + 2, i + 1);
            cart.byte(kElevatorTable + 4 * i + 3, 20 + i);
        }
        for (uint32_t r = 0; r < 4; ++r)
            range(r, 250, 251, {});
        machine.poke8(kLastElevatorUsed, 0xC5);
        machine.poke8(kElevatorDirection, 0xC5);
    }
    void range(uint32_t r, uint8_t first, uint8_t end, std::array<uint8_t, 11> bytes) {
        cart.byte(kDisableTable + 16 * r, first);
        cart.byte(kDisableTable + 16 * r + 1, end);
        for (uint32_t e = 0; e < 11; ++e)
            cart.byte(kDisableTable + 16 * r + 2 + e, bytes[e]);
    }
    uint32_t check(uint8_t area, uint8_t room_number, uint8_t event, uint32_t direction) {
        machine.poke8(kCurrentArea, area);
        machine.poke8(kCurrentRoom, room_number);
        machine.poke8(kEventCounter, event);
        set_args({direction});
        return call_routine(kClipdataCheckElevatorDisabled).r(0);
    }
};

TEST_F(ElevatorTest, FirstMatchingEntryWins) {
    // Entry 7's first end equals entry 4's second end.
    cart.byte(kElevatorTable + 4 * 7, 5);
    cart.byte(kElevatorTable + 4 * 7 + 1, 24);
    EXPECT_EQ(check(5, 24, 0, 2), 0u);
    EXPECT_EQ(machine.peek8(kLastElevatorUsed), 4u);
    EXPECT_EQ(machine.peek8(kElevatorDirection), 1u);
    ASSERT_EQ(music->calls.size(), 1u);
    EXPECT_EQ(music->calls[0].r[0], 64u);
    EXPECT_EQ(check(3, 13, 0, 1), 0u);
    EXPECT_EQ(machine.peek8(kElevatorDirection), 2u);
    EXPECT_EQ(music->calls[1].r[0], 65u);
}

TEST_F(ElevatorTest, RangesAreHalfOpenAndCombine) {
    std::array<uint8_t, 11> two{}, five{};
    two[2] = 0x82;
    five[5] = 0x85;
    range(0, 40, 50, two);
    range(3, 45, 60, five);
    EXPECT_EQ(check(2, 12, 40, 1), 0x82u);
    EXPECT_EQ(check(2, 12, 49, 1), 0x82u);
    EXPECT_EQ(check(2, 12, 50, 1), 0u);
    EXPECT_EQ(check(5, 15, 47, 1), 0x85u) << "both ranges hold 47";
    EXPECT_EQ(check(2, 12, 47, 1), 0x82u);
    EXPECT_EQ(machine.peek8(kLastElevatorUsed), 2u);
    machine.poke8(kElevatorDirection, 0xC5);
    const size_t calls = music->calls.size();
    EXPECT_EQ(check(5, 15, 59, 2), 0x85u);
    EXPECT_EQ(machine.peek8(kElevatorDirection), 0xC5u) << "disabled: direction unchanged";
    EXPECT_EQ(music->calls.size(), calls) << "disabled: no music";
}

TEST_F(ElevatorTest, RoomWithoutElevatorIsAvailable) {
    EXPECT_EQ(check(9, 99, 0, 2), 0u);
    EXPECT_EQ(machine.peek8(kLastElevatorUsed), 255u);
    EXPECT_EQ(machine.peek8(kElevatorDirection), 1u);
    EXPECT_EQ(music->calls.size(), 1u);
}

TEST_F(ElevatorTest, TheAffectingQueryCancelsADisabledPlatform) {
    std::array<uint8_t, 11> one{};
    one[1] = 1;
    range(1, 0, 255, one);
    machine.poke8(kCurrentArea, 1);
    machine.poke8(kCurrentRoom, 11);
    machine.poke8(kEventCounter, 7);
    EXPECT_EQ(affecting(1) >> 16, 0u);
    machine.poke8(kCurrentRoom, 12);
    EXPECT_EQ(affecting(1) >> 16, 1u);
}

} // namespace
} // namespace tovaquarn::test
