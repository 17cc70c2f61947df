// Which controller pictures keep their own transparency: a TGA header with 32-bit pixels.
#include "launcher/screens/screen_textures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../app/unique_temp.h"

namespace tovaquarn {
namespace {

TEST(ScreenTextures, OnlyA32BitTgaHeaderKeepsItsAlpha) {
    const std::filesystem::path dir = test::unique_temp_path("tovaquarn_tga");
    std::filesystem::create_directories(dir);
    auto tga = [&](const char* name, int bytes, unsigned char depth) {
        std::string header(static_cast<size_t>(bytes), '\0');
        if (bytes > 16) header[16] = static_cast<char>(depth);
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << header;
        return path;
    };
    EXPECT_TRUE(launcher_tga_has_alpha(tga("rgba.tga", 18, 32).c_str()));
    EXPECT_FALSE(launcher_tga_has_alpha(tga("rgb.tga", 18, 24).c_str()));
    EXPECT_FALSE(launcher_tga_has_alpha(tga("short.tga", 17, 32).c_str()));
    EXPECT_FALSE(launcher_tga_has_alpha((dir / "missing.tga").string().c_str()));
    EXPECT_FALSE(launcher_tga_has_alpha(nullptr));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace tovaquarn
