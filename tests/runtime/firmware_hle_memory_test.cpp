// Tests of the native firmware memory services: copy and fill, checksum, affine set-up, bit
// unpacking, sound bias, and the service table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "runtime/firmware_hle_services.h"
#include "support/guest_program.h"

using tovaquarn::ArmCpuState;
using tovaquarn::test::RamBus;

namespace {

constexpr uint32_t kRam = 0x02000000;

class FirmwareHleMemory : public ::testing::Test {
  protected:
    void SetUp() override {
        bus.add_region(kRam, 0x10000);
        bus.add_region(0x04000000, 0x400);
        for (uint32_t i = 0; i < 0x100; ++i)
            bus.write8(kRam + i, static_cast<uint8_t>(i * 7 + 1));
    }
    RamBus bus;
};

struct CopyCase {
    const char* name;
    uint32_t service;
    uint32_t control;
    uint32_t source_offset;
    uint32_t bytes_written; // from the destination
    bool fill;
};

TEST_F(FirmwareHleMemory, copy_and_fill_table) {
    const CopyCase cases[] = {
        {"halfword copy", 0x0B, 5, 0, 10, false},
        {"word copy", 0x0B, (1u << 26) | 3, 0, 12, false},
        {"halfword fill", 0x0B, (1u << 24) | 4, 2, 8, true},
        {"word fill", 0x0B, (1u << 26) | (1u << 24) | 3, 4, 12, true},
        {"count 0", 0x0B, (1u << 26), 0, 0, false},
        {"count bits above 20 ignored", 0x0B, 0x00E00002, 0, 4, false},
        {"fast copy always words", 0x0C, 3, 0, 12, false},
        {"fast fill", 0x0C, (1u << 24) | 2, 8, 8, true},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t i = 0; i < 0x40; ++i)
            bus.write8(kRam + 0x1000 + i, 0xEE);
        ArmCpuState cpu{};
        cpu.R[0] = kRam + c.source_offset;
        cpu.R[1] = kRam + 0x1000;
        cpu.R[2] = c.control;
        const ArmCpuState before = cpu;
        const auto cost = tova::run_firmware_service(c.service, cpu, bus);
        ASSERT_TRUE(cost.has_value());
        const uint32_t units = c.control & 0x1FFFFF;
        EXPECT_EQ(*cost, 2 * units + 10);
        EXPECT_EQ(0, std::memcmp(&cpu, &before, sizeof cpu)) << "registers unchanged";
        const bool words = c.service == 0x0C || (c.control & (1u << 26));
        for (uint32_t i = 0; i < 0x40; ++i) {
            uint8_t expected = 0xEE;
            if (i < c.bytes_written) {
                const uint32_t from = c.fill ? c.source_offset + i % (words ? 4 : 2) : c.source_offset + i;
                expected = static_cast<uint8_t>(from * 7 + 1);
            }
            ASSERT_EQ(bus.read8(kRam + 0x1000 + i), expected) << i;
        }
    }
}

TEST_F(FirmwareHleMemory, checksum_returns_the_retail_value) {
    ArmCpuState cpu{};
    EXPECT_EQ(tova::run_firmware_service(0x0D, cpu, bus), 45u);
    EXPECT_EQ(cpu.R[0], tova::kRetailFirmwareChecksum);
    EXPECT_EQ(cpu.R[1], 1u);
    EXPECT_EQ(cpu.R[3], 0x4000u);
}

// Independent model of one matrix entry pair in double precision.
void expected_matrix(int16_t sx, int16_t sy, uint16_t angle, double out[4]) {
    const double theta = (angle >> 8) * std::numbers::pi / 128.0;
    out[0] = sx * std::cos(theta);
    out[1] = -sx * std::sin(theta);
    out[2] = sy * std::sin(theta);
    out[3] = sy * std::cos(theta);
}

