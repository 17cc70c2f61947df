// Firmware dump loading: size and SHA-1 checks, messages and bounded reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "hw/bios.h"
#include "hw/digest.h"

namespace tova {
namespace {

std::string write_temp(const std::string& name, size_t size) {
    const auto path = std::filesystem::temp_directory_path() / ("tovaquarn_bios_test_" + name);
    std::ofstream file(path, std::ios::binary);
    for (size_t i = 0; i < size; ++i)
        file.put(static_cast<char>(i * 3));
    return path.string();
}

TEST(Bios, size_mismatch_and_missing_file_messages) {
    TovaBios bios;
    std::string error;
    for (size_t size : {16383u, 16385u}) {
        const std::string path = write_temp(std::to_string(size), size);
        EXPECT_FALSE(bios.load_from_file(path, "", &error));
        EXPECT_EQ(error, "BIOS size mismatch: expected 16384 bytes, got " + std::to_string(size));
        std::filesystem::remove(path);
    }
    EXPECT_FALSE(bios.load_from_file("/nonexistent/tova.bin", "", &error));
    EXPECT_EQ(error, "open failed: /nonexistent/tova.bin");
    EXPECT_FALSE(bios.loaded);
}

TEST(Bios, sha1_check_and_refused_image_reads_zero) {
    const std::string path = write_temp("good", kBiosSize);
    TovaBios bios;
    std::string error;
    ASSERT_TRUE(bios.load_from_file(path, "", &error)) << error;
    const std::string digest = bios.sha1_hex;
    EXPECT_EQ(digest, sha1(bios.data.data(), bios.data.size()).hex());
    EXPECT_EQ(bios.read8(1), 3);

    std::string upper = digest;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(c));
    EXPECT_FALSE(bios.load_from_file(path, upper, &error));
    EXPECT_EQ(error, "BIOS SHA-1 mismatch: got " + digest + " expected " + upper);
    EXPECT_EQ(bios.sha1_hex, digest);
    EXPECT_EQ(bios.read8(1), 0);
    EXPECT_TRUE(bios.load_from_file(path, digest, nullptr));
    std::filesystem::remove(path);
}

TEST(Bios, reads_stay_inside_the_image) {
    std::vector<uint8_t> image(kBiosSize);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i);
    TovaBios bios;
    ASSERT_TRUE(bios.load_from_bytes(image.data(), image.size(), "", nullptr));
    EXPECT_EQ(bios.read16(0x3FFE), 0xFFFEu);
    EXPECT_EQ(bios.read16(0x3FFF), 0u);
    EXPECT_EQ(bios.read32(0x3FFD), 0u);
    EXPECT_EQ(bios.read32(1), 0x04030201u);
    EXPECT_EQ(bios.read8(0xFFFFFFFF), 0u);
    EXPECT_EQ(bios.read32(0xFFFFFFFE), 0u);
}

} // namespace
} // namespace tova
