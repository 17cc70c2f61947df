// DMA channels of the I/O unit: unit counts and sizes, address control, repeat and reload, cost, FIFO
// refills.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "hw/audio.h"
#include "hw/io.h"
#include "io_test_bus.h"

namespace {

using tova::TovaIo;
using tova_test::RamBus;

struct Rig {
    TovaIo io;
    RamBus bus{&io};
    Rig() { io.bus = &bus; }

    void setup(int n, uint32_t source, uint32_t dest, uint16_t count) {
        io.write32(0xB0 + 12 * n, source);
        io.write32(0xB4 + 12 * n, dest);
        io.write16(0xB8 + 12 * n, count);
    }
    void control(int n, uint16_t value) { io.write16(0xBA + 12 * n, value); }
    uint16_t control_reg(int n) { return io.read16(0xBA + 12 * n); }
};

// Timer `n` about to overflow on the next cycle.
void start_timer_for_fifo(TovaIo& io, int n) {
    io.write16(0x100 + 4 * n, 0xFFFF);
    io.write16(0x102 + 4 * n, 0x0080);
}

TEST(IoDma, unit_counts_follow_the_count_register) {
    struct Case {
        int channel;
        uint16_t count;
        uint64_t units;
    };
    for (const Case c :
         {Case{3, 0, 65536}, Case{0, 0, 16384}, Case{0, 0x8000, 32768}, Case{2, 0, 16384}, Case{1, 5, 5}}) {
        Rig rig;
        rig.setup(c.channel, 0x02000000, 0x02020000, c.count);
        rig.control(c.channel, 0x8000 | 0x0100); // source fixed
        EXPECT_EQ(rig.io.dma_units[c.channel], c.units) << "channel " << c.channel;
        EXPECT_EQ(rig.bus.writes().size(), c.units);
    }
}

// Immediate transfers: unit size, source/destination control, alignment, and the enable bit afterwards.
TEST(IoDma, immediate_transfer_table) {
    struct Case {
        const char* what;
        uint32_t source, dest;
        uint16_t count, control;
        uint32_t first_read, last_read, first_write, last_write, size;
        bool stays_enabled;
    };
    const Case cases[] = {
        {"16-bit increment, odd source rounds down", 0x02000001, 0x06000000, 4, 0x8000, 0x02000000,
         0x02000006, 0x06000000, 0x06000006, 2, false},
        {"32-bit, source control 3 increments", 0x02000000, 0x06000000, 4, 0x8580, 0x02000000, 0x0200000C,
         0x06000000, 0x0600000C, 4, false},
        {"32-bit decrement both", 0x02000010, 0x06000010, 3, 0x84A0, 0x02000010, 0x02000008, 0x06000010,
         0x06000008, 4, false},
        {"16-bit fixed destination", 0x02000000, 0x06000002, 3, 0x8040, 0x02000000, 0x02000004, 0x06000002,
         0x06000002, 2, false},
        {"repeat keeps the enable bit", 0x02000000, 0x06000000, 2, 0x8200, 0x02000000, 0x02000002, 0x06000000,
         0x06000002, 2, true},
        {"source register upper bits are dropped", 0xF2000000, 0x06000000, 1, 0x8400, 0x02000000, 0x02000000,
         0x06000000, 0x06000000, 4, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.setup(0, c.source, c.dest, c.count);
        rig.bus.log.clear();
        rig.control(0, c.control);
        const auto reads = rig.bus.reads();
        const auto writes = rig.bus.writes();
        ASSERT_EQ(reads.size(), c.count) << c.what;
        ASSERT_EQ(writes.size(), c.count) << c.what;
        EXPECT_EQ(reads.front().address, c.first_read) << c.what;
        EXPECT_EQ(reads.back().address, c.last_read) << c.what;
        EXPECT_EQ(writes.front().address, c.first_write) << c.what;
        EXPECT_EQ(writes.back().address, c.last_write) << c.what;
        EXPECT_EQ(writes.front().size, c.size) << c.what;
        EXPECT_EQ((rig.control_reg(0) & 0x8000) != 0, c.stays_enabled) << c.what;
        EXPECT_EQ(rig.io.dma_runs[0], 1u) << c.what;
        // Registers and latches are untouched by an immediate run.
        EXPECT_EQ(rig.io.read32(0xB0), c.source) << c.what;
    }
}

TEST(IoDma, immediate_copy_moves_the_data_and_raises_its_interrupt) {
    Rig rig;
    for (uint32_t i = 0; i < 8; ++i)
        rig.bus.poke(0x02000100 + 2 * i, 2, 0x1111 * (i + 1));
    rig.setup(2, 0x02000100, 0x06000200, 8);
    rig.control(2, 0xC000);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(rig.bus.peek(0x06000200 + 2 * i, 2), 0x1111 * (i + 1));
    EXPECT_EQ(rig.io.if_reg(), tova::kIrqDma0 << 2);
    EXPECT_EQ(rig.io.dma_stall_cycles, 18u); // 2 x 8 + 2 with the default cost model
}

TEST(IoDma, a_word_write_to_count_and_control_sets_the_count_first) {
    Rig rig;
    rig.io.write32(0xB0, 0x02000000);
    rig.io.write32(0xB4, 0x06000000);
    rig.bus.log.clear();
    rig.io.write32(0xB8, 0x84000003u);
    EXPECT_EQ(rig.bus.writes().size(), 3u);
}

// Timed transfers: latches advance between runs; destination control 3 reloads on repeat.
TEST(IoDma, vblank_repeat_and_reload_table) {
    struct Case {
        const char* what;
        uint16_t control;
        uint32_t second_run_dest;   // first write of the second run
        uint32_t second_run_source; // first read of the second run
        bool enabled_after;
    };
    // Source 0x02000000, dest 0x06000000, 4 units of 16 bits, vertical-blank start.
    const Case cases[] = {
        {"repeat, dest reload", 0x9260, 0x06000000, 0x02000008, true},
        {"repeat, dest increment", 0x9200, 0x06000008, 0x02000008, true},
        {"repeat, dest fixed", 0x9240, 0x06000000, 0x02000008, true},
        {"repeat, source control 3 holds", 0x9380, 0x06000008, 0x02000000, true},
        {"repeat, dest decrement", 0x9220, 0x05FFFFF8, 0x02000008, true},
        {"no repeat runs once", 0x9000, 0, 0, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.setup(1, 0x02000000, 0x06000000, 4);
        rig.control(1, c.control);
        EXPECT_TRUE(rig.bus.log.empty()) << c.what; // waits for vertical blank
        rig.io.run_timed_dma(2);                    // horizontal blank does not start it
        EXPECT_TRUE(rig.bus.log.empty()) << c.what;
        rig.io.run_timed_dma(1);
        EXPECT_EQ(rig.bus.writes().size(), 4u) << c.what;
        rig.bus.log.clear();
        rig.io.run_timed_dma(1);
        if (c.enabled_after) {
            ASSERT_EQ(rig.bus.writes().size(), 4u) << c.what;
            EXPECT_EQ(rig.bus.writes().front().address, c.second_run_dest) << c.what;
            EXPECT_EQ(rig.bus.reads().front().address, c.second_run_source) << c.what;
        } else {
            EXPECT_TRUE(rig.bus.log.empty()) << c.what;
        }
        EXPECT_EQ((rig.control_reg(1) & 0x8000) != 0, c.enabled_after) << c.what;
    }
}

TEST(IoDma, source_control_3_on_a_vblank_channel_reads_one_address) {
    Rig rig;
    rig.setup(0, 0x02000000, 0x06000000, 4);
    rig.control(0, 0x9580);
    rig.io.run_timed_dma(1);
    for (const auto& r : rig.bus.reads())
        EXPECT_EQ(r.address, 0x02000000u);
}

TEST(IoDma, rewriting_an_enabled_timed_channel_keeps_its_latches) {
    Rig rig;
    rig.setup(3, 0x02000000, 0x06000000, 2);
    rig.control(3, 0xA200); // horizontal blank, repeat
    rig.io.run_timed_dma(2);
    EXPECT_EQ(rig.io.dma_source[3], 0x02000004u);
    rig.io.write32(0xD4, 0x02001000);
    rig.control(3, 0xA200);
    EXPECT_EQ(rig.io.dma_source[3], 0x02000004u);
    EXPECT_EQ(rig.io.dma_dest[3], 0x06000004u);
}

TEST(IoDma, cost_model_table) {
    struct Case {
        bool console;
        uint32_t source, dest;
        bool is32;
        uint32_t count, cost;
    };
    const Case cases[] = {
        {false, 0x02000000, 0x06000000, false, 8, 18},
        {true, 0x02000000, 0x06000000, false, 8, 34},
        {true, 0x08000000, 0x040000A0, true, 4, 32},
        {true, 0x02000000, 0x06000000, true, 0, 0},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.bus.console_costs = c.console;
        EXPECT_EQ(rig.io.dma_transfer_cost(c.source, c.dest, c.is32, c.count), c.cost);
    }
    TovaIo no_bus;
    EXPECT_EQ(no_bus.dma_transfer_cost(0x02000000, 0x06000000, false, 8), 0u);
}

// Sound FIFO refills: enabled, timing 3 and 32-bit units are required; four words, destination fixed.
TEST(IoDma, sound_fifo_transfer_table) {
    struct Case {
        const char* what;
        int channel;
        uint16_t control;
        bool runs;
        uint32_t source_after;
    };
    const Case cases[] = {
        {"channel 1, increment", 1, 0xB640, true, 0x02000110},
        {"channel 2, increment", 2, 0xB640, true, 0x02000110},
        {"source control 3 increments", 2, 0xB7C0, true, 0x02000110},
        {"source decrement", 1, 0xB6C0, true, 0x020000F0},
        {"source fixed", 1, 0xB740, true, 0x02000100},
        {"disabled", 1, 0x3640, false, 0},
        {"16-bit units", 1, 0xB240, false, 0},
        {"vertical-blank timing", 1, 0x9640, false, 0},
        {"channel 0 never", 0, 0xB640, false, 0},
        {"channel 3 never", 3, 0xB640, false, 0},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.io.regs[0xBA + 12 * c.channel] = static_cast<uint8_t>(c.control);
        rig.io.regs[0xBB + 12 * c.channel] = static_cast<uint8_t>(c.control >> 8);
        rig.io.dma_source[c.channel] = 0x02000100;
        rig.io.dma_dest[c.channel] = 0x040000A0;
        for (uint32_t i = 0; i < 8; ++i)
            rig.bus.poke(0x020000F0 + 4 * i, 4, 0xA0A0A0A0u + i);
        rig.io.run_sound_fifo_dma(c.channel);
        const auto writes = rig.bus.writes();
        if (!c.runs) {
            EXPECT_TRUE(writes.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(writes.size(), 4u) << c.what;
        for (const auto& w : writes) {
            EXPECT_EQ(w.address, 0x040000A0u) << c.what;
            EXPECT_EQ(w.size, 4u) << c.what;
        }
        EXPECT_EQ(rig.io.dma_source[c.channel], c.source_after) << c.what;
        EXPECT_EQ(rig.io.dma_dest[c.channel], 0x040000A0u) << c.what;
        EXPECT_EQ(rig.io.dma_units[c.channel], 4u) << c.what;
        EXPECT_EQ(rig.io.dma_stall_cycles, 10u) << c.what;
        EXPECT_NE(rig.control_reg(c.channel) & 0x8000, 0) << c.what;
    }
}

TEST(IoDma, sound_fifo_transfer_uses_registers_when_latches_are_zero) {
    Rig rig;
    rig.io.write32(0xC8, 0x02000200);
    rig.io.write32(0xCC, 0x040000A4);
    rig.io.regs[0xD2] = 0x40;
    rig.io.regs[0xD3] = 0xB6;
    rig.io.run_sound_fifo_dma(2);
    ASSERT_EQ(rig.bus.writes().size(), 4u);
    EXPECT_EQ(rig.bus.writes()[0].address, 0x040000A4u);
    EXPECT_EQ(rig.bus.reads()[0].address, 0x02000200u);
}

// Timer overflow -> FIFO low -> channel 1 refills FIFO A through the I/O unit into the sound unit.
TEST(IoDma, timer_overflow_refills_a_low_fifo_through_dma) {
    struct Case {
        const char* what;
        uint16_t sound_control; // 0x082
        int timer;              // which timer overflows
        bool refills_a, refills_b;
    };
    const Case cases[] = {
        {"A on timer 0", 0x0000, 0, true, true},
        {"A on timer 1, B on timer 0", 0x0400, 0, false, true},
        {"A on timer 1, timer 1 overflows", 0x0400, 1, true, false},
        {"both on timer 1, timer 0 overflows", 0x4400, 0, false, false},
        {"B on timer 1, timer 1 overflows", 0x4000, 1, false, true},
    };
    for (const Case& c : cases) {
        Rig rig;
        tova::TovaAudio audio;
        rig.io.audio = &audio;
        rig.io.write16(0x082, c.sound_control);
        for (uint32_t i = 0; i < 16; ++i)
            rig.bus.poke(0x02000000 + 4 * i, 4, 0x01020304u * (i + 1));
        rig.setup(1, 0x02000000, 0x040000A0, 4);
        rig.setup(2, 0x02000020, 0x040000A4, 4);
        rig.control(1, 0xB640);
        rig.control(2, 0xB640);
        start_timer_for_fifo(rig.io, c.timer);
        rig.io.tick_timers(1);
        EXPECT_EQ(rig.io.dma_runs[1], c.refills_a ? 1u : 0u) << c.what;
        EXPECT_EQ(rig.io.dma_runs[2], c.refills_b ? 1u : 0u) << c.what;
        // The four words landed in the FIFO of the sound unit.
        if (c.refills_a) {
            EXPECT_EQ(audio.debug_fifo_state(0).count, 4) << c.what;
        }
        if (c.refills_b) {
            EXPECT_EQ(audio.debug_fifo_state(1).count, 4) << c.what;
        }
    }
}

} // namespace

namespace {

TEST(IoDma, byte_writes_to_a_control_register_only_store) {
    Rig rig;
    rig.setup(0, 0x02000000, 0x06000000, 4);
    rig.io.write8(0xBB, 0x80);
    EXPECT_TRUE(rig.bus.writes().empty());
    EXPECT_EQ(rig.control_reg(0), 0x8000);
    EXPECT_EQ(rig.io.dma_source[0], 0u); // no latch either
}

// The watch address is fixed once per process, so this runs in a child process.
TEST(IoDmaDeathTest, watched_destination_prints_one_line_per_unit) {
    EXPECT_EXIT(
        {
            setenv("TOVAQUARN_DMA_WATCH_ADDR", "0x06000000", 1);
            Rig rig;
            rig.bus.poke(0x02000000, 2, 0x1234);
            rig.setup(0, 0x02000000, 0x06000000, 3);
            rig.control(0, 0x8140); // source fixed, destination fixed
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "\\[dma-watch\\] ch=0 dad=0x06000000 \\(hit 0x06000000\\) src=0x02000000 val=0x00001234 size=2 "
        "word=0/3 cnt_h=0x8140\n"
        ".*word=1/3.*\n.*word=2/3");
}

} // namespace