TEST_F(FirmwareHleMemory, background_affine_matches_a_double_precision_model) {
    // Record 0 by hand: 90 degrees, unit scale, centre (100, 50), screen centre (10, 20).
    std::mt19937 rng(5);
    const int kRecords = 40;
    for (int r = 0; r < kRecords; ++r) {
        const uint32_t at = kRam + 0x2000 + 20 * r;
        const int32_t cx = r == 0 ? (100 << 8) : static_cast<int32_t>(rng() % 0x100000) - 0x80000;
        const int32_t cy = r == 0 ? (50 << 8) : static_cast<int32_t>(rng() % 0x100000) - 0x80000;
        const int16_t scx = r == 0 ? 10 : static_cast<int16_t>(rng() % 240);
        const int16_t scy = r == 0 ? 20 : static_cast<int16_t>(rng() % 160);
        const int16_t sx = r == 0 ? 256 : static_cast<int16_t>(rng() % 1024 - 512);
        const int16_t sy = r == 0 ? 256 : static_cast<int16_t>(rng() % 1024 - 512);
        const uint16_t angle = r == 0 ? 0x4000 : static_cast<uint16_t>(rng());
        bus.write32(at, static_cast<uint32_t>(cx));
        bus.write32(at + 4, static_cast<uint32_t>(cy));
        bus.write16(at + 8, static_cast<uint16_t>(scx));
        bus.write16(at + 10, static_cast<uint16_t>(scy));
        bus.write16(at + 12, static_cast<uint16_t>(sx));
        bus.write16(at + 14, static_cast<uint16_t>(sy));
        bus.write16(at + 16, angle);
    }
    ArmCpuState cpu{};
    cpu.R[0] = kRam + 0x2000;
    cpu.R[1] = kRam + 0x4000;
    cpu.R[2] = kRecords;
    EXPECT_EQ(tova::run_firmware_service(0x0E, cpu, bus), 60u * kRecords + 10);
    EXPECT_EQ(bus.read16(kRam + 0x4000), 0u);
    EXPECT_EQ(bus.read16(kRam + 0x4002), static_cast<uint16_t>(-256));
    EXPECT_EQ(bus.read16(kRam + 0x4004), 256u);
    EXPECT_EQ(bus.read16(kRam + 0x4006), 0u);
    EXPECT_EQ(bus.read32(kRam + 0x4008), 120u * 256); // 100 - (10*0 + 20*-1)
    EXPECT_EQ(bus.read32(kRam + 0x400C), 40u * 256);  // 50 - (10*1 + 20*0)
    for (int r = 0; r < kRecords; ++r) {
        const uint32_t at = kRam + 0x2000 + 20 * r;
        const uint32_t out = kRam + 0x4000 + 16 * r;
        double m[4];
        expected_matrix(static_cast<int16_t>(bus.read16(at + 12)), static_cast<int16_t>(bus.read16(at + 14)),
                        bus.read16(at + 16), m);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(static_cast<int16_t>(bus.read16(out + 2 * k)), m[k], 1.0) << r;
        const double scx = static_cast<int16_t>(bus.read16(at + 8));
        const double scy = static_cast<int16_t>(bus.read16(at + 10));
        const double x0 = static_cast<int32_t>(bus.read32(at)) - (scx * m[0] + scy * m[1]);
        const double y0 = static_cast<int32_t>(bus.read32(at + 4)) - (scx * m[2] + scy * m[3]);
        EXPECT_NEAR(static_cast<int32_t>(bus.read32(out + 8)), x0, 64.0) << r;
        EXPECT_NEAR(static_cast<int32_t>(bus.read32(out + 12)), y0, 64.0) << r;
    }
    // A count of 0 or below writes nothing.
    cpu.R[1] = kRam + 0x6000;
    for (uint32_t count : {0u, 0xFFFFFFFFu}) {
        cpu.R[2] = count;
        EXPECT_EQ(tova::run_firmware_service(0x0E, cpu, bus), 10u);
        EXPECT_EQ(bus.read32(kRam + 0x6000), 0u);
    }
}

TEST_F(FirmwareHleMemory, object_affine_writes_with_the_stride) {
    bus.write16(kRam + 0x2000, 512); // scale x 2.0
    bus.write16(kRam + 0x2002, 128); // scale y 0.5
    bus.write16(kRam + 0x2004, 0x0000);
    bus.write16(kRam + 0x2008, 256);
    bus.write16(kRam + 0x200A, 256);
    bus.write16(kRam + 0x200C, 0x8000); // 180 degrees
    ArmCpuState cpu{};
    cpu.R[0] = kRam + 0x2000;
    cpu.R[1] = kRam + 0x3006;
    cpu.R[2] = 2;
    cpu.R[3] = 8;
    EXPECT_EQ(tova::run_firmware_service(0x0F, cpu, bus), 90u);
    const uint16_t expected[] = {
        512, 0, 0, 128, static_cast<uint16_t>(-256), 0, 0, static_cast<uint16_t>(-256)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bus.read16(kRam + 0x3006 + 8 * i), expected[i]) << i;
    EXPECT_EQ(bus.read16(kRam + 0x3008), 0u) << "nothing between the strided entries";
}

struct UnpackCase {
    const char* name;
    uint8_t source_width, destination_width;
    uint32_t offset;
    std::vector<uint8_t> source;
    std::vector<uint32_t> words; // expected output
};

