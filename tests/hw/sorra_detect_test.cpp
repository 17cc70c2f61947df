// Sound-driver detection (pointer table and rolling window checksum) and the live work-area dump.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "armv4t/bus.h"
#include "hw/sorra_detect.h"

namespace {

using tova::crc32_window;
using tova::sorra_detect;
using tova::SorraSig;

void put32(std::vector<uint8_t>& image, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void plant_table(std::vector<uint8_t>& image, size_t offset, uint32_t code) {
    const uint32_t words[] = {0x03007FF0, 0x68736D53, code, 0x04000006, 0x00000350};
    for (int i = 0; i < 5; ++i)
        put32(image, offset + 4 * i, words[i]);
}

TEST(SorraDetect, pointer_table_matches) {
    std::vector<uint8_t> image(4096, 0);
    EXPECT_TRUE(sorra_detect(nullptr, 100).empty());
    EXPECT_TRUE(sorra_detect(image.data(), 19).empty());

    plant_table(image, 64, 0x03001236); // neither odd nor a multiple of 4
    EXPECT_TRUE(sorra_detect(image.data(), image.size()).empty());

    const uint32_t codes[] = {0x03001235, 0x02000100, 0x03002001, 0x03003000, 0x03004001};
    for (int i = 0; i < 5; ++i)
        plant_table(image, 128 + 32 * i, codes[i]);
    plant_table(image, 1024, 0x02000100); // same address as an earlier match
    const std::vector<SorraSig> found = sorra_detect(image.data(), image.size());
    ASSERT_EQ(found.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(found[i].offset, 128u + 32 * i);
        EXPECT_EQ(found[i].code_address, codes[i]);
    }
}

// The reflected CRC-32 table, built here independently of the unit.
std::vector<uint32_t> table() {
    std::vector<uint32_t> t(256);
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[i] = c;
    }
    return t;
}

// Rewrites the last 4 bytes of the 48-byte window at `offset` so that its register becomes `target`:
// after four steps the register no longer depends on the earlier bytes, only on the four table indices.
void force_window(std::vector<uint8_t>& image, size_t offset, uint32_t target) {
    const std::vector<uint32_t> t = table();
    uint32_t indices[4];
    uint32_t x = target;
    for (int k = 3; k >= 0; --k) {
        uint32_t idx = 0;
        while ((t[idx] >> 24) != (x >> 24))
            ++idx;
        indices[k] = idx;
        x = (x ^ t[idx]) << 8;
    }
    uint32_t reg = crc32_window(image.data() + offset, 44);
    for (int k = 0; k < 4; ++k) {
        image[offset + 44 + k] = static_cast<uint8_t>((reg ^ indices[k]) & 0xFF);
        reg = (reg >> 8) ^ t[indices[k]];
    }
}

TEST(SorraDetect, window_checksum_fallback_finds_the_first_even_window) {
    std::mt19937 random(7);
    std::vector<uint8_t> image(200000);
    for (uint8_t& byte : image)
        byte = static_cast<uint8_t>(random());
    const size_t planted = 150002;
    force_window(image, planted, 0xD8158030u);
    ASSERT_EQ(~crc32_window(image.data() + planted, 48), 0x27EA7FCFu);
    put32(image, planted + 116, 0x03000C41);
    force_window(image, 170001, 0xD8158030u); // odd offsets are never considered
    put32(image, 170001 + 116, 0x03000C51);

    const std::vector<SorraSig> found = sorra_detect(image.data(), image.size());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].offset, planted);
    EXPECT_EQ(found[0].code_address, 0x03000C41u);

    // A matching window whose code word is not a RAM address ends the search with nothing.
    put32(image, planted + 116, 0x08000C41);
    EXPECT_TRUE(sorra_detect(image.data(), image.size()).empty());

    // The window at 0 counts even when 54 bytes do not fit; its code word needs 120 bytes.
    std::vector<uint8_t> small(52, 0x11);
    force_window(small, 0, 0xD8158030u);
    EXPECT_TRUE(sorra_detect(small.data(), small.size()).empty());
    std::vector<uint8_t> short_image(120, 0x22);
    force_window(short_image, 0, 0xD8158030u);
    put32(short_image, 116, 0x02000001);
    ASSERT_EQ(sorra_detect(short_image.data(), short_image.size()).size(), 1u);
}

