// The boot screen graphics on the synthetic boot image: the firmware's compressed shapes reach the
// object tiles, the cartridge logo reaches its background tiles through Huffman decoding, the
// difference filter and bit unpacking, and the header byte 0xB2 and the logo placement's edges.
#include "boot_image.h"
#include "firmware_fixture.h"

namespace tovaquarn::test {
namespace {

using namespace boot_image;

class BootGraphics : public FirmwareTest {
  protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        machine.firmware = firmware();
        cart.blob(0x08000000, cartridge(false));
        for (uint32_t i = 0; i < 0x2000; i += 4)
            machine.poke32(0x06000000 + i, 0xC3C3C3C3);
        machine.poke16(0x04000130, 0x03FF);
    }
    void build() { call_routine(0x0874); }
};

TEST_F(BootGraphics, ShapesAndLogoReachTheirTiles) {
    ASSERT_TRUE(graphics_fit());
    build();
    // Object tiles: shape k is a 4 x 4 block of 8-bit tiles at tile row 4 (k / 4), column 4 (k % 4),
    // each pixel its 2-bit colour plus 4k (zero stays zero).
    const std::vector<uint8_t> shapes = object_graphics();
    uint32_t mismatches = 0;
    for (uint32_t k = 0; k < 8; ++k)
        for (uint32_t pixel = 0; pixel < 1024; ++pixel) {
            const uint32_t colour = (shapes[256 * k + pixel / 4] >> (2 * (pixel % 4))) & 3;
            const uint32_t tile = pixel / 64, row = tile / 4, column = tile % 4;
            const uint32_t address =
                kObjectTiles + 1024 * (4 * (k / 4) + row) + 64 * (4 * (k % 4) + column) + pixel % 64;
            mismatches += machine.peek8(address) != (colour == 0 ? 0 : colour + 4 * k);
        }
    EXPECT_EQ(mismatches, 0u);
    // Logo tiles 1-12: one byte per pixel, 1 where the logo's bit is set.
    const std::vector<uint8_t> bits = logo_bits();
    mismatches = 0;
    for (uint32_t i = 0; i < 12 * 64; ++i)
        mismatches += machine.peek8(kLogoTiles + i) != ((bits[i / 8] >> (i % 8)) & 1);
    EXPECT_EQ(mismatches, 0u);
    // The map block of tiles 1-16, the backdrop, the sprites and the parameters.
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            EXPECT_EQ(machine.peek8(kLogoMap + 32 * r + c), 4 * r + c + 1);
    EXPECT_EQ(machine.peek16(0x05000000), 0xFFFF);
    for (uint32_t i = 0; i < 80; i += 4)
        EXPECT_EQ(machine.peek32(0x07000000 + i), fw_word(kSprites + i)) << i;
    EXPECT_EQ(machine.peek32(kParamBlock), fw_word(kParams));
    EXPECT_EQ(machine.peek32(kParamBlock + 512), fw_word(kParams));
    for (uint32_t k = 0; k < 220; ++k)
        ASSERT_EQ(machine.peek8(kHeaderBuffer + k), cart.read8(k + 4)) << k;
    EXPECT_EQ(machine.peek8(kLogoByte), kHeaderBuffer & 0xFF);
    // The last move copies 8 KiB from a zero word on the stack into the work buffer.
    EXPECT_EQ(machine.peek32(kWorkBuffer), 0u);
    // Bytes 832-1023 of both placed rows are left as they were.
    for (uint32_t band : {0u, 1024u})
        for (uint32_t i = 832; i < 1024; i += 4)
            ASSERT_EQ(machine.peek32(kLogoTiles + band + i), 0xC3C3C3C3u) << band + i;
}

TEST_F(BootGraphics, HeaderWithoutTheFixedByteIsOverwrittenByTheFillWord) {
    cart.blob(0x08000000, cartridge(false, 0x95));
    build();
    for (uint32_t k = 0; k < 220; ++k)
        ASSERT_EQ(machine.peek8(kHeaderBuffer + k), 0xFF) << k;
}

TEST_F(BootGraphics, BlockMovesLeaveBlockZero) {
    fw_word(0x0B34, 0x02010000);
    fw_word(0x0B38, 0x02018000);
    for (uint32_t i = 0; i < 4096; i += 4) {
        machine.poke32(0x02010000 + i, 0x11000000 + i);
        machine.poke32(0x02018000 + i, 0xEEEEEEEE);
    }
    build();
    for (uint32_t i = 0; i < 4096; i += 4)
        ASSERT_EQ(machine.peek32(0x02018000 + i), i < 1024 ? 0xEEEEEEEEu : 0x11000000 + i) << i;
}

TEST_F(BootGraphics, LoadersRefuseSourcesOutsideTheDataArea) {
    fw_word(0x0AE4, 0x2FFC); // below the data area
    for (uint32_t i = 0; i < 80; i += 4)
        machine.poke32(0x07000000 + i, 0x5A5A5A5A);
    call_routine(0x0840);
    for (uint32_t i = 0; i < 80; i += 4)
        EXPECT_EQ(machine.peek32(0x07000000 + i), 0x5A5A5A5Au);
    fw_word(0x0AE4, 0x3FFC); // one word left before 0x4000
    call_routine(0x0840);
    EXPECT_EQ(machine.peek32(0x07000000), fw_word(0x3FFC));
    EXPECT_EQ(machine.peek32(0x07000004), 0x5A5A5A5Au);
}

} // namespace
} // namespace tovaquarn::test
