// The start-up path's helpers: display helpers against the formulas, the sound bias ramp, the header
// copy and checksum, the boot interrupt handler's sorting, the mode-switch screen and the guards of
// the boot screen graphics.
#include <algorithm>
#include <cstring>

#include "firmware_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kRecords = 0x03001000;
constexpr uint32_t kColourTable = 0x00003000; // inside the firmware's data area
constexpr uint32_t kPaletteBase = 0x05000000;
constexpr uint32_t kHeaderBuffer = 0x03002000;
constexpr uint32_t kSoundBiasRegister = 0x04000088;
constexpr uint32_t kOut = 0x02001000;

class Boot : public FirmwareTest {
  protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        fw_word(0x0AC8, kRecords);
        fw_word(0x0ACC, kColourTable);
        fw_word(0x0AD0, kPaletteBase);
        fw_word(0x0AC0, kHeaderBuffer);
        fw_word(0x0AD4, kSoundBiasRegister);
        for (uint32_t i = 0; i < 0x100; i += 4)
            machine.poke32(kOut + i, 0xA5A5A5A5);
    }
    // Colour-table entry c of row k: red, green and blue spread to bits 0-4, 10-14 and 20-24.
    static uint32_t entry(uint32_t k, uint32_t c) {
        const uint32_t r = (3 * k + c) & 31, g = (7 * k + 5 * c + 3) & 31, b = (11 * k + c + 9) & 31;
        return r | (g << 10) | (b << 20);
    }
    void place_colour_table() {
        for (uint32_t k = 0; k < 10; ++k)
            for (uint32_t c = 0; c < 3; ++c)
                fw_word(kColourTable + 4 + 12 * k + 4 * c, entry(k, c));
    }
    // A header with the given bytes 0xA0-0xBC and a checksum byte that matches unless `wrong`.
    void place_header(uint8_t fill, bool wrong) {
        std::vector<uint8_t> bytes(0xE0);
        for (uint32_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(0x31 + 7 * i);
        for (uint32_t i = 0xA0; i <= 0xBC; ++i)
            bytes[i] = fill;
        uint8_t sum = 0x19;
        for (uint32_t i = 0xA0; i <= 0xBC; ++i)
            sum = static_cast<uint8_t>(sum + bytes[i]);
        bytes[0xBD] = static_cast<uint8_t>(-sum + (wrong ? 1 : 0));
        cart.blob(0x08000000, bytes);
    }
};

TEST_F(Boot, PresetRecordsWritesTheDepthOfSevenRecords) {
    for (uint32_t i = 0; i < 128; i += 4)
        machine.poke32(kRecords + i, 0x11111111 * (i / 4 % 15 + 1));
    CallResult r = call_routine(0x0726);
    for (uint32_t i = 0; i < 128; i += 4) {
        const bool depth = i % 16 == 8 && i < 120;
        EXPECT_EQ(machine.peek32(kRecords + i), depth ? 0xFFFFFF82u : 0x11111111 * (i / 4 % 15 + 1)) << i;
    }
    EXPECT_EQ(r.r(0), 0xFFFFFF82u);
    EXPECT_EQ(r.r(2), 120u);
    EXPECT_EQ(r.r(3), kRecords);
}

TEST_F(Boot, ObjectPathFollowsItsFormula) {
    struct Case {
        uint32_t a;
        int32_t t;
    };
    for (const Case c : {Case{3, 20}, Case{0, 0}, Case{6, 0}, Case{0, 47}, Case{5, 48}, Case{1, 63},
                         Case{6, 200}, Case{0x80000001u, 31}, Case{2, -5}}) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.t);
        machine.poke32(kOut, 0xA5A5A5A5);
        machine.poke32(kOut + 4, 0xA5A5A5A5);
        set_args({c.a, kOut, static_cast<uint32_t>(c.t)});
        CallResult r = call_routine(0x0738);
        const int64_t a3 = static_cast<int32_t>(c.a - 3);
        const uint32_t x = static_cast<uint32_t>(a3 * (4 * int64_t{c.t} * (64 - c.t) - 6144));
        EXPECT_EQ(machine.peek32(kOut), x);
        if (c.t <= 47) {
            EXPECT_EQ(machine.peek32(kOut + 4), static_cast<uint32_t>(26 * c.t * (c.t - 72) + 26624));
            EXPECT_EQ(r.r(2), static_cast<uint32_t>(c.t - 72));
        } else {
            EXPECT_EQ(machine.peek32(kOut + 4), 0xA5A5A5A5u);
        }
        EXPECT_EQ(r.r(0), c.a - 3);
    }
}

