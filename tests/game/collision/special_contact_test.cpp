// Per-frame special-block contact: the driver's order and gates, crumble blocks under the feet
// (velocity, speed boost, the hitbox's span and its clamps) and in a ledge-hanging player's grip.
#include <gtest/gtest.h>

#include "game/collision/transition_tank_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kSkipGate = 0x02030800, kTransitionGate = 0x02030801;
constexpr uint32_t kSetPoseTable = 0x08450000, kSetPoseRoutine = 0x08451000;
constexpr FixedTables kOnCrumbleFixed{0x0806C528, 0x0806C52C, 0x08452000, 0x00FF, true};
constexpr FixedTables kGrabFixed{0x0806CADC, 0x0806CAE0, 0x08453000, 0x01FF, true};
constexpr uint16_t kCrumbleValue = 35, kSolidValue = 50;

class SpecialContactTest : public TransitionTankTest {
  protected:
    void SetUp() override {
        TransitionTankTest::SetUp();
        cart.word(0x0806C000, kSkipGate);
        cart.word(0x0806C004, kTransitionGate);
        cart.word(0x0806CB40, kSetPoseTable);
        cart.words(kSetPoseTable, std::vector<uint32_t>{0x08459001, kSetPoseRoutine | 1}); // control mode 1
        for (const FixedTables& f : {kOnCrumbleFixed, kGrabFixed}) {
            cart.word(f.types_word, f.table);
            cart.word(f.mask_word, f.mask);
        }
        machine.poke8(kSkipGate, 0);
        machine.poke8(kTransitionGate, 0xFE);
        define(kSolidValue, 1, kSolidValue);
        define(kCrumbleValue, 1, kCrumbleValue);
        store = &stub(kColBlockStoreBrokenReformBlock, true, [] { g_cpu.R[0] = 0x80; });
        set_pose = &stub(kSetPoseRoutine);
        machine.poke8(kRavikData + 0, 1);
        machine.poke8(kRavikData + 1, 0x81);
        machine.poke8(kRavikData + 6, 0);
        machine.poke16(kRavikData + 28, 0);
    }
    StubRecord *store = nullptr, *set_pose = nullptr;
};

TEST_F(SpecialContactTest, DriverOrderAndGates) {
    stub(kBgClipCheckGrabbingCrumbleBlock, true, [this] { note(g_cpu.R[0] == 0 ? 'G' : 'g'); });
    stub(kBgClipCheckTouchingTransitionOnElevator, true, [this] { note('E'); });
    stub(kBgClipCheckTouchingTransitionOrTank, true, [this] { note('T'); });
    stub(kBgClipCheckWalkingOnCrumbleBlock, true, [this] { note('W'); });
    struct Case {
        uint8_t pose, skip, transition;
        const char* calls;
    };
    for (Case c : {Case{3, 0, 1, "GTW"}, Case{3, 0, 0xFE, "GW"}, Case{3, 0x80, 1, "G"},
                   Case{23, 0x80, 1, "GE"}, Case{23, 0, 0xFF, "GE"}}) {
        clear_sequence();
        machine.poke8(kRavikData + 1, c.pose);
        machine.poke8(kSkipGate, c.skip);
        machine.poke8(kTransitionGate, c.transition);
        machine.log.clear();
        ASSERT_TRUE(call_routine(kBgClipCheckTouchingSpecialClipdata).returned);
        EXPECT_EQ(sequence(), c.calls) << int(c.pose) << " " << int(c.skip) << " " << int(c.transition);
        if (c.pose == 23) {
            for (const BusAccess& a : machine.log) {
                EXPECT_NE(a.address, kSkipGate) << "gates not read while riding";
            }
        }
    }
}

TEST_F(SpecialContactTest, CrumbleBlocksUnderTheFeet) {
    // Hitbox from x - 80 to x + 80 at x = 672: columns 9 to 11; bottom row (660 + 0 + 2) >> 6 = 10.
    struct Case {
        uint8_t pose, boost;
        int16_t velocity;
        uint32_t delay; // 2: nothing handed over
    };
    for (Case c : {Case{0x81, 0, 0, 0}, Case{0x81, 0, 5, 0}, Case{0x81, 0, -1, 2}, Case{3, 0x80, 0, 1},
                   Case{3, 0, 0, 0}, Case{0x81, 0x80, 0, 0}}) {
        for (uint32_t col = 9; col <= 11; ++col)
            block(10, col, kCrumbleValue);
        block(10, 12, kCrumbleValue);
        block(11, 10, kCrumbleValue);
        machine.poke8(kRavikData + 1, c.pose);
        machine.poke8(kRavikData + 6, c.boost);
        machine.poke16(kRavikData + 28, static_cast<uint16_t>(c.velocity));
        store->calls.clear();
        ASSERT_TRUE(call_routine(kBgClipCheckWalkingOnCrumbleBlock).returned);
        if (c.delay == 2) {
            EXPECT_TRUE(store->calls.empty());
            continue;
        }
        ASSERT_EQ(store->calls.size(), 3u);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(store->calls[i].r, (std::array<uint32_t, 4>{3, 9 + i, 10, c.delay}));
        }
    }
}

