// Frame dump writers: stb_image decodes both files to the source pixels; sizes and stream layout.
#include "app/frame_dump.h"
#include "hw/digest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

class FrameDump : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tovaquarn_dump_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::vector<uint8_t> read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

std::vector<uint8_t> random_frame(uint32_t width, uint32_t height, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    for (uint8_t& byte : pixels)
        byte = static_cast<uint8_t>(rng());
    return pixels;
}

// Decodes a file with stb_image and compares every pixel with the source frame.
void expect_decodes_to(const fs::path& path, const std::vector<uint8_t>& pixels, uint32_t width,
                       uint32_t height) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* decoded = stbi_load(path.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(decoded, nullptr) << path << ": " << stbi_failure_reason();
    EXPECT_EQ(w, int(width));
    EXPECT_EQ(h, int(height));
    EXPECT_EQ(channels, 3);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), decoded)) << path;
    stbi_image_free(decoded);
}

TEST_F(FrameDump, both_writers_decode_to_the_same_pixels) {
    const struct {
        uint32_t width, height;
    } sizes[] = {{240, 160}, {241, 3}, {1, 1}, {7, 13}, {300, 250}}; // 300 x 250 needs several stored blocks
    uint32_t seed = 1;
    for (const auto& s : sizes) {
        const std::vector<uint8_t> frame = random_frame(s.width, s.height, seed++);
        const fs::path bmp = dir_ / "frame.bmp";
        const fs::path png = dir_ / "frame.png";
        ASSERT_TRUE(write_bmp(bmp.string(), frame.data(), s.width, s.height));
        ASSERT_TRUE(write_png(png.string(), frame.data(), s.width, s.height));
        expect_decodes_to(bmp, frame, s.width, s.height);
        expect_decodes_to(png, frame, s.width, s.height);
    }
}

TEST_F(FrameDump, bmp_layout_sizes_padding_and_row_order) {
    const std::vector<uint8_t> frame = random_frame(241, 2, 9);
    const fs::path bmp = dir_ / "odd.bmp";
    ASSERT_TRUE(write_bmp(bmp.string(), frame.data(), 241, 2));
    const std::vector<uint8_t> file = read(bmp);
    ASSERT_EQ(file.size(), 54u + 724 * 2);
    // Bottom-up rows: the first input row is the file's last row; BGR order; zero padding.
    const uint8_t* last_row = file.data() + 54 + 724;
    EXPECT_EQ(last_row[0], frame[2]);
    EXPECT_EQ(last_row[1], frame[1]);
    EXPECT_EQ(last_row[2], frame[0]);
    EXPECT_EQ(last_row[723], 0);

    const std::vector<uint8_t> full = random_frame(240, 160, 3);
    ASSERT_TRUE(write_bmp(bmp.string(), full.data(), 240, 160));
    EXPECT_EQ(fs::file_size(bmp), 115254u);
}

// The IDAT chunk's data of a PNG file image.
std::vector<uint8_t> idat(const std::vector<uint8_t>& png) {
    size_t at = 8;
    while (at + 8 <= png.size()) {
        const uint32_t length = uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (std::equal(png.begin() + at + 4, png.begin() + at + 8, "IDAT")) {
            return std::vector<uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + length);
        }
        at += 12 + length;
    }
    return {};
}

TEST_F(FrameDump, png_stream_is_stored_blocks) {
    const std::vector<uint8_t> frame = random_frame(240, 160, 5);
    const std::vector<uint8_t> stream = idat(encode_png(frame.data(), 240, 160));
    ASSERT_EQ(stream.size(), 115376u); // 2 + 5 + 65,535 + 5 + 49,825 + 4
    EXPECT_EQ(stream[0], 0x78);
    EXPECT_EQ(stream[1], 0x01);
    EXPECT_EQ(stream[2], 0x00); // not the final block
    EXPECT_EQ(stream[3] | stream[4] << 8, 65535);
    EXPECT_EQ(stream[2 + 5 + 65535], 0x01); // the final block
    EXPECT_EQ(stream[2 + 5 + 65535 + 1] | stream[2 + 5 + 65535 + 2] << 8, 49825);

    // Chunk CRCs checked with the console model's CRC-32 (tested against published vectors), the
    // Adler-32 with the RFC 1950 per-byte formula.
    const std::vector<uint8_t> png = encode_png(frame.data(), 240, 160);
    int chunks = 0;
    for (size_t at = 8; at + 12 <= png.size(); ++chunks) {
        const uint32_t length = uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        const uint8_t* crc = png.data() + at + 8 + length;
        EXPECT_EQ(uint32_t(crc[0]) << 24 | crc[1] << 16 | crc[2] << 8 | crc[3],
                  tova::crc32(png.data() + at + 4, length + 4));
        at += 12 + length;
    }
    EXPECT_EQ(chunks, 3);
    uint32_t a = 1, b = 0;
    for (uint32_t row = 0; row < 160; ++row) {
        for (int i = -1; i < 720; ++i) {
            a = (a + (i < 0 ? 0 : frame[row * 720 + i])) % 65521;
            b = (b + a) % 65521;
        }
    }
    const uint8_t* adler = stream.data() + stream.size() - 4;
    EXPECT_EQ(uint32_t(adler[0]) << 24 | adler[1] << 16 | adler[2] << 8 | adler[3], b << 16 | a);

    // Height 0: one final empty block and the Adler-32 of nothing (1).
    EXPECT_EQ(idat(encode_png(nullptr, 240, 0)),
              (std::vector<uint8_t>{0x78, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01}));
}

TEST_F(FrameDump, failures_are_reported) {
    const std::vector<uint8_t> frame = random_frame(2, 2, 1);
    const std::string unwritable = (dir_ / "missing_dir" / "x.png").string();
    EXPECT_FALSE(write_png(unwritable, frame.data(), 2, 2));
    EXPECT_FALSE(write_bmp(unwritable, frame.data(), 2, 2));
    EXPECT_FALSE(write_bmp((dir_ / "n.bmp").string(), nullptr, 2, 2));
    EXPECT_FALSE(write_png((dir_ / "n.png").string(), nullptr, 2, 2));
    // Sizes the formats cannot describe are refused before any allocation.
    EXPECT_FALSE(write_bmp((dir_ / "huge.bmp").string(), frame.data(), 0x7FFFFFFF, 0x7FFFFFFF));
    EXPECT_FALSE(write_png((dir_ / "huge.png").string(), frame.data(), 0xFFFFFFFF, 0xFFFFFFFF));
    EXPECT_FALSE(fs::exists(dir_ / "huge.bmp"));
}

} // namespace
} // namespace tovaquarn