TEST_F(FirmwareHleMemory, bit_unpack_table) {
    const UnpackCase cases[] = {
        {"1 to 4 bits", 1, 4, 0, {0xA5}, {0x10100101u}},
        {"1 to 4 bits with offset", 1, 4, 2, {0xA5}, {0x30300303u}},
        {"1 to 4 bits offset zeros too", 1, 4, 0x80000002u, {0xA5}, {0x32322323u}},
        {"4 to 8 bits", 4, 8, 0, {0x21, 0x43}, {0x04030201u}},
        {"8 to 32 bits", 8, 32, 0x100, {0x01, 0x00}, {0x101u, 0u}},
        {"2 to 16 bits", 2, 16, 0, {0xE4}, {0x00010000u, 0x00030002u}},
        {"8 to 16 bits, offset cut to the slot", 8, 16, 0xFFFF, {0x02, 0x03}, {0x00020001u}},
        {"incomplete word not written", 8, 16, 0, {0x01, 0x02, 0x03}, {0x00020001u}},
    };
    for (const UnpackCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t i = 0; i < 0x40; ++i)
            bus.write8(kRam + 0x1000 + i, 0xEE);
        for (size_t i = 0; i < c.source.size(); ++i)
            bus.write8(kRam + 0x800 + i, c.source[i]);
        bus.write16(kRam + 0x900, static_cast<uint16_t>(c.source.size()));
        bus.write8(kRam + 0x902, c.source_width);
        bus.write8(kRam + 0x903, c.destination_width);
        bus.write32(kRam + 0x904, c.offset);
        ArmCpuState cpu{};
        cpu.R[0] = kRam + 0x800;
        cpu.R[1] = kRam + 0x1000;
        cpu.R[2] = kRam + 0x900;
        EXPECT_EQ(tova::run_firmware_service(0x10, cpu, bus), 45u);
        EXPECT_EQ(cpu.R[0], kRam + 0x800 + c.source.size());
        EXPECT_EQ(cpu.R[1], kRam + 0x1000 + 4 * c.words.size());
        for (size_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(bus.read32(kRam + 0x1000 + 4 * i), c.words[i]) << i;
        EXPECT_EQ(bus.read32(kRam + 0x1000 + 4 * c.words.size()), 0xEEEEEEEEu);
    }
}

TEST_F(FirmwareHleMemory, bit_unpack_refuses_bad_widths_without_changes) {
    const uint8_t widths[][2] = {{3, 8}, {0, 8}, {16, 32}, {1, 3}, {1, 0}, {1, 64}};
    for (const auto& w : widths) {
        bus.write16(kRam + 0x900, 4);
        bus.write8(kRam + 0x902, w[0]);
        bus.write8(kRam + 0x903, w[1]);
        bus.write32(kRam + 0x1000, 0xEEEEEEEE);
        ArmCpuState cpu{};
        cpu.R[0] = kRam + 0x800;
        cpu.R[1] = kRam + 0x1000;
        cpu.R[2] = kRam + 0x900;
        EXPECT_EQ(tova::run_firmware_service(0x10, cpu, bus), 45u);
        EXPECT_EQ(cpu.R[0], kRam + 0x800);
        EXPECT_EQ(cpu.R[1], kRam + 0x1000);
        EXPECT_EQ(bus.read32(kRam + 0x1000), 0xEEEEEEEEu);
    }
}

TEST_F(FirmwareHleMemory, sound_bias_sets_or_clears_at_once) {
    ArmCpuState cpu{};
    cpu.R[0] = 1;
    EXPECT_EQ(tova::run_firmware_service(0x19, cpu, bus), 45u);
    EXPECT_EQ(bus.read16(0x04000088), 0x200u);
    cpu.R[0] = 0;
    tova::run_firmware_service(0x19, cpu, bus);
    EXPECT_EQ(bus.read16(0x04000088), 0u);
}

TEST_F(FirmwareHleMemory, services_without_a_native_form_change_nothing) {
    for (uint32_t service : {0x00u, 0x01u, 0x02u, 0x03u, 0x04u, 0x05u, 0x1Au, 0x1Bu, 0x1Cu, 0x1Du, 0x1Eu,
                             0x20u, 0x2Au, 0x80u, 0xFFu}) {
        ArmCpuState cpu{};
        for (int i = 0; i < 16; ++i)
            cpu.R[i] = 0x100u * i + 1;
        const ArmCpuState before = cpu;
        EXPECT_FALSE(tova::run_firmware_service(service, cpu, bus).has_value()) << service;
        EXPECT_EQ(0, std::memcmp(&cpu, &before, sizeof cpu));
    }
}

TEST_F(FirmwareHleMemory, boot_skip_sets_the_post_boot_registers) {
    ArmCpuState cpu{};
    for (int i = 0; i < 16; ++i)
        cpu.R[i] = 0xDEAD0000u + i;
    cpu.r13_bank[1] = 0x1111;
    cpu.spsr[3] = 0x2222;
    bus.add_region(0x03000000, 0x8000);
    bus.write32(0x03007FFC, 0x08001234);
    tova::apply_boot_skip(cpu, bus, 0x08000000);
    for (int i = 0; i <= 12; ++i)
        EXPECT_EQ(cpu.R[i], 0u);
    EXPECT_EQ(cpu.R[13], 0x03007F00u);
    EXPECT_EQ(cpu.R[14], 0u);
    EXPECT_EQ(cpu.R[15], 0x08000000u);
    EXPECT_EQ(cpu.cpsr, 0x1Fu);
    EXPECT_EQ(cpu.r13_bank[0], 0x03007F00u);
    EXPECT_EQ(cpu.r13_bank[2], 0x03007FA0u);
    EXPECT_EQ(cpu.r13_bank[3], 0x03007FE0u);
    EXPECT_EQ(cpu.r13_bank[1], 0x1111u);
    EXPECT_EQ(cpu.spsr[3], 0x2222u);
    EXPECT_EQ(bus.read32(0x03007FFC), 0u);
}

} // namespace