TEST(SorraDetect, rolling_window_agrees_with_the_naive_scan) {
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        std::vector<uint8_t> image(60 + random() % 400);
        for (uint8_t& byte : image)
            byte = static_cast<uint8_t>(random() % 3); // few values: varied windows
        const size_t planted = (random() % (image.size() - 53)) & ~size_t{1};
        force_window(image, planted, 0xD8158030u);
        if (planted + 120 <= image.size()) put32(image, planted + 116, 0x03000000u + round);
        // Naive reference: every considered window from scratch.
        std::vector<SorraSig> expected;
        for (size_t o = 0; o + 48 <= image.size(); o += 2) {
            if (o != 0 && o + 54 > image.size()) break;
            if (crc32_window(image.data() + o, 48) != 0xD8158030u) continue;
            if (o + 120 <= image.size()) {
                const uint32_t w = image[o + 116] | image[o + 117] << 8 | image[o + 118] << 16 |
                                   static_cast<uint32_t>(image[o + 119]) << 24;
                if ((w >> 24) == 2 || (w >> 24) == 3) expected.push_back({o, w});
            }
            break;
        }
        const std::vector<SorraSig> found = sorra_detect(image.data(), image.size());
        ASSERT_EQ(found.size(), expected.size()) << round;
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_EQ(found[i].offset, expected[i].offset);
    }
}

// Guest memory as a sparse byte map.
class MapBus : public armv4t::Bus {
  public:
    std::map<uint32_t, uint8_t> bytes;
    uint8_t read8(uint32_t a) override {
        auto it = bytes.find(a);
        return it == bytes.end() ? 0 : it->second;
    }
    uint16_t read16(uint32_t a) override { return static_cast<uint16_t>(read8(a) | read8(a + 1) << 8); }
    uint32_t read32(uint32_t a) override { return read16(a) | static_cast<uint32_t>(read16(a + 2)) << 16; }
    void write8(uint32_t a, uint8_t v) override { bytes[a] = v; }
    void write16(uint32_t a, uint16_t v) override {
        write8(a, static_cast<uint8_t>(v));
        write8(a + 1, static_cast<uint8_t>(v >> 8));
    }
    void write32(uint32_t a, uint32_t v) override {
        write16(a, static_cast<uint16_t>(v));
        write16(a + 2, static_cast<uint16_t>(v >> 16));
    }
};

TEST(SorraDump, pointer_out_of_ram) {
    MapBus bus;
    bus.write32(0x03007FF0, 0x06000000);
    std::string text = "x";
    tova::sorra_dump_live(bus, text);
    EXPECT_EQ(text, "x{\"ok\":true,\"live\":false,\"reason\":\"SoundInfo ptr 0x06000000 out of RAM\","
                    "\"sound_info\":100663296}");
}

TEST(SorraDump, work_area_and_corrupt_channel) {
    MapBus bus;
    const uint32_t area = 0x03001000;
    bus.write32(0x03007FF0, area);
    bus.write32(area, 0x68736D54);
    bus.write8(area + 5, 0xFF);
    bus.write8(area + 6, 0); // channel count 0 shows as 1
    bus.write8(area + 7, 0x3C);
    bus.write32(area + 16, 224);
    bus.write32(area + 20, 13379);
    const uint32_t ch0 = area + 80;
    bus.write8(ch0, 0x80);             // active
    bus.write8(ch0 + 1, 0);            // sample channel
    bus.write32(ch0 + 36, 0x08100000); // header with size 0: not ok
    std::string text;
    tova::sorra_dump_live(bus, text);
    EXPECT_NE(text.find("\"ident\":1752395092,\"live\":true,\"master_vol\":12,\"reverb\":127,\"max_chans\":1,"
                        "\"pcm_freq\":13379,\"spv\":224,\"channels\":[{\"ch\":0,\"active\":true"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"wav_region_ok\":true,\"wav_hdr_ok\":false"), std::string::npos);
    EXPECT_NE(text.find("{\"ch\":11,"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 21), "],\"any_corrupt\":true}");

    bus.write8(ch0 + 1, 1); // tone-generator channel: never corrupt
    text.clear();
    tova::sorra_dump_live(bus, text);
    EXPECT_EQ(text.substr(text.size() - 22), "],\"any_corrupt\":false}");
}

} // namespace
