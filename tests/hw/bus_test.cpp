// The memory bus: the edge cases of region decode, mirrors, firmware latch, open bus, cartridge window,
// save window and wait states.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "hw/bus.h"

namespace tova {
namespace {

class FakeDevice : public GpioDevice {
  public:
    std::vector<uint8_t> writes;
    bool gpio_active() const override { return true; }
    void gpio_write(uint8_t pins) override { writes.push_back(pins); }
    int gpio_drive(uint8_t) const override { return 1; }
};

class BusTest : public ::testing::Test {
  protected:
    void SetUp() override { bus_ = std::make_unique<TovaBus>(); }
    // Attaches an image of `size` bytes whose byte i is (i * 7) & 0xFF, with the mapper configured.
    void attach_rom(size_t size) {
        rom_.resize(size);
        for (size_t i = 0; i < size; ++i)
            rom_[i] = static_cast<uint8_t>(i * 7);
        bus_->rom = rom_.data();
        bus_->rom_size = rom_.size();
        bus_->matrix.configure(rom_.data(), rom_.size());
    }
    uint32_t rom_word(uint32_t offset) const {
        uint32_t v;
        std::memcpy(&v, rom_.data() + offset, 4);
        return v;
    }

    std::unique_ptr<TovaBus> bus_;
    std::vector<uint8_t> rom_;
};

TEST_F(BusTest, byte_writes_change_exactly_one_byte) {
    for (uint32_t base : {0x05000000u, 0x06000000u, 0x07000000u}) {
        bus_->write16(base + 0x10, 0x1122);
        bus_->write8(base + 0x10, 0xAB);
        EXPECT_EQ(bus_->read16(base + 0x10), 0x11AB) << std::hex << base;
    }
}

TEST_F(BusTest, vram_window_upper_32k_is_empty) {
    bus_->write32(0x06018000, 0xDEADBEEF);
    EXPECT_EQ(bus_->read32(0x06018000), 0u);
    EXPECT_EQ(bus_->unmapped_count, 0u);
    bus_->write32(0x06017FFC, 0x01020304);
    EXPECT_EQ(bus_->read32(0x06017FFC), 0x01020304u);
    bus_->write16(0x06017FFE, 0xBEEF);
    EXPECT_EQ(bus_->read16(0x06017FFE), 0xBEEFu);
    EXPECT_EQ(bus_->read16(0x0601FFFF), 0u) << "an access straddling the end reads 0";
}

TEST_F(BusTest, memories_repeat_through_their_regions) {
    bus_->write16(0x02000000, 0x1111);
    bus_->write16(0x03000000, 0x2222);
    bus_->write16(0x05000000, 0x3333);
    bus_->write16(0x07000000, 0x4444);
    EXPECT_EQ(bus_->read16(0x02040000), 0x1111u);
    EXPECT_EQ(bus_->read16(0x03008000), 0x2222u);
    EXPECT_EQ(bus_->read16(0x05000400), 0x3333u);
    EXPECT_EQ(bus_->read16(0x07000400), 0x4444u);
    // An unaligned wide access at the end of a memory wraps inside it instead of leaving the buffer.
    bus_->write8(0x0203FFFF, 0xAA);
    EXPECT_EQ(bus_->read32(0x0203FFFE), 0x1111AA00u);
    EXPECT_EQ(bus_->read16(0x03007FFF) >> 8, 0x22u);
}

TEST_F(BusTest, firmware_latch_and_protection) {
    std::vector<uint8_t> image(kBiosSize, 0);
    image[8] = 0x78;
    TovaBios bios;
    ASSERT_TRUE(bios.load_from_bytes(image.data(), image.size(), "", nullptr));
    bus_->bios = &bios;
    EXPECT_EQ(bus_->read32(8), 0x78u);
    EXPECT_EQ(bus_->last_bios_word, 0x78u);
    bus_->bios_readable = false;
    bus_->bios_latch = 0xE3A02004;
    EXPECT_EQ(bus_->read8(0x00000001), 0x20u);
    EXPECT_EQ(bus_->read16(0x00000002), 0xE3A0u);
    EXPECT_EQ(bus_->read32(0x00000000), 0xE3A02004u);
    bus_->write32(0x00000000, 0);
    EXPECT_EQ(bus_->unmapped_count, 0u);
    bus_->bios_readable = true;
    EXPECT_EQ(bus_->read8(8), 0x78u);
}

TEST_F(BusTest, cartridge_reads_beyond_the_image_give_the_halfword_index) {
    attach_rom(8u << 20);
    EXPECT_EQ(bus_->read16(0x08800010), 0x0008u);
    EXPECT_EQ(bus_->read32(0x08800010), 0x00090008u);
    EXPECT_EQ(bus_->read8(0x08800010), 0x08u);
    EXPECT_EQ(bus_->read8(0x08800011), 0x00u);
    EXPECT_EQ(bus_->unmapped_count, 0u);
    EXPECT_EQ(bus_->read32(0x0A000100), rom_word(0x100)) << "the image shows in every window";
    EXPECT_EQ(bus_->read32(0x0C000100), rom_word(0x100));
}

TEST_F(BusTest, save_window_repeats_the_byte_and_stores_the_low_byte) {
    bus_->save.configure_sram(32768);
    bus_->save.sram_write(0, 0x5A);
    EXPECT_EQ(bus_->read16(0x0E000000), 0x5A5Au);
    EXPECT_EQ(bus_->read32(0x0E000000), 0x5A5A5A5Au);
    bus_->write32(0x0E000000, 0x11223344);
    EXPECT_EQ(bus_->save.sram[0], 0x44);
    EXPECT_EQ(bus_->save.sram[1], 0xFF);

    TovaBus empty;
    EXPECT_EQ(empty.read8(0x0E000000), 0u);
    empty.write8(0x0E000000, 1);
    EXPECT_EQ(empty.unmapped_count, 2u);
}

TEST_F(BusTest, open_bus_reads_the_prefetched_instruction) {
    attach_rom(0x1000);
    bus_->fetch_pc = 0x08000100;
    EXPECT_EQ(bus_->read32(0x01000000), rom_word(0x108));
    EXPECT_EQ(bus_->read8(0x01000001), static_cast<uint8_t>(rom_word(0x108) >> 8));
    bus_->fetch_thumb = true;
    const uint32_t half = rom_word(0x104) & 0xFFFF;
    EXPECT_EQ(bus_->read32(0x01000000), half * 0x10001u);
    bus_->fetch_pc = 0x03000100;
    EXPECT_EQ(bus_->read32(0x10000000), 0u);
    EXPECT_EQ(bus_->unmapped_count, 4u);
}

TEST_F(BusTest, eeprom_window_only_with_eeprom_configured) {
    attach_rom(0x1000);
    bus_->save.configure_sram(32768);
    EXPECT_EQ(bus_->read16(0x0D000100), bus_->read16(0x09000100)) << "SRAM: cartridge data";
    EXPECT_EQ(bus_->read16(0x0D000100), 0x0080u);
    TovaBus eeprom_bus;
    eeprom_bus.rom = rom_.data();
    eeprom_bus.rom_size = rom_.size();
    eeprom_bus.matrix.configure(rom_.data(), rom_.size());
    eeprom_bus.save.configure_eeprom(8192);
    EXPECT_EQ(eeprom_bus.read16(0x0DFFFF00), 1u) << "idle EEPROM reports ready";
    eeprom_bus.write16(0x0D000000, 1);
    EXPECT_EQ(eeprom_bus.save.eeprom_bits.size(), 1u);
}

TEST_F(BusTest, gpio_port_needs_read_enable_for_reads_but_not_writes) {
    attach_rom(0x1000);
    FakeDevice device;
    bus_->gpio.attach(&device);
    EXPECT_EQ(bus_->read16(0x080000C4), static_cast<uint16_t>(rom_word(0xC4)));
    bus_->write16(0x080000C4, 0x1234);
    ASSERT_FALSE(device.writes.empty());
    EXPECT_EQ(device.writes.back(), 0x4);
    EXPECT_EQ(bus_->gpio.data, 0x4);
    bus_->write16(0x080000C8, 1);
    EXPECT_EQ(bus_->read16(0x080000C8), 1u);
    EXPECT_EQ(bus_->read8(0x080000C6), 0u);
    EXPECT_EQ(bus_->read16(0x080000CA), static_cast<uint16_t>(rom_word(0xC8) >> 16)) << "outside the port";
}

TEST_F(BusTest, byte_write_to_mapper_registers_is_unmapped) {
    std::vector<uint8_t> big((32u << 20) + 4096, 0);
    big[0xAC] = 'M';
    bus_->rom = big.data();
    bus_->rom_size = big.size();
    bus_->matrix.configure(big.data(), big.size());
    ASSERT_TRUE(bus_->matrix.active);
    bus_->write8(0x08800100, 1);
    EXPECT_EQ(bus_->unmapped_count, 1u);
    EXPECT_EQ(bus_->matrix.command, 0u);
    bus_->write32(0x0A800104, 0x1000);
    EXPECT_EQ(bus_->matrix.source, 0x1000u) << "every window reaches the registers";
}

TEST_F(BusTest, access_cycles_table) {
    struct Case {
        uint32_t address;
        uint8_t width;
        bool sequential;
        uint32_t cycles;
    };
    const Case cases[] = {
        {0x08000000, 4, false, 8}, {0x08000000, 4, true, 6},  {0x0A000000, 2, false, 5},
        {0x0C000000, 1, true, 3},  {0x02000000, 4, false, 6}, {0x02000000, 4, true, 6},
        {0x02000000, 2, true, 3},  {0x06000000, 4, false, 2}, {0x07000000, 4, false, 1},
        {0x0E000000, 4, true, 5},  {0x0F000000, 1, false, 1}, {0x03000000, 4, false, 1},
        {0x1E000000, 1, false, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bus_->access_cycles(c.address, c.width, c.sequential), c.cycles) << std::hex << c.address;
}

} // namespace
} // namespace tova
