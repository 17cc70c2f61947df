// Opt-in: with TOVAQUARN_TEST_CARTRIDGE naming the user's cartridge image, each routine that calls
// nothing outside this subsystem runs through its host function and through the reference
// interpreter over the cartridge's own code from the same random states; the memories that follow
// must match. Without the variable the tests skip.
#include <random>
#include <sstream>

#include "game/in_game/in_game.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

namespace ig = game::in_game;

constexpr uint32_t kDeadStackLow = kHarnessStackTop - 0x400;

class InGameCartridgeTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(game::in_game_routines());
        std::optional<std::vector<uint8_t>> image = user_cartridge();
        if (!image) GTEST_SKIP() << "TOVAQUARN_TEST_CARTRIDGE is not set";
        cart.image(std::move(*image));
    }
    // The RAM variable whose address the cartridge word at `word` holds.
    uint32_t variable(uint32_t word) { return machine.peek32(word); }

    GameMachine::Memories live_memories() {
        GameMachine::Memories m = machine.memories();
        std::fill(m.iwram.begin() + (kDeadStackLow & 0x7FFF), m.iwram.begin() + (kHarnessStackTop & 0x7FFF),
                  0);
        return m;
    }
    // Host function and reference interpreter from the current state; memories and callee-saved
    // registers must agree.
    void compare(uint32_t entry, uint32_t r0, int state) {
        const GameMachine::Memories start = machine.memories();
        g_cpu.R[0] = r0;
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
        EXPECT_TRUE(host_memory.io == ref_memory.io) << where.str();
        EXPECT_TRUE(host_memory.vram == ref_memory.vram && host_memory.oam == ref_memory.oam &&
                    host_memory.palette == ref_memory.palette)
            << where.str();
        machine.restore(start);
        g_cpu = cpu;
        machine.log.clear();
    }
};

TEST_F(InGameCartridgeTest, DemoRoutines) {
    std::mt19937 rng(106);
    const uint32_t end_value = machine.peek32(0x0800CAC4);
    for (int state = 0; state < 60; ++state) {
        for (uint32_t i = 0; i < 256; ++i) {
            machine.poke16(0x03004812 + 2 * i, static_cast<uint16_t>(rng() % 4 == 0 ? 0 : rng() & 0x3FF));
            machine.poke16(0x03004A12 + 2 * i, static_cast<uint16_t>(rng() % 8 == 0 ? 0 : rng() % 700));
        }
        const uint16_t counters[] = {0, 1, 100, 253, 254, 255};
        machine.poke16(0x03004C12, counters[rng() % 6]);
        const uint16_t timers[] = {0, 1, 5, static_cast<uint16_t>(end_value), 0xFFFF};
        machine.poke16(0x03004C14, timers[rng() % 5]);
        machine.poke16(0x03004C16, static_cast<uint16_t>(rng() & 0x3FF));
        machine.poke16(0x030011E8, static_cast<uint16_t>(rng() % 2 ? 0 : rng() & 0x3FF));
        machine.poke16(0x030011EC, static_cast<uint16_t>(rng() & 0x3FF));
        machine.poke8(0x03001242, static_cast<uint8_t>(rng() % 4));
        for (uint32_t entry : {ig::kDemoMainLoop, ig::kRecordDemo, ig::kUpdateDemoInput, ig::kCopyDemoInput,
                               ig::kResetDemoInputAndDuration})
            compare(entry, 0, state);
    }
}

TEST_F(InGameCartridgeTest, FreeMovement) {
    std::mt19937 rng(102);
    for (int state = 0; state < 200; ++state) {
        machine.poke16(0x03001244 + 22, static_cast<uint16_t>(rng() % 3 == 0 ? rng() : rng() % 1200));
        machine.poke16(0x03001244 + 24, static_cast<uint16_t>(rng() % 3 == 0 ? rng() : rng() % 1200));
        machine.poke16(0x030011E8, static_cast<uint16_t>(rng() & 0x3FF));
        machine.poke16(0x030011EC, static_cast<uint16_t>(rng() & 0x3FF));
        machine.poke16(0x03000084 + 12, static_cast<uint16_t>(1 + rng() % 20));
        machine.poke16(0x03000084 + 14, static_cast<uint16_t>(1 + rng() % 20));
        machine.poke8(variable(0x0800E754), static_cast<uint8_t>(rng() % 2));
        compare(ig::kUpdateFreeMovementDebug, 0, state);
    }
}

TEST_F(InGameCartridgeTest, GraphicsTransferAndVerticalBlank) {
    std::mt19937 rng(103);
    const uint32_t info = variable(0x0800E0D8), vexa = variable(0x0800E104);
    const uint32_t haze = variable(0x0800E230);
    for (int state = 0; state < 40; ++state) {
        for (uint32_t offset : {4u, 12u, 20u, 28u, 44u, 52u})
            machine.poke32(info + offset, 0x02000000 + (rng() % 0x20000));
        for (uint32_t offset : {8u, 16u, 24u, 32u, 48u, 56u})
            machine.poke16(info + offset, static_cast<uint16_t>(rng() % 3 == 0 ? 0 : (rng() % 16) * 32));
        machine.poke8(variable(0x0800E0D4), static_cast<uint8_t>(rng() % 4 == 0));
        machine.poke16(variable(0x0800E100), 96);
        machine.poke8(vexa, static_cast<uint8_t>(rng() % 4));
        machine.poke32(vexa + 20, 0x02000000 + (rng() % 0x20000));
        machine.poke32(vexa + 24, 0x02000000 + (rng() % 0x20000));
        machine.poke16(vexa + 28, static_cast<uint16_t>((rng() % 8) * 32));
        machine.poke16(vexa + 30, static_cast<uint16_t>((rng() % 8) * 32));
        machine.poke32(haze, 0x04000040);
        machine.poke16(haze + 4, 320);
        machine.poke8(haze + 6, 2);
        machine.poke8(haze + 7, static_cast<uint8_t>(rng() % 2 ? 0x81 : 0x01));
        machine.poke16(variable(0x0800E240), static_cast<uint16_t>(rng() % 2));
        machine.poke16(variable(0x0800E250), static_cast<uint16_t>(rng() % 2 ? 0 : rng()));
        machine.poke8(variable(0x0800E268), static_cast<uint8_t>(rng() % 5));
        compare(ig::kTransferRavikGraphics, rng() % 2, state);
        compare(ig::kVBlankCodeInGameLoad, 0, state);
        compare(ig::kVBlankCodeInGame, 0, state);
        compare(ig::kInGameLoadTransferGraphicsAndScroll, 0, state);
    }
}

} // namespace
} // namespace tovaquarn::test
