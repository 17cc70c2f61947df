// The Skesto launcher settings file: which lines the loader takes, what the saver writes back, and that
// other profiles never touch the file.
#include "launcher/screens/settings_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../../app/unique_temp.h"

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = test::unique_temp_path("tovaquarn_settings_file");
        fs::create_directories(dir_);
        path_ = (dir_ / "config.ini").string();
        std::memset(&config_, 0, sizeof config_);
        config_.system_name = "Skesto";
        config_.settings_path = path_.c_str();
        std::memset(&settings_, 0, sizeof settings_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    std::string read() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    std::string path_;
    QuarnLauncherCConfig config_;
    QuarnLauncherCSettings settings_;
};

TEST_F(SettingsFile, LoaderTakesValidKeysAndSkipsDamagedOnes) {
    config_.offer_shader = 1;
    config_.offer_vsync = 1;
    settings_.window_scale = 3;
    settings_.volume = 40;
    write("; comment\n"
          "[graphics]\n"
          "windowscale = 9\n"            // out of range: ignored
          "Fullscreen = 2 ; borderless\n" // note after the value: cut
          "Shader = a;b#c.slangp\n"       // text keeps ; and #
          "VSync = false\n"               // off is 2
          "OutputMethod = opengl\n"
          "DisplayAspect = 8:7\n"         // aspect not offered: ignored
          "[Sound]\n"
          "Volume = loud\n"               // not a number: ignored
          "AudioFreq = 99999999999999999999\n" // overflow: ignored
          "EnableAudio = true\n"
          "[Controller\n"                 // no closing bracket: empty section
          "SourceP1 = 2\n"
          "[Controller]\r\n"
          "GuidP2 = " + std::string(40, 'g') + "\n" // does not fit 40 bytes with its terminator
          "GuidP1 = 0300abcd\r\n" +
          "WindowScale = " + std::string(3000, '5') + "\n"); // over-long line dropped whole
    launcher_settings_load(&settings_, &config_);
    EXPECT_EQ(settings_.window_scale, 3);
    EXPECT_EQ(settings_.fullscreen, 2);
    EXPECT_STREQ(settings_.shader_path, "a;b#c.slangp");
    EXPECT_EQ(settings_.vsync_mode, 2);
    EXPECT_EQ(settings_.output_method, 2);
    EXPECT_EQ(settings_.aspect_index, 0);
    EXPECT_EQ(settings_.volume, 40);
    EXPECT_EQ(settings_.sample_rate, 0);
    EXPECT_EQ(settings_.audio_enabled, 1);
    EXPECT_EQ(settings_.player_source[0], 0);
    EXPECT_STREQ(settings_.pad_guid[1], "");
    EXPECT_STREQ(settings_.pad_guid[0], "0300abcd");
}

TEST_F(SettingsFile, SaverWritesOnlyChangedValuesInTheirFileForms) {
    config_.offer_vsync = 1;
    write("[Graphics]\nWindowScale = 5\nFullscreen = 1\n");
    QuarnLauncherCSettings baseline;
    std::memset(&baseline, 0, sizeof baseline);
    baseline.window_scale = 2;
    baseline.fullscreen = 0;
    baseline.vsync_mode = 1;
    settings_ = baseline;
    settings_.fullscreen = 2;     // changed: written
    settings_.vsync_mode = 2;     // off: written as "0"
    settings_.volume = 101;       // out of range: not written
    settings_.player_source[1] = 2;
    std::strcpy(settings_.pad_guid[0], "line\nbreak"); // a line break is never written
    launcher_settings_save(&settings_, &baseline, &config_);
    const std::string text = read();
    EXPECT_NE(text.find("WindowScale = 5"), std::string::npos) << text; // unchanged since the start: kept
    EXPECT_NE(text.find("Fullscreen = 2"), std::string::npos) << text;
    EXPECT_NE(text.find("VSync = 0"), std::string::npos) << text;
    EXPECT_EQ(text.find("Volume"), std::string::npos) << text;
    EXPECT_NE(text.find("SourceP2 = 2"), std::string::npos) << text;
    EXPECT_NE(text.find("EnableGamepad2 = true"), std::string::npos) << text;
    EXPECT_EQ(text.find("EnableGamepad1"), std::string::npos) << text;
    EXPECT_EQ(text.find("GuidP1"), std::string::npos) << text;

    // Loading the saved file gives the saved values back.
    QuarnLauncherCSettings loaded = baseline;
    launcher_settings_load(&loaded, &config_);
    EXPECT_EQ(loaded.fullscreen, 2);
    EXPECT_EQ(loaded.vsync_mode, 2);
    EXPECT_EQ(loaded.player_source[1], 2);
}

TEST_F(SettingsFile, OtherProfilesAndNullRecordsLeaveEverythingAlone) {
    write("[Graphics]\nWindowScale = 4\n");
    config_.system_name = "TOVA";
    EXPECT_FALSE(launcher_settings_supported(&config_));
    EXPECT_FALSE(launcher_settings_supported(nullptr));
    launcher_settings_load(&settings_, &config_);
    EXPECT_EQ(settings_.window_scale, 0);
    QuarnLauncherCSettings changed = settings_;
    changed.window_scale = 6;
    launcher_settings_save(&changed, &settings_, &config_);
    EXPECT_EQ(read(), "[Graphics]\nWindowScale = 4\n");
    launcher_settings_load(nullptr, &config_);
    launcher_settings_save(&changed, nullptr, &config_);
    config_.system_name = "skesto";
    EXPECT_TRUE(launcher_settings_supported(&config_));
    launcher_settings_load(&settings_, &config_);
    EXPECT_EQ(settings_.window_scale, 4);
}

} // namespace
} // namespace tovaquarn
