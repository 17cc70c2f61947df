// Opt-in: with TOVAQUARN_TEST_CARTRIDGE naming the user's cartridge image, the set-ups that call no
// other routine and the velocity step (whose slope routine is the player core's) run through their
// host functions and through the reference interpreter over the cartridge's own code from the same
// random states; registers and memories must match. Without the variable the tests skip.
#include <random>
#include <sstream>

#include "game/player_physics/player_physics.h"
#include "game/player_pose/player_pose.h"
#include "game/runtime_library/runtime_library.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace game::player_pose;

constexpr uint32_t kDeadStackLow = kHarnessStackTop - 0x400;
constexpr uint32_t kRavikRecord = 0x03001244, kRavikCopy = 0x03001270;

class PoseCartridgeTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(game::runtime_library_routines());
        use_routines(game::player_physics_routines());
        use_routines(game::player_pose_routines());
        std::optional<std::vector<uint8_t>> image = user_cartridge();
        if (!image) GTEST_SKIP() << "TOVAQUARN_TEST_CARTRIDGE is not set";
        cart.image(std::move(*image));
    }

    // Random work RAM below the stack, the player's records with poses in range and sane physics.
    void random_state(std::mt19937& rng) {
        for (uint32_t a = 0x03000000; a < kDeadStackLow - 0x1000; ++a)
            machine.poke8(a, static_cast<uint8_t>(rng()));
        machine.poke8(kRavikRecord + kPose, static_cast<uint8_t>(rng() % 64));
        machine.poke8(kRavikCopy + kPose, static_cast<uint8_t>(rng() % 64));
        machine.poke8(kRavikRecord + kStanding, static_cast<uint8_t>(rng() % 3));
        machine.poke16(0x03001330 + 2, static_cast<uint16_t>(rng() % 2 ? 6 : 4));
        machine.poke16(0x03001330 + 4, static_cast<uint16_t>(rng() % 2 ? 128 : 48));
    }

    GameMachine::Memories live_memories() {
        GameMachine::Memories m = machine.memories();
        std::fill(m.iwram.begin() + (kDeadStackLow & 0x7FFF), m.iwram.begin() + (kHarnessStackTop & 0x7FFF),
                  0);
        return m;
    }
    void compare(uint32_t entry, int state) {
        const GameMachine::Memories start = machine.memories();
        const ArmCpuState cpu = g_cpu;
        const CallResult host = call_routine(entry);
        const GameMachine::Memories host_memory = live_memories();
        machine.restore(start);
        g_cpu = cpu;
        call_reference(entry);
        const GameMachine::Memories ref_memory = live_memories();
        std::ostringstream where;
        where << "routine 0x" << std::hex << entry << " state " << std::dec << state;
        EXPECT_EQ(register_differences(host.cpu, g_cpu, 0x2FF0), "") << where.str();
        EXPECT_TRUE(host_memory.ewram == ref_memory.ewram) << where.str();
        EXPECT_TRUE(host_memory.iwram == ref_memory.iwram) << where.str();
        machine.restore(start);
        g_cpu = cpu;
        machine.log.clear();
    }
};

TEST_F(PoseCartridgeTest, SetUpsWithoutCallsAndTheVelocityStep) {
    std::mt19937 rng(2001);
    for (int state = 0; state < 200; ++state) {
        random_state(rng);
        for (uint32_t entry : {kRavikSetFrozenPose, kRavikSetKnockbackPose, kRavikSetFallingPose,
                               kRavikSetGroundPoseWithTimer, kRavikUpdateVelocityPosition})
            compare(entry, state);
    }
}

} // namespace
} // namespace tovaquarn::test