TEST_F(Boot, ProjectionMatchesThePerspectiveFormula) {
    struct Case {
        int32_t x, y, z;
    };
    for (const Case c : {Case{0, 0, 0}, Case{17676, -3926, 0}, Case{-12000, 9000, -126},
                         Case{300000, -70000, -60}, Case{5, -5, 200}}) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        machine.poke32(kOut + 0x40, static_cast<uint32_t>(c.x));
        machine.poke32(kOut + 0x44, static_cast<uint32_t>(c.y));
        machine.poke32(kOut + 0x48, static_cast<uint32_t>(c.z));
        machine.poke32(kOut + 16, 0x5A5A5A5A);
        set_args({kOut + 0x40, kOut});
        CallResult r = call_routine(0x0768);
        const int32_t q = 0x800000 / (c.z + 128);
        EXPECT_EQ(static_cast<int32_t>(r.r(0)), q);
        EXPECT_EQ(machine.peek32(kOut), 0x3F80u);
        EXPECT_EQ(machine.peek32(kOut + 4), 0x3F80u);
        const auto centre = [q](int32_t v, int32_t middle) {
            return static_cast<uint16_t>(
                (static_cast<int32_t>(static_cast<uint32_t>(v >> 8) * static_cast<uint32_t>(q)) >> 16) +
                middle);
        };
        EXPECT_EQ(machine.peek16(kOut + 8), centre(c.x, 120));
        EXPECT_EQ(machine.peek16(kOut + 10), centre(c.y, 80));
        EXPECT_EQ(machine.peek16(kOut + 12), static_cast<uint16_t>(2 * (c.z + 128)));
        EXPECT_EQ(machine.peek16(kOut + 14), static_cast<uint16_t>(2 * (c.z + 128)));
        EXPECT_EQ(machine.peek32(kOut + 16), 0x5A5A5A5Au);
    }
}

TEST_F(Boot, FillRect16WritesRowsWithARunningValue) {
    // The mode-switch block: 160 x 144 of colour 1 in a 240-byte-wide 8-bit bitmap.
    for (uint32_t i = 0; i < 240 * 146; i += 4)
        machine.poke32(0x06000000 + i, 0xEEEEEEEE);
    set_args({0x0101, 0, 160, 144});
    call_routine(0x079E, true, {0x06000000, 240});
    for (uint32_t row : {0u, 1u, 77u, 143u, 144u})
        for (uint32_t col : {0u, 158u, 159u, 160u, 239u}) {
            const bool inside = row < 144 && col < 160;
            EXPECT_EQ(machine.peek8(0x06000000 + 240 * row + col), inside ? 1 : 0xEE) << row << "," << col;
        }
    // Step 1, two rows of two halfwords, stride 16.
    set_args({0, 1, 4, 2});
    CallResult r = call_routine(0x079E, true, {kOut, 16});
    EXPECT_EQ(machine.peek32(kOut), 0x00010000u);
    EXPECT_EQ(machine.peek32(kOut + 4), 0xA5A5A5A5u);
    EXPECT_EQ(machine.peek32(kOut + 16), 0x00030002u);
    EXPECT_EQ(r.r(0), 4u);
    // Zero rows and zero bytes still write one halfword.
    set_args({0x77, 1, 0, 0});
    call_routine(0x079E, true, {kOut + 0x40, 16});
    EXPECT_EQ(machine.peek32(kOut + 0x40), 0xA5A50077u);
}

