// A compiled guest program scrolls background 0 per line through horizontal-blank DMA; the latched frame
// must show the rows computed by hand from the program's tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "armv4t/interpreter.h"
#include "hw/bus.h"
#include "hw/ppu.h"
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
    cpu.cpsr.mode = 0x1F;
    cpu.r[13] = tovaquarn::test::GuestMachine::kStackTop;
    cpu.r[15] = image.entry;

    bool finished = false;
    for (uint64_t steps = 0; steps < 5'000'000 && !finished; ++steps) {
        const armv4t::Instr instr = tovaquarn::test::fetch_decode(*bus, cpu.r[15], cpu.thumb);
        uint32_t cycles = 0;
        const armv4t::StepResult outcome = armv4t::Interpreter::step(cpu, *bus, instr, &cycles);
        if (outcome >= armv4t::StepResult::SoftwareInterrupt) {
            ASSERT_EQ(outcome, armv4t::StepResult::SoftwareInterrupt) << std::hex << cpu.r[15];
            finished = true;
        }
        tick_video(*bus, *ppu, cycles);
    }
    ASSERT_TRUE(finished);
    ASSERT_EQ(cpu.r[0], 0u);
    ASSERT_TRUE(ppu->latched_valid);
    ASSERT_GE(ppu->frame_count, 1u);

    // Line y shows map column (scroll[y] + x) mod 256: palette bank (column / 8) mod 16, colour
    // (column mod 8) + 1; palette entry i holds i x 0x421 XOR i << 7.
    int distinct_rows = 0;
    for (uint32_t y = 0; y < tova::kScreenHeight; ++y) {
        const uint32_t scroll = (y * 7 + (y >> 2) * 3) & 0x1FF;
        const uint8_t* row = ppu->latched_framebuffer.get() + y * tova::kScreenWidth * 3;
        for (uint32_t x = 0; x < tova::kScreenWidth; ++x) {
            const uint32_t column = (scroll + x) & 0xFF;
            const uint32_t index = ((column / 8) % 16) * 16 + column % 8 + 1;
            const uint32_t colour = (index * 0x0421u ^ (index << 7)) & 0xFFFF;
            const uint32_t r = colour & 31, g = (colour >> 5) & 31, b = (colour >> 10) & 31;
            ASSERT_EQ(row[3 * x], r << 3 | r >> 2) << "line " << y << " column " << x;
            ASSERT_EQ(row[3 * x + 1], g << 3 | g >> 2) << "line " << y << " column " << x;
            ASSERT_EQ(row[3 * x + 2], b << 3 | b >> 2) << "line " << y << " column " << x;
        }
        if (y > 0 && std::memcmp(row, row - tova::kScreenWidth * 3, tova::kScreenWidth * 3) != 0)
            ++distinct_rows;
    }
    EXPECT_GT(distinct_rows, 150);
}

} // namespace
