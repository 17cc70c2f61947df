// The "hblank_scroll" guest program on the whole console: the runtime steps it by forced interpretation
// against the real bus, I/O unit and video unit (through ConsoleDevices), so line drawing, horizontal-blank
// DMA and the frame latch come from the runtime's own device ticking.
#include <gtest/gtest.h>

#include <memory>

#include "hw/bus.h"
#include "hw/ppu.h"
#include "hw/ppu_scroll_expectation.h"
#include "runtime/console_devices.h"
#include "runtime/force_interp.h"
#include "runtime_fixture.h"
#include "support/guest_program.h"

namespace tovaquarn::test {
namespace {

bool g_program_done = false;

class PpuScrollRuntime : public RuntimeFixture {
  protected:
    void TearDown() override {
        set_active_bus(nullptr);
        set_active_ppu(nullptr);
        RuntimeFixture::TearDown();
    }
};

TEST_F(PpuScrollRuntime, hblank_dma_scroll_renders_the_hand_computed_rows) {
    GuestImage image;
    std::string error;
    if (!load_guest_image("hblank_scroll", image, error)) GTEST_SKIP() << error;
    auto bus = std::make_unique<tova::TovaBus>();
    auto ppu = std::make_unique<tova::TovaPpu>();
    bus->rom = image.bytes.data();
    bus->rom_size = image.bytes.size();
    bus->matrix.configure(image.bytes.data(), image.bytes.size());
    bus->io.bus = bus.get();
    set_active_bus(bus.get());
    set_active_ppu(ppu.get());
    refresh_horizon();
    g_cpu = ArmCpuState{};
    g_cpu.cpsr = kModeSystem;
    g_cpu.R[13] = GuestMachine::kStackTop;
    g_cpu.R[15] = image.entry;
    g_program_done = false;
    g_bios_hle_hook = [](uint32_t service, uint32_t) {
        if (service != 0) return 0;
        g_program_done = true;
        return 1;
    };
    for (int step = 0; !g_program_done && step < 3'000'000; ++step)
        runtime_force_interp_step();
    ASSERT_TRUE(g_program_done);
    EXPECT_EQ(g_cpu.R[0], 0u);
    ASSERT_TRUE(ppu->latched_valid);
    ppu_scroll::expect_scrolled_rows(ppu->latched_framebuffer.get());
}

} // namespace
} // namespace tovaquarn::test
