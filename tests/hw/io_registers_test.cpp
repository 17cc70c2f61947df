// Register paths of the I/O unit: defaults, keypad, interrupts, DISPSTAT/VCOUNT, halt, sound masks, reports.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hw/audio.h"
#include "hw/io.h"
#include "hw/ppu.h"

namespace {

using tova::TovaIo;

TEST(IoRegisters, power_on_values) {
    TovaIo io;
    EXPECT_EQ(io.read16(0x130), 0x03FF);
    EXPECT_EQ(io.read16(0x088), 0x0200);
    EXPECT_EQ(io.keys_physical, 0x3FF);
    EXPECT_EQ(io.keys_synthesized, 0x3FF);
    EXPECT_FALSE(io.halted);
    EXPECT_EQ(io.read16(0x200), 0);
}

TEST(IoRegisters, key_sources_combine_active_low_and_guest_writes_are_ignored) {
    TovaIo io;
    io.set_keyinput(0x3FE);
    io.set_synthesized_keyinput(0x3F7);
    EXPECT_EQ(io.read16(0x130), 0x3F6);
    io.set_keyinput(0xFFFF);
    EXPECT_EQ(io.keys_physical, 0x3FF);
    EXPECT_EQ(io.read16(0x130), 0x3F7);
    io.write16(0x130, 0xFFFF);
    io.write8(0x130, 0xFF);
    io.write8(0x131, 0xFF);
    EXPECT_EQ(io.read16(0x130), 0x3F7);
}

TEST(IoRegisters, if_is_acknowledged_by_writing_ones) {
    TovaIo io;
    io.request_irq(0x0009);
    io.write16(0x202, 0x0001);
    EXPECT_EQ(io.if_reg(), 0x0008);

    io.request_irq(0x0009);
    io.write8(0x202, 0x08);
    EXPECT_EQ(io.if_reg(), 0x0001);

    io.request_irq(0x0009);
    io.write32(0x200, 0x00010001);
    EXPECT_EQ(io.ie(), 0x0001);
    EXPECT_EQ(io.if_reg(), 0x0008);
}

TEST(IoRegisters, irq_pending_needs_ime_bit_0) {
    struct Case {
        uint16_t ime;
        bool pending;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{3, true}}) {
        TovaIo io;
        io.write16(0x200, 0x0001);
        io.request_irq(0x0001);
        io.write16(0x208, c.ime);
        EXPECT_EQ(io.irq_pending(), c.pending) << "IME " << c.ime;
    }
    TovaIo io;
    io.write16(0x208, 1);
    io.write16(0x200, 0x0002);
    io.request_irq(0x0001);
    EXPECT_FALSE(io.irq_pending());
}

TEST(IoRegisters, dispstat_status_bits_come_from_the_video_unit) {
    TovaIo io;
    tova::TovaPpu ppu;
    io.ppu = &ppu;
    io.write16(0x004, 0xA018);
    struct Case {
        uint32_t line, dot;
        uint16_t expected;
    };
    for (const Case c : {Case{160, 10, 0xA01D}, Case{50, 260, 0xA01A}, Case{0, 0, 0xA018},
                         Case{159, 251, 0xA018}, Case{227, 252, 0xA01B}}) {
        ppu.line = c.line;
        ppu.dot = c.dot;
        ppu.vcount = static_cast<uint16_t>(c.line);
        EXPECT_EQ(io.read16(0x004), c.expected) << "line " << c.line << " dot " << c.dot;
        EXPECT_EQ(io.read8(0x004), c.expected & 0xFF);
        EXPECT_EQ(io.read16(0x006), c.line);
        EXPECT_EQ(io.read8(0x006), c.line & 0xFF);
    }
    EXPECT_EQ(io.dispstat(), 0xA018);
}

TEST(IoRegisters, dispstat_writes_keep_status_bits_and_vcount_writes_are_ignored) {
    TovaIo io;
    io.regs[0x004] = 0x05;
    io.write16(0x004, 0xFF07);
    EXPECT_EQ(io.dispstat(), 0xFF05);
    io.regs[0x006] = 0x12;
    io.write16(0x006, 0x0099);
    EXPECT_EQ(io.read16(0x006), 0); // no video unit
    EXPECT_EQ(io.read8(0x006), 0x12);
}

