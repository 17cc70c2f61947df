// The main road of the collision subsystem, each step with its routines together and only other
// subsystems stubbed: the collision query after the room load's set-up, the transition blocks and
// the elevator ride's end, and one playing frame's special-block contact.
#include <gtest/gtest.h>

#include "game/collision/transition_tank_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kSolid = 0x01000000;
constexpr uint32_t kSubGameMode1 = 0x03000BE0;

class CollisionMainRoadTest : public TransitionTankTest {
  protected:
    void SetUp() override {
        TransitionTankTest::SetUp();
        machine.poke32(kClipdataCodePointer, 0);
        machine.poke16(kSubGameMode1, 2);
    }
};

TEST_F(CollisionMainRoadTest, RoomLoadSetUpThenEveryQueryResolves) {
    // Other subsystems: the block action and the music.
    stub(kColBlockApplyClipdataAction, true, [this] {
        block(g_cpu.R[0], g_cpu.R[1], 0); // the action breaks the block
        g_cpu.R[0] = 1;
    });
    stub(kColSoundEventUpdateMusic);
    cart.word(0x08068F6C, 0x02030B00);
    cart.word(0x0806900C, 0x08460000);
    cart.word(0x080690D0, 0x08461000);
    for (uint32_t i = 0; i < 44; ++i)
        cart.byte(0x08460000 + i, 0xEE);
    for (uint32_t i = 0; i < 64; ++i)
        cart.byte(0x08461000 + i, 0);
    setup_code();
    EXPECT_EQ(machine.peek32(kClipdataCodePointer), kConversionCopy + 1);

    define(1, 1, 0);    // solid
    define(2, 4, 0);    // gentle slope, upper half
    define(3, 12, 0);   // platform
    define(4, 11, 130); // hatch of slot 2
    define(5, 0, 1);    // elevator platform (air)
    block(3, 3, 1);
    block(3, 4, 2);
    block(3, 5, 3);
    block(3, 6, 4);
    block(3, 7, 5);
    auto process = [this](uint32_t y, uint32_t x) {
        set_args({y, x});
        return call_routine(kClipdataProcess).r(0);
    };
    auto ravik = [this](uint32_t y, uint32_t x) {
        set_args({y, x});
        return call_routine(kClipdataProcessForRavik).r(0);
    };
    EXPECT_EQ(ravik(3 * 64 + 9, 4 * 64 + 20), 4u);
    EXPECT_EQ(ravik(3 * 64 + 10, 4 * 64 + 20), kSolid | 4);
    EXPECT_EQ(process(3 * 64 + 30, 5 * 64), 12u);
    machine.poke8(kHatchData + 2 * 4 + 1, 2);
    EXPECT_EQ(process(3 * 64, 6 * 64), 0u) << "an open hatch";
    machine.poke8(kHatchData + 2 * 4 + 1, 3);
    EXPECT_EQ(ravik(3 * 64, 6 * 64), kSolid | 1) << "a closing hatch";
    // The sprites' query refreshes the affecting record on the way.
    machine.poke8(kRavikData + 1, 0);
    EXPECT_EQ(process(3 * 64, 7 * 64), 0u);
    EXPECT_EQ(machine.peek16(kCurrentAffectingClipdata), 1u);
    // A pending action breaks the solid block: old answer now, the new one next time.
    machine.poke8(kCurrentClipdataAffectingAction, 9);
    EXPECT_EQ(process(3 * 64, 3 * 64), kSolid | 1);
    EXPECT_EQ(process(3 * 64, 3 * 64), 0u);
}

TEST_F(CollisionMainRoadTest, TouchingATransitionBlockStartsTheTransition) {
    door = &stub(kColConnectionCheckEnterDoor, true, [this] {
        note('D');
        machine.poke16(kSubGameMode1, 3);
        g_cpu.R[0] = 1;
    });
    probes({0, 0, 4, 0});
    touch();
    EXPECT_EQ(machine.peek16(kSubGameMode1), 3u);
    EXPECT_EQ(sequence(), "D");

    // The elevator ride reaching its end: the area transition.
    machine.poke16(kSubGameMode1, 2);
    area = &stub(kColConnectionCheckAreaConnection, true, [this] {
        note('A');
        machine.poke16(kSubGameMode1, 3);
        g_cpu.R[0] = 1;
    });
    clear_sequence();
    machine.poke16(kRavikData + 20, 0x40);
    block(12, 10, 4);
    ASSERT_TRUE(call_routine(kBgClipCheckTouchingTransitionOnElevator).returned);
    EXPECT_EQ(machine.peek16(kSubGameMode1), 3u);
    EXPECT_EQ(sequence(), "A");
}

TEST_F(CollisionMainRoadTest, OnePlayingFrameOfSpecialBlockContact) {
    constexpr uint32_t kSkipGate = 0x02030B10, kTransitionGate = 0x02030B11;
    cart.word(0x0806C000, kSkipGate);
    cart.word(0x0806C004, kTransitionGate);
    cart.word(0x0806C528, 0x08470000);
    cart.word(0x0806C52C, 0xFF);
    cart.word(0x0806CADC, 0x08471000);
    cart.word(0x0806CAE0, 0x1FF);
    cart.word(0x0806CB40, 0x08472000);
    cart.word(0x08472000, 0x08473001);
    stub(0x08473000, true, [this] { note('P'); });
    // The broken-block list: a delay of 0 removes the block at once.
    stub(kColBlockStoreBrokenReformBlock, true, [this] {
        note('S');
        if (g_cpu.R[3] == 0) block(g_cpu.R[2], g_cpu.R[1], 0);
    });
    machine.poke8(kSkipGate, 0);
    machine.poke8(kTransitionGate, 1);
    define(35, 1, 35);
    machine.poke8(kRavikData + 0, 0);
    machine.poke8(kRavikData + 1, 0);
    machine.poke16(kRavikData + 28, 0);
    // Standing on a crumble block with a missile tank at the centre probe.
    block(10, 10, 35);
    probes({0, 0, 0, 36});
    ASSERT_TRUE(call_routine(kBgClipCheckTouchingSpecialClipdata).returned);
    EXPECT_EQ(sequence(), "S");
    EXPECT_EQ(clip(10, 10), 0u) << "the crumble block broke";
    EXPECT_EQ(machine.peek8(kCollectingTank), 1u);
    EXPECT_EQ(machine.peek16(kEquipment + 6), 255u);
    EXPECT_EQ(spawn->calls.size(), 1u);

    // Hanging on a crumble ledge: it breaks and the player lets go.
    clear_sequence();
    machine.poke8(kRavikData + 1, 24);
    machine.poke16(kRavikData + 18, 0x10);
    block(8, 11, 35);
    ASSERT_TRUE(call_routine(kBgClipCheckTouchingSpecialClipdata).returned);
    EXPECT_EQ(sequence().substr(0, 2), "SP");
    EXPECT_EQ(clip(8, 11), 0u);
}

} // namespace
} // namespace tovaquarn::test
