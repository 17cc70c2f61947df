// The boot skip against a boot through the stand-in firmware, whose reset path runs the firmware's
// register clearing: on the real console units, the I/O registers that a program finds at the cartridge's
// entry must be the same either way (the identity matrices of backgrounds 2 and 3 among them).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "hw/bus.h"
#include "hw/ppu.h"
#include "runtime/console_devices.h"
#include "runtime/firmware_hle.h"
#include "runtime/firmware_hle_services.h"
#include "runtime/interp_bridge.h"
#include "runtime_fixture.h"
#include "support/guest_program.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kEntry = 0x08000000;

class BootRegisterClearTest : public RuntimeFixture {
  protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        set_active_devices(nullptr);
        std::string error;
        if (!load_guest_image("standin_firmware", firmware_, error)) GTEST_SKIP() << error;
        ASSERT_TRUE(bios_.load_from_bytes(firmware_.bytes.data(), firmware_.bytes.size(), "", nullptr));
        rom_.assign(0x400, 0);
        rom_[0] = 0xFE; // b . at the entry
        rom_[1] = 0xFF;
        rom_[2] = 0xFF;
        rom_[3] = 0xEA;
    }
    void TearDown() override {
        set_active_bus(nullptr);
        set_active_ppu(nullptr);
        RuntimeFixture::TearDown();
    }

    // Fresh console units at power-on, attached to the runtime.
    void power_on() {
        reset_runtime_state();
        set_active_bus(nullptr);
        set_active_ppu(nullptr);
        bus_ = std::make_unique<tova::TovaBus>();
        ppu_ = std::make_unique<tova::TovaPpu>();
        bus_->bios = &bios_;
        bus_->rom = rom_.data();
        bus_->rom_size = rom_.size();
        set_active_bus(bus_.get());
        set_active_ppu(ppu_.get());
        refresh_horizon();
        g_cpu = ArmCpuState{};
        g_cpu.cpsr = 0xD3; // reset: supervisor mode, interrupts masked
    }

    std::array<uint8_t, tova::kIoRegsSize> registers() const { return bus_->io.regs; }

    tova::TovaBios bios_;
    GuestImage firmware_;
    std::vector<uint8_t> rom_;
    std::unique_ptr<tova::TovaBus> bus_;
    std::unique_ptr<tova::TovaPpu> ppu_;
};

TEST_F(BootRegisterClearTest, the_skip_leaves_the_registers_the_firmwares_boot_leaves) {
    // Boot through the stand-in firmware, every instruction interpreted, up to the cartridge's entry.
    power_on();
    int steps = 0;
    while (g_cpu.R[15] != kEntry && steps < 100000) {
        runtime_force_interp_step();
        ++steps;
    }
    ASSERT_EQ(g_cpu.R[15], kEntry) << "the firmware's boot reached the cartridge";
    const auto booted = registers();
    const ArmCpuState booted_cpu = g_cpu;

    // The boot skip on fresh units.
    power_on();
    tova::bios_hle_boot_skip(kEntry);
    const auto skipped = registers();

    // The table of the registers either way left non-zero, and every difference. Display status and
    // the line counter follow the time the boot took and are left out.
    int differences = 0;
    std::printf("  register    boot  skip\n");
    for (uint32_t offset = 0; offset < tova::kIoRegsSize; offset += 2) {
        if (offset == 0x004 || offset == 0x006) continue;
        const uint16_t a = static_cast<uint16_t>(booted[offset] | booted[offset + 1] << 8);
        const uint16_t b = static_cast<uint16_t>(skipped[offset] | skipped[offset + 1] << 8);
        if (a != 0 || b != 0) std::printf("  0x%08X  %04X  %04X\n", 0x04000000u + offset, a, b);
        if (a != b) {
            ++differences;
            ADD_FAILURE() << std::hex << "register 0x" << (0x04000000u + offset) << ": boot 0x" << a
                          << ", skip 0x" << b;
        }
    }
    EXPECT_EQ(differences, 0);
    // What a program relies on: the identity matrices, display control forced blank, the group at the
    // firmware's address with 0x8000 four bytes after its first eight words.
    for (uint32_t offset : {0x20u, 0x26u, 0x30u, 0x36u})
        EXPECT_EQ(skipped[offset] | skipped[offset + 1] << 8, 0x0100) << std::hex << offset;
    for (uint32_t offset : {0x22u, 0x24u, 0x32u, 0x34u})
        EXPECT_EQ(skipped[offset] | skipped[offset + 1] << 8, 0) << std::hex << offset;
    EXPECT_EQ(skipped[0] | skipped[1] << 8, 0x0080);
    EXPECT_EQ(skipped[0x134] | skipped[0x135] << 8, 0x8000);
    // The CPU registers of the skip are those of the firmware's boot path (the flags are the boot code's
    // leftovers).
    EXPECT_EQ(g_cpu.cpsr & 0xFFu, booted_cpu.cpsr & 0xFFu);
    EXPECT_EQ(g_cpu.R[13], booted_cpu.R[13]);
    EXPECT_EQ(g_cpu.r13_bank[2], booted_cpu.r13_bank[2]);
    EXPECT_EQ(g_cpu.r13_bank[3], booted_cpu.r13_bank[3]);
}

TEST_F(BootRegisterClearTest, an_image_without_the_clearing_data_gets_the_fixed_part_only) {
    // A firmware image whose data words are not the clearing service's: no group at a random address, no
    // sound master value; the identity matrices and the rest of the fixed part all the same.
    std::vector<uint8_t> image(tova::kBiosSize);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(bios_.load_from_bytes(image.data(), image.size(), "", nullptr));
    power_on();
    bus_->io.write16(0x080, 0x1234);
    tova::bios_hle_boot_skip(kEntry);
    const auto regs = registers();
    EXPECT_EQ(regs[0x20] | regs[0x21] << 8, 0x0100);
    EXPECT_EQ(regs[0x36] | regs[0x37] << 8, 0x0100);
    EXPECT_EQ(regs[0x80] | regs[0x81] << 8, 0x1234) << "the sound master registers are left alone";
    EXPECT_EQ(g_cpu.R[15], kEntry);
}

} // namespace
} // namespace tovaquarn::test
