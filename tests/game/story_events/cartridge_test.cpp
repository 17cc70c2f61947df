// Opt-in: with TOVAQUARN_TEST_CARTRIDGE naming the user's cartridge image, the routines of this
// subsystem that call no other routine run through their host functions and through the reference
// interpreter over the cartridge's own code from the same random states; registers and memories must
// match. Without the variable the tests skip.
#include <random>
#include <sstream>

#include "game/story_events/story_events.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace game::story_events;

constexpr uint32_t kDeadStackLow = kHarnessStackTop - 0x400;

class StoryCartridgeTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(game::story_events_routines());
        std::optional<std::vector<uint8_t>> image = user_cartridge();
        if (!image) GTEST_SKIP() << "TOVAQUARN_TEST_CARTRIDGE is not set";
        cart.image(std::move(*image));
    }
    GameMachine::Memories live_memories() {
        GameMachine::Memories m = machine.memories();
        std::fill(m.iwram.begin() + (kDeadStackLow & 0x7FFF), m.iwram.begin() + (kHarnessStackTop & 0x7FFF),
                  0);
        return m;
    }
    void compare(uint32_t entry, std::initializer_list<uint32_t> args, int state) {
        const GameMachine::Memories start = machine.memories();
        set_args(args);
        const ArmCpuState cpu = g_cpu;
        const CallResult host = call_routine(entry);
        const GameMachine::Memories host_memory = live_memories();
        machine.restore(start);
        g_cpu = cpu;
        call_reference(entry);
        const GameMachine::Memories ref_memory = live_memories();
        std::ostringstream where;
        where << "routine 0x" << std::hex << entry << " state " << std::dec << state;
        EXPECT_EQ(register_differences(host.cpu, g_cpu, 0x0FF0), "") << where.str();
        EXPECT_TRUE(host_memory.ewram == ref_memory.ewram) << where.str();
        EXPECT_TRUE(host_memory.iwram == ref_memory.iwram) << where.str();
    }
};

TEST_F(StoryCartridgeTest, PlayTimeClock) {
    std::mt19937 rng(0x28109);
    for (int state = 0; state < 200; ++state) {
        const uint8_t near[4] = {static_cast<uint8_t>(rng() % 2 ? 99 : rng() % 120),
                                 static_cast<uint8_t>(rng() % 2 ? 59 : rng() % 64),
                                 static_cast<uint8_t>(rng() % 2 ? 59 : rng() % 64),
                                 static_cast<uint8_t>(rng() % 2 ? 63 : rng() % 256)};
        for (uint32_t i = 0; i < 4; ++i)
            machine.poke8(0x03000138 + i, near[i]);
        machine.poke8(0x0300013C, rng() % 8 == 0 ? 1 : 0);
        compare(kInGameTimerUpdate, {}, state);
    }
}

TEST_F(StoryCartridgeTest, EventBasedDoorLookup) {
    std::mt19937 rng(0x28101);
    for (int state = 0; state < 200; ++state) {
        machine.poke8(0x0300002C, static_cast<uint8_t>(rng() % 8));
        machine.poke8(0x03000B87, static_cast<uint8_t>(rng() % 110));
        compare(kConnectionFindEventBasedDoor, {static_cast<uint32_t>(rng() % 64 | (rng() & 0xFF00))}, state);
    }
}

TEST_F(StoryCartridgeTest, BlockListInsideTheMap) {
    std::mt19937 rng(0x28103);
    constexpr uint32_t kMap = 0x02026000;
    for (int state = 0; state < 50; ++state) {
        const uint32_t width = 16 + rng() % 48, height = 12 + rng() % 30;
        machine.poke32(0x03000084 + 24, kMap);
        machine.poke16(0x03000084 + 28, static_cast<uint16_t>(width));
        machine.poke16(0x03000084 + 30, static_cast<uint16_t>(height));
        for (uint32_t slot = 0; slot < 64; ++slot) {
            const uint32_t row = rng() % height, column = rng() % width;
            machine.poke16(0x02035D20 + 2 * slot, static_cast<uint16_t>(rng() % 3 ? column << 8 | row : 0));
        }
        compare(kRoomMapWriteBlockList, {static_cast<uint32_t>(rng())}, state);
    }
}

} // namespace
} // namespace tovaquarn::test