TEST_F(Boot, BlendMixesTwoRowsOfTheColourTable) {
    place_colour_table();
    const auto expected = [](uint32_t a, uint32_t b, uint32_t t) {
        const uint32_t v = ((32 - t) * a + t * b) >> 5;
        return static_cast<uint16_t>((v & 0x1F) | ((v & 0x7C00) >> 5) | ((v & 0x1F00000) >> 10));
    };
    for (uint32_t k : {0u, 3u, 6u})
        for (uint32_t t : {0u, 13u, 28u, 32u}) {
            SCOPED_TRACE(testing::Message() << k << " " << t);
            set_args({k, t, 31});
            const size_t from = machine.log.size();
            call_routine(0x07BC);
            std::vector<uint32_t> order;
            for (size_t i = from; i < machine.log.size(); ++i)
                if (machine.log[i].write && machine.log[i].address >= kPaletteBase)
                    order.push_back(machine.log[i].address);
            EXPECT_EQ(order,
                      (std::vector<uint32_t>{kPaletteBase + 66, kPaletteBase + 64, kPaletteBase + 62}));
            for (uint32_t c = 0; c < 3; ++c)
                EXPECT_EQ(machine.peek16(kPaletteBase + 2 * (31 + c)),
                          expected(entry(k, c), entry(k + 1, c), t));
        }
}

TEST_F(Boot, SoundBiasRampsByTwoToItsTarget) {
    struct Case {
        uint32_t r0;
        uint16_t start, end;
        uint32_t writes;
    };
    for (const Case c : {Case{1, 0x0200, 0x0200, 0}, Case{0, 0xC200, 0xC000, 256}, Case{1, 0x01FF, 0x0201, 1},
                         Case{7, 0x0000, 0x0200, 256}, Case{0, 0x0000, 0x0000, 0},
                         Case{0, 0xC203, 0xC000, 258}, Case{1, 0x4300, 0x4300, 0}}) {
        SCOPED_TRACE(testing::Message() << c.r0 << " " << c.start);
        machine.poke16(kSoundBiasRegister, c.start);
        const size_t from = machine.log.size();
        set_args({c.r0});
        CallResult r = call_routine(0x0800);
        uint32_t writes = 0;
        for (size_t i = from; i < machine.log.size(); ++i) {
            const BusAccess& a = machine.log[i];
            if (!a.write || a.address != kSoundBiasRegister) continue;
            ++writes;
            EXPECT_EQ(a.width, 2);
            EXPECT_EQ(a.value & 0xFC00, c.start & 0xFC00u);
        }
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(machine.peek16(kSoundBiasRegister), c.end);
        EXPECT_EQ(r.r(12), 0x200u);
        EXPECT_EQ(r.r(3), kSoundBiasRegister);
        EXPECT_EQ(r.r(2), c.end);
    }
}

TEST_F(Boot, HeaderChecksumPassesOnlyForTheMatchingByte) {
    // All-zero bytes 0xA0-0xBC: 0xE7 passes.
    std::vector<uint8_t> header(0xE0, 0);
    header[0xBD] = 0xE7;
    for (uint32_t i = 0; i < header.size(); ++i)
        machine.poke8(kOut + 0x100 - 4 + i, header[i]);
    set_args({kOut + 0x100});
    EXPECT_EQ(call_routine(0x06E8).r(0), 0u);
    for (uint32_t changed : {0xA0u, 0xAEu, 0xBCu, 0xBDu}) {
        machine.poke8(kOut + 0x100 - 4 + changed, 0x40);
        set_args({kOut + 0x100});
        EXPECT_EQ(call_routine(0x06E8).r(0), 1u) << changed;
        machine.poke8(kOut + 0x100 - 4 + changed, changed == 0xBD ? 0xE7 : 0);
    }
    // Bytes outside 0xA0-0xBD do not count.
    machine.poke8(kOut + 0x100 - 4 + 0x9F, 0x40);
    machine.poke8(kOut + 0x100 - 4 + 0xBE, 0x40);
    set_args({kOut + 0x100});
    EXPECT_EQ(call_routine(0x06E8).r(0), 0u);
}

