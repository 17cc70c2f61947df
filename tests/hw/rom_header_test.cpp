// Cartridge header fields, validity checks and the save-type signature scan.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hw/rom_header.h"

namespace tova {
namespace {

std::vector<uint8_t> good_header(size_t size = 192) {
    std::vector<uint8_t> image(size, 0);
    const uint32_t entry = 0xEA00002E;
    std::memcpy(image.data(), &entry, 4);
    for (size_t i = 4; i < 0xA0; ++i)
        image[i] = static_cast<uint8_t>(i);
    std::memcpy(image.data() + 0xA0, "VORBAK", 6);
    std::memcpy(image.data() + 0xAC, "AVKE", 4);
    std::memcpy(image.data() + 0xB0, "01", 2);
    image[0xB2] = 0x96;
    return image;
}

void put(std::vector<uint8_t>& image, size_t offset, const char* text) {
    std::memcpy(image.data() + offset, text, std::strlen(text));
}

TEST(RomHeader, parses_a_good_header) {
    auto image = good_header();
    uint32_t sum = 0;
    for (size_t i = 0xA0; i <= 0xBC; ++i)
        sum += image[i];
    image[0xBD] = static_cast<uint8_t>(-(sum + 0x19));
    const RomHeader header = parse_rom(image.data(), image.size());
    EXPECT_TRUE(header.valid) << header.error;
    EXPECT_EQ(header.entry_target, 0x080000C0u);
    EXPECT_EQ(header.title, "VORBAK");
    EXPECT_EQ(header.game_code, "AVKE");
    EXPECT_EQ(header.maker_code, "01");
    EXPECT_TRUE(header.checksum_ok);
    EXPECT_TRUE(header.logo_present);
}

TEST(RomHeader, short_image_and_structural_checks) {
    auto image = good_header(191);
    RomHeader header = parse_rom(image.data(), image.size());
    EXPECT_FALSE(header.valid);
    EXPECT_EQ(header.error, "rom smaller than header (need at least 0xC0 bytes)");
    EXPECT_EQ(header.save_type, SaveType::Unknown);

    struct Case {
        uint32_t entry;
        uint8_t fixed;
        uint8_t unit;
        const char* error;
        uint32_t target;
    };
    const Case cases[] = {
        {0xEAFFFFFE, 0x96, 0, "", 0x08000000},
        {0xEB00002E, 0x96, 0, "", 0x080000C0},
        {0x0A00002E, 0x00, 1, "entry word is not an ARM B/BL", 0},
        {0xEA00002E, 0x95, 0, "fixed byte 0xB2 != 0x96", 0x080000C0},
        {0xEA00002E, 0x96, 1, "main unit code != 0", 0x080000C0},
    };
    for (const Case& c : cases) {
        auto img = good_header();
        std::memcpy(img.data(), &c.entry, 4);
        img[0xB2] = c.fixed;
        img[0xB3] = c.unit;
        header = parse_rom(img.data(), img.size());
        EXPECT_EQ(header.error, c.error) << std::hex << c.entry;
        EXPECT_EQ(header.valid, std::string(c.error).empty());
        EXPECT_EQ(header.entry_target, c.target);
    }
}

TEST(RomHeader, title_trimming_and_logo_blankness) {
    auto image = good_header();
    std::memset(image.data() + 0xA0, 0, 12);
    put(image, 0xA0, "XYZ");
    EXPECT_EQ(parse_rom(image.data(), image.size()).title, "XYZ");
    std::memset(image.data() + 0xA0, ' ', 12);
    put(image, 0xA0, "XY Z");
    EXPECT_EQ(parse_rom(image.data(), image.size()).title, "XY Z");

    std::memset(image.data() + 4, 0, 141);
    EXPECT_FALSE(parse_rom(image.data(), image.size()).logo_present);
    image[4] = 1; // 140 zero bytes remain
    EXPECT_TRUE(parse_rom(image.data(), image.size()).logo_present);
}

TEST(SaveTypeScan, alignment_order_and_end_rules) {
    std::vector<uint8_t> image(0x2000, 0);
    put(image, 0x1002, "SRAM_V");
    EXPECT_EQ(detect_save_type(image.data(), image.size(), nullptr, nullptr), SaveType::Unknown);
    put(image, 0x1004, "SRAM_V");
    uint32_t offset = 0;
    std::string text;
    EXPECT_EQ(detect_save_type(image.data(), image.size(), &offset, &text), SaveType::Sram);
    EXPECT_EQ(offset, 0x1004u);
    EXPECT_EQ(text, "SRAM_V");

    std::vector<uint8_t> both(0x1000, 0);
    put(both, 0x400, "FLASH1M_V");
    put(both, 0x200, "SRAM_V");
    EXPECT_EQ(detect_save_type(both.data(), both.size(), nullptr, nullptr), SaveType::Sram);

    std::vector<uint8_t> small(100, 0);
    put(small, 84, "EEPROM_V");
    EXPECT_EQ(detect_save_type(small.data(), small.size(), nullptr, nullptr), SaveType::Unknown);
    put(small, 80, "FLASH_V");
    EXPECT_EQ(detect_save_type(small.data(), small.size(), nullptr, nullptr), SaveType::Flash64K);

    std::vector<uint8_t> tiny(17, 0);
    put(tiny, 0, "SRAM_V");
    EXPECT_EQ(detect_save_type(tiny.data(), tiny.size(), nullptr, nullptr), SaveType::Sram);
    std::vector<uint8_t> twenty(20, 0);
    put(twenty, 4, "SRAM_V");
    EXPECT_EQ(detect_save_type(twenty.data(), twenty.size(), nullptr, nullptr), SaveType::Unknown);
    EXPECT_EQ(detect_save_type(tiny.data(), 16, nullptr, nullptr), SaveType::Unknown);
}

TEST(SaveTypeScan, names) {
    EXPECT_STREQ(save_type_name(SaveType::Flash128K), "Flash 128KB (1 Mbit)");
    EXPECT_STREQ(save_type_name(SaveType::Unknown), "unknown");
    EXPECT_STREQ(save_type_name(static_cast<SaveType>(9)), "?");
}

} // namespace
} // namespace tova