TEST(IoRegisters, halt_only_by_byte_write_to_0x301) {
    TovaIo io;
    io.write16(0x300, 0x8000);
    EXPECT_FALSE(io.halted);
    io.write32(0x300, 0x00008000);
    EXPECT_FALSE(io.halted);
    io.write8(0x301, 0x80);
    EXPECT_TRUE(io.halted);
    EXPECT_EQ(io.regs[0x301], 0x80);
}

TEST(IoRegisters, post_boot_flag_keeps_bit_0) {
    TovaIo io;
    io.write8(0x300, 0xFF);
    EXPECT_EQ(io.regs[0x300], 0x01);
    EXPECT_EQ(io.read8(0x300), 1);
}

TEST(IoRegisters, sound_control_stores_without_fifo_reset_bits) {
    TovaIo io;
    io.write16(0x082, 0xFFFF);
    EXPECT_EQ(io.read16(0x082), 0x77FF);
    tova::TovaAudio audio;
    io.audio = &audio;
    io.write16(0x082, 0xFFFF);
    EXPECT_EQ(io.read16(0x082), 0x77FF);
    io.write32(0x080, 0xFFFFFFFF);
    EXPECT_EQ(io.read32(0x080), 0x77FFFFFFu);
    io.write8(0x060, 0x5A); // forwarded and stored
    EXPECT_EQ(io.regs[0x060], 0x5A);
}

TEST(IoRegisters, accesses_outside_the_block_read_zero_and_are_counted) {
    struct Case {
        const char* what;
        int size;
        bool write;
        uint32_t offset;
        uint64_t counted;
    };
    const Case cases[] = {
        {"16-bit read 0x400", 2, false, 0x400, 1}, {"32-bit read 0x3FE", 4, false, 0x3FE, 1},
        {"16-bit read 0x3FF", 2, false, 0x3FF, 1}, {"8-bit read 0x3FF", 1, false, 0x3FF, 0},
        {"8-bit write 0x410", 1, true, 0x410, 0},  {"8-bit write 0x411", 1, true, 0x411, 1},
        {"32-bit write 0x3FC", 4, true, 0x3FC, 0}, {"32-bit write 0xFFFFFF", 4, true, 0xFFFFFF, 1},
    };
    for (const Case& c : cases) {
        TovaIo io;
        const auto before = io.regs;
        uint32_t value = 0;
        if (c.write) {
            if (c.size == 1) io.write8(c.offset, 0xAB);
            if (c.size == 2) io.write16(c.offset, 0xABCD);
            if (c.size == 4) io.write32(c.offset, 0xABCDEF01);
        } else {
            value = c.size == 1   ? io.read8(c.offset)
                    : c.size == 2 ? io.read16(c.offset)
                                  : io.read32(c.offset);
            if (c.counted) {
                EXPECT_EQ(value, 0u) << c.what;
            }
        }
        EXPECT_EQ(io.io_unhandled, c.counted) << c.what;
        if (c.offset >= 0x400) {
            EXPECT_EQ(io.regs, before) << c.what;
        }
    }
}

TEST(IoRegisters, affine_reference_writes_notify_the_video_unit) {
    struct Case {
        int size;
        uint32_t offset;
        bool bg3;
        bool y;
    };
    const Case cases[] = {{2, 0x02A, false, false}, {2, 0x02C, false, true}, {1, 0x02F, false, true},
                          {2, 0x028, false, false}, {2, 0x038, true, false}, {1, 0x03E, true, true},
                          {4, 0x03C, true, true}};
    for (const Case& c : cases) {
        TovaIo io;
        tova::TovaPpu ppu;
        io.ppu = &ppu;
        if (c.size == 1) io.write8(c.offset, 1);
        if (c.size == 2) io.write16(c.offset, 1);
        if (c.size == 4) io.write32(c.offset, 1);
        const tova::AffineReferenceLatch& hit = c.bg3 ? ppu.bg3_ref : ppu.bg2_ref;
        const tova::AffineReferenceLatch& other = c.bg3 ? ppu.bg2_ref : ppu.bg3_ref;
        EXPECT_EQ(hit.y_written, c.y) << std::hex << c.offset;
        EXPECT_EQ(hit.x_written, !c.y) << std::hex << c.offset;
        EXPECT_FALSE(other.x_written || other.y_written);
    }
}