TEST_F(Boot, HeaderCopyFillsTheBufferInElevenChunks) {
    place_header(0x5C, false);
    for (uint32_t i = 0; i < 0x100; i += 4)
        machine.poke32(kHeaderBuffer + i, 0xD4D4D4D4);
    StubRecord& copy = stub(0x0B4C, true, [this] {
        for (uint32_t i = 0; i < 2 * (g_cpu.R[2] & 0x1FFFFF); ++i)
            machine.poke8(g_cpu.R[1] + i, machine.peek8(g_cpu.R[0] + i));
    });
    call_routine(0x05A4);
    ASSERT_EQ(copy.calls.size(), 11u);
    for (uint32_t n = 0; n < 11; ++n)
        EXPECT_EQ(copy.calls[n].r, (std::array<uint32_t, 4>{0x08000004 + 20 * n, kHeaderBuffer + 20 * n, 10,
                                                            copy.calls[n].r[3]}));
    EXPECT_EQ(machine.peek8(kHeaderBuffer + 219), cart.read8(0xDF));
    EXPECT_EQ(machine.peek8(kHeaderBuffer + 220), 0xD4);
}

TEST_F(Boot, HeaderCopyThroughTheCopyServiceAndCheck) {
    for (bool wrong : {false, true}) {
        place_header(0x21, wrong);
        call_routine(0x05A4);
        for (uint32_t k = 0; k < 220; ++k)
            ASSERT_EQ(machine.peek8(kHeaderBuffer + k), cart.read8(k + 4)) << k;
        set_args({kHeaderBuffer});
        EXPECT_EQ(call_routine(0x06E8).r(0), wrong ? 1u : 0u);
    }
}

TEST_F(Boot, BootInterruptHandlerSortsSerialFromEverythingElse) {
    constexpr uint32_t kSerialTarget = 0x08F00400, kOtherTarget = 0x08F00500;
    fw_word(0x0AB8, kSerialTarget | 1);
    fw_word(0x0ABC, kOtherTarget | 1);
    StubRecord& serial = stub(kSerialTarget);
    StubRecord& other = stub(kOtherTarget);
    struct Case {
        uint16_t enable, request;
        uint32_t acknowledged;
        bool flags_written;
    };
    for (const Case c : {Case{0x0081, 0x0081, 0x80, false}, Case{0x0001, 0x0001, 1, true},
                         Case{0x00FF, 0x0030, 0, true}, Case{0x0080, 0x0001, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.enable << " " << c.request);
        serial.calls.clear();
        other.calls.clear();
        machine.poke16(0x03007FF8, 0xBEEF);
        machine.ie = c.enable;
        machine.if_ = c.request;
        g_cpu.R[0] = 0x04000000;
        const size_t from = machine.log.size();
        call_routine(
            0x0300, false, {},
            CallChecks{
                .callee_saved = true, .mode = true, .depth = true, .no_poison = true, .returns = true});
        const uint32_t pending = c.enable & c.request;
        EXPECT_EQ(serial.calls.size(), c.acknowledged == 0x80 ? 1u : 0u);
        EXPECT_EQ(other.calls.size(), c.acknowledged == 0x80 ? 0u : 1u);
        const StubCall& call = c.acknowledged == 0x80 ? serial.calls.at(0) : other.calls.at(0);
        EXPECT_EQ(call.r[0], (c.acknowledged == 0x80 ? kSerialTarget : kOtherTarget) | 1);
        EXPECT_EQ(call.r[1], c.acknowledged);
        EXPECT_EQ(call.r[2], pending);
        EXPECT_EQ(call.r[3], 0x04000000u);
        EXPECT_EQ(machine.peek16(0x03007FF8), c.flags_written ? pending : 0xBEEF);
        bool acknowledged = false;
        for (size_t i = from; i < machine.log.size(); ++i)
            if (machine.log[i].write && machine.log[i].address == 0x04000202) {
                EXPECT_EQ(machine.log[i].width, 1);
                EXPECT_EQ(machine.log[i].value, c.acknowledged);
                acknowledged = true;
            }
        EXPECT_TRUE(acknowledged);
        EXPECT_EQ(machine.if_, c.request & ~c.acknowledged);
    }
}

TEST_F(Boot, CopyFirmwareDataCopiesOnlyFromTheDataArea) {
    for (uint32_t i = 0; i < 64; i += 4)
        fw_word(kColourTable - 16 + i, 0x10203040 + i);
    fw_word(0x3FF8, 0x99887766);
    fw_word(0x3FFC, 0x55443322);
    struct Case {
        uint32_t source, bytes, copied_words;
    };
    for (const Case c : {Case{kColourTable, 16, 4}, Case{kColourTable - 4, 16, 0}, Case{0x3FF8, 16, 2},
                         Case{0x4000, 8, 0}, Case{kColourTable, 0, 1}, Case{kColourTable, 6, 2}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.source << " " << c.bytes);
        for (uint32_t i = 0; i < 32; i += 4)
            machine.poke32(kOut + i, 0xA5A5A5A5);
        set_args({c.source, kOut, c.bytes});
        call_routine(0x0858);
        for (uint32_t w = 0; w < 8; ++w) {
            const uint32_t expected = w < c.copied_words ? fw_word(c.source + 4 * w) : 0xA5A5A5A5u;
            EXPECT_EQ(machine.peek32(kOut + 4 * w), expected) << w;
        }
    }
    // The parameter loader: n = 1 writes 512 bytes above n = 0.
    fw_word(0x0AE8, kOut);
    fw_word(0x0AEC, kColourTable);
    for (uint32_t n : {0u, 1u}) {
        set_args({n});
        call_routine(0x084A);
        EXPECT_EQ(machine.peek32(kOut + 512 * n), fw_word(kColourTable));
        EXPECT_EQ(machine.peek32(kOut + 512 * n + 4), fw_word(kColourTable + 4));
        EXPECT_EQ(machine.peek32(kOut + 512 * n + 8), n == 0 ? 0xA5A5A5A5u : 0u);
    }
}

} // namespace
} // namespace tovaquarn::test

