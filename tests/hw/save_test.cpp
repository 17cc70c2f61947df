// Cartridge save memory: configuration, SRAM, the EEPROM bit protocol and the flash command protocol.
#include <gtest/gtest.h>

#include <vector>

#include "hw/save.h"

namespace tova {
namespace {

// Sends the bits of `value` (most significant first, `count` bits) to the EEPROM.
void send_bits(TovaSave& save, uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i)
        save.eeprom_write_bit(static_cast<uint16_t>((value >> i) & 1));
}

void eeprom_write_block(TovaSave& save, uint32_t block, uint64_t data) {
    const int a = static_cast<int>(save.eeprom_address_bits);
    send_bits(save, 0b10, 2);
    send_bits(save, block, a);
    send_bits(save, data, 64);
    send_bits(save, 0, 1);
}

uint64_t eeprom_read_block(TovaSave& save, uint32_t block) {
    const int a = static_cast<int>(save.eeprom_address_bits);
    send_bits(save, 0b11, 2);
    send_bits(save, block, a);
    send_bits(save, 0, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(save.eeprom_read_bit(), 0) << "dummy bit " << i;
    uint64_t value = 0;
    for (int i = 0; i < 64; ++i)
        value = (value << 1) | save.eeprom_read_bit();
    return value;
}

void flash_command(TovaSave& save, uint8_t command) {
    save.flash_write(0x5555, 0xAA);
    save.flash_write(0x2AAA, 0x55);
    save.flash_write(0x5555, command);
}

TEST(SaveConfigure, sizes_fall_back_as_documented) {
    TovaSave save;
    save.configure_sram(40000);
    EXPECT_EQ(save.sram.size(), 32768u);
    save.configure_flash(100000);
    EXPECT_EQ(save.flash.size(), 131072u);
    EXPECT_EQ(save.flash_banks, 2u);
    save.configure_eeprom(0);
    EXPECT_EQ(save.eeprom_size, 8192u);
    EXPECT_EQ(save.eeprom_address_bits, 14u);
    EXPECT_EQ(save.eeprom_address_mask, 1023u);
    save.configure_eeprom(512);
    EXPECT_EQ(save.eeprom_address_bits, 6u);
    EXPECT_EQ(save.eeprom_address_mask, 63u);
}

TEST(SaveSram, mirrors_dirty_and_loading) {
    TovaSave save;
    EXPECT_EQ(save.sram_read(0), 0xFF);
    save.configure_sram(32768);
    save.sram_write(0x8000, 0x12);
    EXPECT_EQ(save.sram_read(0), 0x12);
    EXPECT_TRUE(save.dirty);
    save.dirty = false;
    save.sram_write(0, 0x12);
    EXPECT_FALSE(save.dirty);

    std::vector<uint8_t> file(100, 0x42);
    ASSERT_TRUE(save.load_sram_bytes(file.data(), file.size()));
    EXPECT_EQ(save.sram_read(99), 0x42);
    EXPECT_EQ(save.sram_read(100), 0xFF);
    EXPECT_FALSE(save.dirty);
    std::vector<uint8_t> too_big(32769, 0);
    EXPECT_FALSE(save.load_sram_bytes(too_big.data(), too_big.size()));
    EXPECT_EQ(save.sram_read(0), 0x42);
    EXPECT_FALSE(save.load_sram_bytes(nullptr, 1));
    EXPECT_FALSE(save.load_flash_bytes(file.data(), 1));
}

TEST(SaveEeprom, write_then_read_block_with_dummy_bits) {
    TovaSave save;
    save.configure_eeprom(8192);
    eeprom_write_block(save, 5, 0x0123456789ABCDEFull);
    EXPECT_TRUE(save.dirty);
    EXPECT_EQ(save.eeprom[40], 0x01);
    EXPECT_EQ(save.eeprom[47], 0xEF);
    EXPECT_EQ(eeprom_read_block(save, 5), 0x0123456789ABCDEFull);
    EXPECT_EQ(save.eeprom_read_bit(), 1) << "69th read reports ready";
}

TEST(SaveEeprom, block_number_wraps_and_last_block) {
    TovaSave save;
    save.configure_eeprom(8192);
    eeprom_write_block(save, 0x400, 0x1111111111111111ull);
    EXPECT_EQ(save.eeprom[0], 0x11);
    eeprom_write_block(save, 1023, 0x2222222222222222ull);
    EXPECT_EQ(save.eeprom[8184], 0x22);
    EXPECT_EQ(save.eeprom[8191], 0x22);
    EXPECT_EQ(save.eeprom_bytes().size(), 8192u);
}

TEST(SaveEeprom, small_eeprom_drops_bytes_beyond_size) {
    TovaSave save;
    save.configure_eeprom(20); // mask 1: block 2 wraps to block 0
    eeprom_write_block(save, 2, 0x1122334455667788ull);
    EXPECT_EQ(save.eeprom[0], 0x11);
    save.configure_eeprom(4); // a 4-byte memory: block 0 is only half present
    eeprom_write_block(save, 0, 0xAABBCCDDEEFF0011ull);
    EXPECT_EQ(save.eeprom[3], 0xDD);
    EXPECT_EQ(save.eeprom[4], 0xFF);
    EXPECT_EQ(eeprom_read_block(save, 0), 0xAABBCCDD00000000ull);
    EXPECT_EQ(save.eeprom_bytes().size(), 4u);
}

TEST(SaveEeprom, request_starting_with_zero_is_void_and_ends_pending_read) {
    TovaSave save;
    save.configure_eeprom(512);
    send_bits(save, 0b11, 2);
    send_bits(save, 0, 6);
    send_bits(save, 0, 1);
    EXPECT_TRUE(save.eeprom_read_pending);
    send_bits(save, 0b01, 2);
    EXPECT_FALSE(save.eeprom_read_pending);
    EXPECT_TRUE(save.eeprom_bits.empty());
    EXPECT_EQ(save.eeprom_read_bit(), 1);
}

TEST(SaveEeprom, request_buffer_stays_bounded) {
    TovaSave save;
    save.configure_eeprom(8192);
    for (int i = 0; i < 10000; ++i)
        save.eeprom_write_bit(static_cast<uint16_t>(i % 3 != 0));
    EXPECT_LE(save.eeprom_bits.size(), 81u);
}

TEST(SaveFlash, identification_mode_and_reset) {
    TovaSave save;
    save.configure_flash(65536);
    flash_command(save, 0x90);
    EXPECT_EQ(save.flash_read(0), 0xC2);
    EXPECT_EQ(save.flash_read(1), 0x09);
    EXPECT_EQ(save.flash_read(2), 0xFF);
    save.flash_write(0x1234, 0xF0);
    EXPECT_FALSE(save.flash_id_mode);
    EXPECT_EQ(save.flash_read(0), 0xFF);
}

TEST(SaveFlash, program_erase_and_banks) {
    TovaSave save;
    save.configure_flash(131072);
    flash_command(save, 0xA0);
    save.flash_write(0x1234, 0xF0); // programs 0xF0, no protocol reset first
    EXPECT_EQ(save.flash_read(0x1234), 0xF0);
    flash_command(save, 0xB0);
    save.flash_write(0, 3);
    EXPECT_EQ(save.flash_bank, 1);
    flash_command(save, 0xA0);
    save.flash_write(0x1234, 0x5A);
    EXPECT_EQ(save.flash[0x11234], 0x5A);
    flash_command(save, 0xA0);
    save.flash_write(0x2000, 0x77);
    EXPECT_EQ(save.flash[0x12000], 0x77);

    // Sector erase at 0x1234 blanks 0x1000-0x1FFF of bank 1 only.
    save.flash[0x11000] = 0;
    save.flash[0x1FFF + 0x10000] = 0;
    flash_command(save, 0x80);
    flash_command(save, 0x30); // second unlock then 0x30 at 0x5555 acts as a sector erase of sector 5
    EXPECT_EQ(save.flash[0x15555 & ~0xFFFu], 0xFF);
    save.dirty = false;
    flash_command(save, 0x80);
    save.flash_write(0x5555, 0xAA);
    save.flash_write(0x2AAA, 0x55);
    save.flash_write(0x1234, 0x30);
    EXPECT_EQ(save.flash[0x11000], 0xFF);
    EXPECT_EQ(save.flash[0x11FFF], 0xFF);
    EXPECT_EQ(save.flash[0x12000], 0x77);
    EXPECT_EQ(save.flash[0x1234], 0xF0);
    EXPECT_TRUE(save.dirty);

    flash_command(save, 0x80);
    flash_command(save, 0x10);
    for (uint8_t b : save.flash)
        ASSERT_EQ(b, 0xFF);
}

TEST(SaveFlash, bank_command_on_small_flash_keeps_bank_zero) {
    TovaSave save;
    save.configure_flash(65536);
    flash_command(save, 0xB0);
    save.flash_write(0, 1);
    EXPECT_EQ(save.flash_bank, 0);
}

} // namespace
} // namespace tova
