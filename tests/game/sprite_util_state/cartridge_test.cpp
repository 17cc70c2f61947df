// Opt-in: with TOVAQUARN_TEST_CARTRIDGE naming the user's cartridge image, each sprite helper that
// calls no other routine runs through its host function and through the reference interpreter over
// the cartridge's own code from the same random states; registers and the memories that follow
// must match. Without the variable the tests skip.
#include <random>
#include <sstream>

#include "helpers_fixture.h"

namespace tovaquarn::test::helpers {
namespace {

constexpr uint32_t kDeadStackLow = kHarnessStackTop - 0x400;
constexpr uint32_t kFrameList = 0x02020000;
constexpr uint32_t kEquipmentAddress = 0x03001310;

class HelpersCartridgeTest : public HelpersTest {
  protected:
    void SetUp() override {
        HelpersTest::SetUp();
        std::optional<std::vector<uint8_t>> image = user_cartridge();
        if (!image) GTEST_SKIP() << "TOVAQUARN_TEST_CARTRIDGE is not set";
        cart.image(std::move(*image));
    }
    // Random sprite slots, working copy, sub-sprites, player records and equipment; animation
    // pointers into a random frame list in EWRAM, slot bytes below 24.
    void random_state(std::mt19937& rng) {
        for (uint32_t i = 0; i < 64; ++i)
            machine.poke8(kFrameList + i, static_cast<uint8_t>(rng() % 4 ? rng() % 8 : 0));
        auto sprite = [&](uint32_t a) {
            for (uint32_t i = 0; i < kSpriteRecordSize; ++i)
                machine.poke8(a + i, static_cast<uint8_t>(rng()));
            machine.poke32(a + kAnimation, kFrameList);
            machine.poke16(a + kAnimationFrame, static_cast<uint16_t>(rng() % 6));
            machine.poke8(a + kPrimarySlot, static_cast<uint8_t>(rng() % 24));
            machine.poke8(a + kLinkedSlot, static_cast<uint8_t>(rng() % 2 ? 0xFF : rng() % 24));
            machine.poke8(a + kSecondarySlot, static_cast<uint8_t>(rng() % 24));
            machine.poke8(a + kSpriteId, static_cast<uint8_t>(0x50 + rng() % 3));
        };
        for (uint32_t s = 0; s < kSpriteSlots; ++s)
            sprite(slot(kSpriteData, s));
        sprite(kCurrentSprite);
        for (uint32_t sub : {0x03000784u, 0x03000794u}) {
            machine.poke32(sub, kFrameList);
            machine.poke16(sub + 4, static_cast<uint16_t>(rng() % 6));
            machine.poke8(sub + 6, static_cast<uint8_t>(rng()));
        }
        for (uint32_t i = 0; i < 0x2C; ++i)
            machine.poke8(kRavikData + i, static_cast<uint8_t>(rng()));
        machine.poke8(kRavikData + kRavikPose, static_cast<uint8_t>(rng() % 70));
        for (uint32_t i = 0; i < 14; ++i)
            machine.poke8(kEquipmentAddress + i, static_cast<uint8_t>(rng() % 3 ? rng() % 120 : rng()));
        machine.poke8(kSpriteRandomNumber, static_cast<uint8_t>(rng()));
        machine.poke8(0x03000BE5, static_cast<uint8_t>(rng()));
    }
    GameMachine::Memories live_memories() {
        GameMachine::Memories m = machine.memories();
        std::fill(m.iwram.begin() + (kDeadStackLow & 0x7FFF), m.iwram.begin() + (kHarnessStackTop & 0x7FFF),
                  0);
        return m;
    }
    void compare(uint32_t entry, std::vector<uint32_t> args, int state, std::vector<uint32_t> stacked = {}) {
        const GameMachine::Memories start = machine.memories();
        for (size_t i = 0; i < args.size(); ++i)
            g_cpu.R[i] = args[i];
        const ArmCpuState cpu = g_cpu;
        const CallResult host = call_routine(entry, true, stacked);
        const GameMachine::Memories host_memory = live_memories();
        machine.restore(start);
        g_cpu = cpu;
        call_reference(entry, true, stacked);
        const GameMachine::Memories ref_memory = live_memories();
        std::ostringstream where;
        where << "routine 0x" << std::hex << entry << " state " << std::dec << state;
        EXPECT_EQ(register_differences(host.cpu, g_cpu, 0x2FF1), "") << where.str();
        EXPECT_TRUE(host_memory.ewram == ref_memory.ewram) << where.str();
        EXPECT_TRUE(host_memory.iwram == ref_memory.iwram) << where.str();
        machine.restore(start);
        g_cpu = cpu;
        machine.log.clear();
    }
};

TEST_F(HelpersCartridgeTest, LeafRoutinesFromRandomStates) {
    std::mt19937 rng(1616);
    auto r = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    const uint32_t no_args[] = {kChooseRandomXFlip,
                                kChooseRandomXDirection,
                                kChooseRandomXDirectionRoomSlot,
                                kFaceRavikXFlip,
                                kFaceRavikDirection,
                                kFaceAwayFromRavikXFlip,
                                kFaceAwayFromRavikDirection,
                                kHasCurrentAnimationEnded,
                                kHasCurrentAnimationNearlyEnded,
                                kHasSubSprite1AnimationEnded,
                                kHasSubSprite1AnimationNearlyEnded,
                                kHasSubSprite2AnimationEnded,
                                kHasSubSprite2AnimationNearlyEnded,
                                kUpdateFreezeTimer,
                                kUpdatePrimaryFreezeTimer,
                                kSetEnergyAndAmmoToMax,
                                kRefillEnergy,
                                kRefillMissiles,
                                kRefillPowerBombs,
                                kHealRavikOfOneTank,
                                kCheckEnergyFullAndMissilesNotFull,
                                kCheckMissilesFullAndEnergyNotFull,
                                kCheckCrouchingOrMorphed,
                                kCheckMorphed,
                                kCheckStopSpritesPose,
                                kCheckDamagingPose,
                                kCheckHangingOnLedge,
                                kCheckOnCeilingLadder,
                                kCheckPullingSelfUp,
                                kTrySetAbsorbXFlag};
    for (int state = 0; state < 60; ++state) {
        random_state(rng);
        for (uint32_t entry : no_args)
            compare(entry, {}, state);
        compare(kHasAnimationEnded, {r(24)}, state);
        compare(kHasAnimationNearlyEnded, {r(24)}, state);
        for (uint32_t entry : {kNearLeftRight, kNearAboveBelow, kNearFrontBehind, kNearFrontBehindY,
                               kNearAboveBelowSeparateRanges})
            compare(entry, {r(0x200), r(0x200), r(0x200)}, state);
        for (uint32_t entry : {kUpdateSecondaryFreezeTimer, kUnfreezeSecondarySprites})
            compare(entry, {0x50 + r(3), r(24)}, state);
        compare(kSetLinkedSpriteOamPointer, {0x08300000 + r(0x1000)}, state);
        compare(kSetSecondarySpriteOamPointer, {0x08300000 + r(0x1000)}, state);
        compare(kRefillRavik, {r(40), r(40), r(40)}, state);
        for (uint32_t entry : {kCountSecondarySprites, kCountPrimarySprites, kFindPrimary, kFindSecondary,
                               kFindSecondaryWithRamSlot})
            compare(entry, {0x50 + r(3), r(24)}, state);
        compare(kRotateTowardsTarget, {r(256), r(0x10000), r(0x10000), r(0x10000)}, state, {r(0x10000)});
        compare(kRotateTowardsTarget, {r(256), 0x4000 - r(200), 0x5000 + r(120) - 60, 0x4000}, state,
                {0x5000});
    }
}

} // namespace
} // namespace tovaquarn::test::helpers
