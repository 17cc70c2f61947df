// The main road run together: frames of the contact pass with the real overlap test, damage routine
// and hurt response (only the pose checks and the set-pose routine stubbed): an enemy hurts the
// player by its suit-scaled contact damage, is left out of the next 14 passes and hurts again in
// the 15th; a harmless sprite in a lower slot shields the player for a frame. And the block map
// probes under a walking sprite.
#include <gtest/gtest.h>

#include "pass_fixture.h"

namespace tovaquarn::test::contact {
namespace {

class MainRoadTest : public PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        cart.word(0x0800FF10, kSecondaryStats);
        cart.word(0x0800FF14, kPrimaryStats);
        cart.word(0x0800FF18, kFactorTable);
        const uint16_t rows[4][3] = {{10, 5, 2}, {10, 8, 6}, {20, 10, 5}, {1, 1, 1}};
        factors(kFactorTable, rows);
        pose_table(0x0800FF1C, 0);
    }
};

TEST_F(MainRoadTest, AnEnemyHurtsOncePerFifteenFrames) {
    machine.poke8(kEquipment + kSuitBits, 0x10); // Aegis: column 1
    machine.poke16(kEquipment + kEnergy, 0x0199);
    place(5, kOverlap, 2);
    stats(0x25, 40, 2);    // class 2: factor 10 → damage 40
    place(2, kOverlap, 0); // a harmless sprite in a lower slot
    run_pass();
    EXPECT_EQ(countdown(2), 14u);
    EXPECT_EQ(machine.peek16(kEquipment + kEnergy), 0x0199u); // shielded for this frame
    uint32_t hurts = 0;
    for (uint32_t frame = 1; frame <= 16; ++frame) {
        const uint32_t before = machine.peek16(kEquipment + kEnergy);
        run_pass();
        if (machine.peek16(kEquipment + kEnergy) != before) {
            ++hurts;
            EXPECT_EQ(before - machine.peek16(kEquipment + kEnergy), 40u);
            EXPECT_TRUE(frame == 1 || frame == 16) << frame;
        }
    }
    EXPECT_EQ(hurts, 2u);
    EXPECT_EQ(requests, (std::vector<PoseRequest>{{250, kMode}, {250, kMode}}));
    EXPECT_EQ(machine.peek16(kRavikData + kRavikDirection), 0x10u);
}

TEST_F(MainRoadTest, ProbesUnderAWalkingSprite) {
    const uint32_t words[] = {0x08011130, 0x080110EC, 0x0801115C, 0x08011144,
                              0x08011100, 0x0801111C, 0x08011170};
    for (uint32_t i = 0; i < 7; ++i)
        cart.word(words[i], 0x0000FFC0 | (0x10000u << i));
    // A gentle slope rising to the right over a type-6 and a type-7 block, then flat ground.
    stub(kScClipdataProcess, true, [] {
        const uint32_t column = (g_cpu.R[1] & 0xFFFF) >> 6, row = (g_cpu.R[0] & 0xFFFF) >> 6;
        if (row != 0x20)
            g_cpu.R[0] = row > 0x20 ? 0x01000001 : 0;
        else
            g_cpu.R[0] = column == 0 ? 6 : column == 1 ? 7 : 0;
    });
    const uint32_t floor[] = {0x0800 + 63, 0x0800 + 32, 0x0800 + 31, 0x0800,
                              0x0800}; // last: flat beyond the slope
    const uint32_t xs[] = {0, 63, 64, 127, 128};
    uint32_t y = 0x0800 + 62;
    for (uint32_t i = 0; i < 5; ++i) {
        machine.poke16(kCurrentSprite + kY, y);
        machine.poke16(kCurrentSprite + kX, xs[i]);
        call_routine(kAlignOnSlopeAtOrigin);
        y = machine.peek16(kCurrentSprite + kY);
        EXPECT_EQ(y, floor[i]) << i;
    }
}

} // namespace
} // namespace tovaquarn::test::contact