TEST_F(SpecialContactTest, OnlyTheCrumbleBlocksUnderTheHitbox) {
    block(10, 9, kSolidValue);
    block(10, 10, kSolidValue);
    block(10, 11, kCrumbleValue);
    ASSERT_TRUE(call_routine(kBgClipCheckWalkingOnCrumbleBlock).returned);
    ASSERT_EQ(store->calls.size(), 1u);
    EXPECT_EQ(store->calls[0].r[1], 11u);
    // A fixed crumble value through the per-block check's own table.
    block(10, 10, static_cast<uint16_t>(0x8023));
    define_fixed(kOnCrumbleFixed, 0x8023, 35);
    store->calls.clear();
    ASSERT_TRUE(call_routine(kBgClipCheckWalkingOnCrumbleBlock).returned);
    EXPECT_EQ(store->calls.size(), 2u);
}

TEST_F(SpecialContactTest, WalkingClampsAtTheRoomsEdges) {
    // Left edge negative: column 0; right edge beyond the width: column 30 (the width itself);
    // row beyond the height: row 20.
    player(30 * 64 - 10, 20 * 64 + 100, -2000, -200, 2000, 100);
    StubRecord& on = stub(kBgClipCheckOnCrumbleBlock);
    ASSERT_TRUE(call_routine(kBgClipCheckWalkingOnCrumbleBlock).returned);
    ASSERT_EQ(on.calls.size(), 31u);
    EXPECT_EQ(on.calls.front().r[1], 0u);
    EXPECT_EQ(on.calls.back().r[1], 30u);
    EXPECT_EQ(on.calls.front().r[0], 20u);
    player(672, 660, 100, -200, -100, 0); // left beyond right: nothing
    on.calls.clear();
    ASSERT_TRUE(call_routine(kBgClipCheckWalkingOnCrumbleBlock).returned);
    EXPECT_TRUE(on.calls.empty());
}

TEST_F(SpecialContactTest, GrippingACrumbleBlock) {
    // Facing left at x 672, y 660: gripped point (640, 536), block (8, 10).
    struct Case {
        uint16_t direction;
        uint32_t mode;
        uint16_t gripped;
        bool stored, let_go;
    };
    for (Case c : {Case{0x20, 0, kCrumbleValue, true, true}, Case{0x20, 0, kSolidValue, false, false},
                   Case{0x20, 0, 0, false, true}, Case{0x20, 1, kCrumbleValue, false, false},
                   Case{0x20, 0x100, kCrumbleValue, true, true}, Case{0x20, 2, 0, false, true}}) {
        machine.poke8(kRavikData + 1, 24);
        machine.poke16(kRavikData + 18, c.direction);
        block(8, 10, c.gripped);
        store->calls.clear();
        set_pose->calls.clear();
        set_args({c.mode});
        ASSERT_TRUE(call_routine(kBgClipCheckGrabbingCrumbleBlock).returned);
        ASSERT_EQ(store->calls.size(), c.stored ? 1u : 0u) << c.gripped << " mode " << c.mode;
        if (c.stored) {
            EXPECT_EQ(store->calls[0].r, (std::array<uint32_t, 4>{3, 10, 8, 0}));
        }
        ASSERT_EQ(set_pose->calls.size(), c.let_go ? 1u : 0u) << c.gripped << " mode " << c.mode;
        if (c.let_go) {
            EXPECT_EQ(set_pose->calls[0].r[0], 254u);
        }
    }
    // Facing right: (704, 536), block (8, 11).
    machine.poke16(kRavikData + 18, 0x10);
    block(8, 11, kCrumbleValue);
    store->calls.clear();
    set_args({0});
    ASSERT_TRUE(call_routine(kBgClipCheckGrabbingCrumbleBlock).returned);
    ASSERT_EQ(store->calls.size(), 1u);
    EXPECT_EQ(store->calls[0].r[1], 11u);
    // Not hanging: nothing.
    machine.poke8(kRavikData + 1, 25);
    store->calls.clear();
    set_pose->calls.clear();
    set_args({0});
    ASSERT_TRUE(call_routine(kBgClipCheckGrabbingCrumbleBlock).returned);
    EXPECT_TRUE(store->calls.empty());
    EXPECT_TRUE(set_pose->calls.empty());
}

} // namespace
} // namespace tovaquarn::test