// The key-control register raises the keypad interrupt so a program halted until a press wakes up.
TEST(IoRegisters, key_control_raises_keypad_interrupt_for_or_and_and_conditions) {
    struct Case {
        const char* what;
        uint16_t control;
        uint16_t keys; // active low
        bool raised;
    };
    const Case cases[] = {
        {"OR, A pressed", 0x4003, 0x3FE, true},         {"OR, none of A/B", 0x4003, 0x3FB, false},
        {"AND, only A", 0xC003, 0x3FE, false},          {"AND, A and B", 0xC003, 0x3FC, true},
        {"AND, empty selection", 0xC000, 0x000, false}, {"disabled", 0x0003, 0x3FC, false},
    };
    for (const Case& c : cases) {
        TovaIo io;
        io.write16(0x132, c.control);
        EXPECT_EQ(io.if_reg() & tova::kIrqKeypad, 0) << c.what;
        io.set_keyinput(c.keys);
        EXPECT_EQ((io.if_reg() & tova::kIrqKeypad) != 0, c.raised) << c.what;
    }
    // Buttons already held when the register is written raise it at once; so does touch input.
    TovaIo io;
    io.set_synthesized_keyinput(0x3F7);
    io.write8(0x133, 0x40);
    EXPECT_EQ(io.if_reg() & tova::kIrqKeypad, 0); // selection still empty
    io.write8(0x132, 0x08);
    EXPECT_NE(io.if_reg() & tova::kIrqKeypad, 0);
}

TEST(IoRegisters, keypad_interrupt_wakes_a_halted_program) {
    TovaIo io;
    io.write16(0x200, tova::kIrqKeypad);
    io.write16(0x208, 1);
    io.write16(0x132, 0x4001);
    io.write8(0x301, 0);
    EXPECT_TRUE(io.halted);
    EXPECT_FALSE(io.irq_pending());
    io.set_keyinput(0x3FE);
    EXPECT_TRUE(io.irq_pending());
}

// Runs `body` with standard error sent to a temporary file and returns what it printed.
template <typename Body> std::string stderr_of(Body body) {
    std::fflush(stderr);
    FILE* sink = std::tmpfile();
    const int saved = dup(2);
    dup2(fileno(sink), 2);
    body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    std::rewind(sink);
    for (int ch = std::fgetc(sink); ch != EOF; ch = std::fgetc(sink))
        text.push_back(static_cast<char>(ch));
    std::fclose(sink);
    return text;
}

// Reporting is decided once per process, so this runs in a child process with the switch set.
TEST(IoRegistersDeathTest, unhandled_reports_print_once_per_key_up_to_64) {
    EXPECT_EXIT(
        {
            setenv("TOVAQUARN_VERBOSE_IO_WARNINGS", "1", 1);
            TovaIo io;
            const std::string once = stderr_of([&] {
                for (int i = 0; i < 100; ++i)
                    io.read16(0x400);
            });
            const std::string many = stderr_of([&] {
                for (uint32_t k = 0; k < 65; ++k)
                    io.read8(0x500 + k);
            });
            int lines = 0;
            for (char ch : many)
                lines += ch == '\n';
            // 63 new keys fill the 64 slots (0x400 took one), then one suppression line.
            const bool ok = once == "[tova:io] unhandled R2 @ 0x04000400 = 0x0 pc=0x00000000 cycles=0\n" &&
                            lines == 64 && many.find("suppressed") != std::string::npos &&
                            io.io_unhandled == 165;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
