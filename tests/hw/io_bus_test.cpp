// The I/O unit inside the console bus: DMA cost from the bus's wait states, and a DMA into the direct-sound
// FIFO that reaches the sound unit through the bus's own I/O path.
#include <gtest/gtest.h>

#include <memory>

#include "hw/bus.h"
#include "hw/io.h"

namespace {

TEST(IoOnConsoleBus, dma_cost_uses_the_bus_wait_states) {
    auto bus = std::make_unique<tova::TovaBus>();
    bus->io.bus = bus.get();
    EXPECT_EQ(bus->io.dma_transfer_cost(0x02000000, 0x06000000, false, 8), 34u);
    EXPECT_EQ(bus->io.dma_transfer_cost(0x08000000, 0x040000A0, true, 4), 32u);
}

TEST(IoOnConsoleBus, timer_overflow_refills_fifo_a_from_work_ram) {
    auto bus = std::make_unique<tova::TovaBus>();
    tova::TovaIo& io = bus->io;
    io.bus = bus.get();
    for (uint32_t i = 0; i < 16; ++i)
        bus->write32(0x02000000 + 4 * i, 0x11111111u * (i + 1));
    bus->write32(0x040000BC, 0x02000000); // DMA 1 source
    bus->write32(0x040000C0, 0x040000A0); // destination: FIFO A
    bus->write16(0x040000C6, 0xB640);     // sound FIFO start, repeat, 32-bit, fixed destination
    bus->write16(0x04000100, 0xFFFF);
    bus->write16(0x04000102, 0x0080);
    io.tick_timers(1);
    EXPECT_EQ(bus->audio.debug_fifo_state(0).count, 4);
    EXPECT_EQ(io.dma_source[1], 0x02000010u);
    EXPECT_EQ(io.dma_stall_cycles, 2u + (6 + 1) + 3 * (6 + 1));
}

} // namespace
