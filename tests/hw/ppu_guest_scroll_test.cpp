// A compiled guest program scrolls background 0 per line through horizontal-blank DMA; the latched frame
// must show the rows computed by hand from the program's tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "armv4t/interpreter.h"
#include "hw/bus.h"
#include "hw/ppu.h"
#include "hw/ppu_scroll_expectation.h"
#include "support/guest_program.h"

namespace {

// Device ticking as the runtime does it for the video unit: never past the next video event; each
// visible line is drawn at horizontal blank before horizontal-blank DMA, and the frame is latched when
// vertical blank begins.
void tick_video(tova::TovaBus& bus, tova::TovaPpu& ppu, uint32_t cycles) {
    while (cycles > 0) {
        const uint32_t step = std::min(cycles, ppu.cycles_until_next_event());
        const uint32_t events = ppu.tick(step, static_cast<uint16_t>(bus.io.dispstat() >> 8));
        if ((events & tova::kPpuEventHblank) && ppu.line < tova::kScreenHeight) {
            ppu.render_scanline(ppu.line, bus.io.read16(0), bus.io.regs.data(), bus.vram.data(),
                                bus.oam.data(), bus.pal.data());
            bus.io.run_timed_dma(2);
        }
        if (events & tova::kPpuEventVblank) {
            ppu.mark_framebuffer_latched();
            bus.io.run_timed_dma(1);
        }
        cycles -= step;
    }
}

TEST(PpuGuestScroll, hblank_dma_scroll_renders_the_hand_computed_rows) {
    tovaquarn::test::GuestImage image;
    std::string error;
    if (!tovaquarn::test::load_guest_image("hblank_scroll", image, error)) GTEST_SKIP() << error;
    auto bus = std::make_unique<tova::TovaBus>();
    auto ppu = std::make_unique<tova::TovaPpu>();
    bus->rom = image.bytes.data();
    bus->rom_size = image.bytes.size();
    bus->matrix.configure(bus->rom, bus->rom_size);
    bus->io.bus = bus.get();
    bus->io.ppu = ppu.get();
    armv4t::CPUState cpu{};
    armv4t::set_mode(cpu, 0x1F);
    cpu.R[13] = tovaquarn::test::GuestMachine::kStackTop;
    cpu.R[15] = image.entry;

    bool finished = false;
    for (uint64_t steps = 0; steps < 5'000'000 && !finished; ++steps) {
        const armv4t::Instr instr = tovaquarn::test::fetch_decode(*bus, cpu.R[15], armv4t::is_thumb(cpu));
        uint32_t cycles = 0;
        const armv4t::StepResult outcome = armv4t::Interpreter::step(cpu, *bus, instr, &cycles);
        if (outcome >= armv4t::StepResult::SoftwareInterrupt) {
            ASSERT_EQ(outcome, armv4t::StepResult::SoftwareInterrupt) << std::hex << cpu.R[15];
            finished = true;
        }
        tick_video(*bus, *ppu, cycles);
    }
    ASSERT_TRUE(finished);
    ASSERT_EQ(cpu.R[0], 0u);
    ASSERT_TRUE(ppu->latched_valid);
    ASSERT_GE(ppu->frame_count, 1u);

    ppu_scroll::expect_scrolled_rows(ppu->latched_framebuffer.get());
}

} // namespace
