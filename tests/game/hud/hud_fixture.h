// The fixture of the HUD, escape and particle tests: the subsystem's routines, the division routines
// as stubs that answer from the host's arithmetic, DMA register blocks on the console's real channels
// (the test machine runs immediate transfers and records them), and helpers to read the transfers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/hud/hud.h"
#include "support/game_harness.h"

namespace tovaquarn::test::hudtest {

using namespace tovaquarn::game;
using namespace tovaquarn::game::hud;

// The console's DMA channel register blocks.
inline constexpr uint32_t kDma[4] = {0x040000B0, 0x040000BC, 0x040000C8, 0x040000D4};
// An immediate transfer of `words` 32-bit units.
constexpr uint32_t dma_control(uint32_t words) {
    return 0x84000000u | words;
}

using Transfer = GameMachine::DmaTransfer;
inline std::ostream& operator<<(std::ostream& out, const Transfer& t) {
    return out << std::hex << "{ch" << t.channel << " 0x" << t.source << "->0x" << t.destination << " 0x"
               << t.control << "}" << std::dec;
}

class HudTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(hud_routines());
        divide = &stub(kScDivideUnsigned, true, [] {
            g_cpu.R[0] = g_cpu.R[1] != 0 ? g_cpu.R[0] / g_cpu.R[1] : 0;
            g_cpu.R[1] = 0xD1D1D1D1;
            g_cpu.R[3] = 0x33333333;
        });
        modulo = &stub(kScModuloUnsigned, true, [] {
            g_cpu.R[0] = g_cpu.R[1] != 0 ? g_cpu.R[0] % g_cpu.R[1] : 0;
            g_cpu.R[2] = 0x22222222;
        });
    }
    // The channel of a register block.
    static uint32_t channel_of(uint32_t block) { return (block - kDma[0]) / 12; }
    Transfer transfer(uint32_t block, uint32_t source, uint32_t destination, uint32_t control) const {
        return {channel_of(block), source, destination, control};
    }

    StubRecord* divide = nullptr;
    StubRecord* modulo = nullptr;
};

} // namespace tovaquarn::test::hudtest