namespace tovaquarn::test {
namespace {

class ModeSwitch : public Boot {
  protected:
    void SetUp() override {
        Boot::SetUp();
        fw_word(0x02F0, 0x85002580);
        fw_word(0x02F4, 0x00230017);
        fw_word(0x02F8, 0x7FFF0010);
        // The handler acknowledges what it serves, as the boot handler does.
        install_handler([this] {
            ++interrupts;
            machine.if_ = static_cast<uint16_t>(machine.if_ & ~machine.ie);
        });
        machine.ie = 1;
        machine.ime = 1;
        machine.io[4] = 0x08;
    }
    // Runs the screen through the session loop for `steps` steps (it never returns).
    void run_screen(uint32_t steps) {
        call_routine(
            0x0284, true, {0xC0DE0000, 0xC0DE0004, 0xC0DE0008},
            CallChecks{
                .callee_saved = false, .mode = false, .depth = false, .no_poison = true, .returns = false});
        run_to(0xFFFF0000, steps);
    }
    std::vector<uint32_t> colour0_writes() const {
        std::vector<uint32_t> values;
        for (const BusAccess& a : machine.log)
            if (a.write && a.address == kPaletteBase && a.width == 2) values.push_back(a.value);
        return values;
    }
    uint32_t interrupts = 0;
};

TEST_F(ModeSwitch, FadesTheBackdropOneStepPerHaltThenFillsAndHalts) {
    fw_word(0x02FC, 0x00000004);
    run_screen(4000);
    EXPECT_EQ(machine.peek8(0x04000082), 0xC2);
    EXPECT_EQ(machine.peek8(0x04000089), 0xC2);
    EXPECT_EQ(machine.peek16(0x0400000C), 0x4180);
    EXPECT_EQ(machine.peek32(0x04000028), 0x00230017u);
    EXPECT_EQ(machine.peek32(0x0400002C), 0x23u << 11);
    // The block was drawn before the fill; the DMA then set video memory to all ones.
    bool block_drawn = false;
    for (const BusAccess& a : machine.log)
        if (a.write && a.address == 0x06000000 + 240 * 143 + 158 && a.width == 2 && a.value == 0x0101)
            block_drawn = true;
    EXPECT_TRUE(block_drawn);
    EXPECT_EQ(machine.peek32(0x06000000 + 0x95FC), 0xFFFFFFFFu);
    EXPECT_EQ(machine.peek32(0x06000000 + 0x9600), 0u);
    EXPECT_EQ(machine.peek16(kPaletteBase + 2), 0x7FFF);
    EXPECT_EQ(colour0_writes(), (std::vector<uint32_t>{12, 8, 4, 0}));
    // DMA 3: source (a stack word of all ones), destination, then the control word.
    std::vector<BusAccess> dma;
    for (const BusAccess& a : machine.log)
        if (a.write && a.address >= 0x040000D4 && a.address < 0x040000E0) dma.push_back(a);
    ASSERT_EQ(dma.size(), 3u);
    EXPECT_EQ(dma[0].address, 0x040000D4u);
    EXPECT_EQ(machine.peek32(dma[0].value), 0xFFFFFFFFu);
    EXPECT_EQ(dma[1], (BusAccess{true, 4, 0x040000D8, 0x06000000}));
    EXPECT_EQ(dma[2], (BusAccess{true, 4, 0x040000DC, 0x85002580}));
    EXPECT_EQ(machine.peek16(0x04000000), 0x0408);
    EXPECT_TRUE(machine.halted() || g_cpu.R[15] == 0x02F0 || g_cpu.R[15] == 0x01B4);
    EXPECT_GE(interrupts, 4u);
    // The interrupt flags are acknowledged with the fade step before each halt.
    uint32_t acknowledges = 0;
    for (const BusAccess& a : machine.log)
        if (a.write && a.address == 0x04000202 && a.width == 2 && a.value == 4) ++acknowledges;
    EXPECT_EQ(acknowledges, 4u);
}

TEST_F(ModeSwitch, AStepLargerThanTheBackdropEndsAfterOneStep) {
    fw_word(0x02FC, 0x00000020);
    run_screen(2000);
    EXPECT_EQ(colour0_writes(), (std::vector<uint32_t>{0xFFF0}));
    EXPECT_EQ(machine.peek16(0x04000000), 0x0408);
}

} // namespace
} // namespace tovaquarn::test

namespace tovaquarn::test {
namespace {

TEST(StartUpPathRegistration, EveryRoutineSitsAtItsAddressInItsInstructionSet) {
    struct Expected {
        uint32_t entry;
        uint8_t thumb;
        const char* name;
    };
    const Expected expected[] = {
        {0x0284, 1, "FirmwareModeSwitchScreen"},
        {0x0300, 0, "FirmwareBootIrqHandler"},
        {0x05A4, 1, "FirmwareCopyCartridgeHeader"},
        {0x06CE, 1, "FirmwareCopyHeaderChunk"},
        {0x06E8, 1, "FirmwareCheckCartridgeHeader"},
        {0x0726, 1, "FirmwarePresetBootRecords"},
        {0x0738, 1, "FirmwareBootObjectPath"},
        {0x0768, 1, "FirmwareProjectBootObject"},
        {0x079E, 1, "FirmwareFillRect16"},
        {0x07BC, 1, "FirmwareBlendBootPalette"},
        {0x0800, 1, "FirmwareSoundBias"},
        {0x082E, 1, "FirmwareLoadBootLogoData"},
        {0x0838, 1, "FirmwareLoadLogoStreamHeader"},
        {0x0840, 1, "FirmwareLoadBootSprites"},
        {0x084A, 1, "FirmwareLoadBootParams"},
        {0x0858, 1, "FirmwareCopyFirmwareData"},
        {0x0874, 1, "FirmwareBuildBootGraphics"},
        {0x094A, 1, "FirmwareDecodeCartridgeLogo"},
        {0x0974, 1, "FirmwareUnpackCartridgeLogo"},
        {0x0982, 1, "FirmwarePlaceCartridgeLogo"},
        {0x1928, 1, "FirmwareStartupIntro"},
    };
    const std::span<const GuestRoutine> routines = firmware::firmware_routines();
    for (const Expected& e : expected) {
        const auto it = std::find_if(routines.begin(), routines.end(),
                                     [&](const GuestRoutine& r) { return r.entry == e.entry; });
        ASSERT_NE(it, routines.end()) << e.name;
        EXPECT_EQ(it->thumb, e.thumb) << e.name;
        EXPECT_STREQ(it->name, e.name);
        // Resume points lie inside the routine's own code, after its entry.
        for (uint32_t resume : it->resume)
            EXPECT_GT(resume, e.entry) << e.name;
    }
}

} // namespace
} // namespace tovaquarn::test
