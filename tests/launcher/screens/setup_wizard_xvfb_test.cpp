// The setup wizard on a real display (Xvfb in CI): on a fresh data folder the wizard opens over the
// launcher, a scripted user picks the synthetic cartridge and firmware image through the built-in browser,
// finishes the setup and presses PLAY, and the frame loop ends with the play action. Skips without DISPLAY.
#include "launcher/launcher_model_init.h"
#include "launcher/launcher_model_media.h"
#include "launcher/launcher_model_setup.h"
#include "launcher/launcher_platform.h"
#include "launcher/screens/backend_run.h"
#include "launcher/screens/launcher_theme.h"
#include "launcher/stores/rom_hashes.h"

#include "launcher/model_test_folder.h"
#include "leak_check_pause.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tovaquarn {
namespace {

using test::ModelTestFolder;
using test::pattern_bytes;

const std::vector<uint8_t> kFirmware = pattern_bytes(16384, 77);

// The firmware check of this run: the 16 KiB test image verifies, anything else is refused.
int verify_test_firmware(const char* path, QuarnLauncherCBiosVerify* out) {
    std::vector<uint8_t> bytes;
    if (path[0] != '\0' && lm_read_whole_file(path, &bytes) && bytes == kFirmware) {
        out->verified = 1;
        std::snprintf(out->message, sizeof out->message, "Retail Tova BIOS verified (16 KB).");
    } else {
        std::snprintf(out->message, sizeof out->message, "Retail Tova BIOS required (16 KB).");
    }
    return 1;
}

class SetupWizardUnderX : public ::testing::Test {
  protected:
    void SetUp() override {
        if (__lsan_disable != nullptr) __lsan_disable();
        paused_ = true;
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X display (DISPLAY unset); run under Xvfb";
        for (const char* name : {"ZUR_SCRIPT", "ZUR_TEST_HIDDEN", "HOME", "PATH", "QUARN_DISC_HINT"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value != nullptr ? value : "");
            had_.push_back(value != nullptr);
        }
        setenv("ZUR_TEST_HIDDEN", "1", 1);
        setenv("HOME", folder_.path().c_str(), 1);
        setenv("PATH", folder_.path().c_str(), 1); // no desktop dialog program: the built-in browser
        if (!launcher_platform_open(&platform_, "Setup wizard test", 1100, 880))
            GTEST_SKIP() << "the display " << display << " cannot give an OpenGL 3.3 core window: " << SDL_GetError();
        opened_ = true;
    }
    void TearDown() override {
        if (opened_) launcher_platform_close(&platform_);
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (had_[i]) {
                setenv(saved_[i].first.c_str(), saved_[i].second.c_str(), 1);
            } else {
                unsetenv(saved_[i].first.c_str());
            }
        }
        if (paused_ && __lsan_enable != nullptr) __lsan_enable();
    }

    ModelTestFolder folder_{"tq_setup_wizard_x"};
    LauncherPlatform platform_{};
    bool opened_ = false;
    bool paused_ = false;
    std::vector<std::pair<std::string, std::string>> saved_;
    std::vector<bool> had_;
};

TEST_F(SetupWizardUnderX, fresh_folder_walks_to_play) {
    const std::vector<uint8_t> cart = pattern_bytes(128 * 1024, 5);
    const std::string rom = folder_.write("cart.tova", cart);
    const std::string firmware = folder_.write("tova_bios.bin", kFirmware);
    uint8_t digest[20];
    quarnui_sha1_compute(cart.data(), cart.size(), digest);
    char sha1[41];
    quarnui_sha1_hex(digest, sha1);
    const char* sha1_list[] = {sha1};
    setenv("QUARN_DISC_HINT", rom.c_str(), 1);

    QuarnLauncherCConfig config{};
    config.title = "Vorbak Kelmar";
    config.system_name = "TOVA";
    config.system_id = "tova";
    config.offer_bios = 1;
    config.bios_verify_fn = verify_test_firmware;
    config.rom_sha1_list = sha1_list;
    config.rom_sha1_count = 1;
    config.setup.wizard_enabled = 1;
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), nullptr, &config, "", folder_.path().c_str());
    launcher_model_set_rom(model.get(), nullptr); // a fresh folder: nothing cached
    ASSERT_TRUE(model->wizard_open);

    // Coordinates are those of the 1100 x 880 window (found from screenshots): the wizard's "Browse ROM",
    // the built-in browser's "Use selected file" (the hint file is prefilled), "Browse BIOS", the firmware's
    // row in the browser's list, "Use selected file", "Continue to launcher", then PLAY in the footer.
    const char* keep = std::getenv("SETUP_WIZARD_SHOT"); // a developer may keep the picture to look at
    const std::string shot = keep != nullptr ? std::string(keep) : (folder_.path() / "finished.png").string();
    const std::string script = "wait:3;click:781,573;wait:3;click:303,725;wait:3;click:785,433;wait:3;"
                               "click:281,364;wait:3;click:303,725;wait:3;click:363,638;wait:3;shot:" +
                               shot + ";click:970,818;wait:3";
    setenv("ZUR_SCRIPT", script.c_str(), 1);
    const LauncherTheme theme = launcher_theme_for_system("tova");
    const int action = launcher_backend_run(&platform_, model.get(), &theme);
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(action, 1) << "the run did not end with PLAY";
    EXPECT_FALSE(model->wizard_open);
    EXPECT_EQ(std::string(model->rom_path), rom);
    EXPECT_EQ(std::string(model->settings.bios_path), firmware);
    EXPECT_TRUE(launcher_model_can_launch(model.get()));
    EXPECT_EQ(folder_.read("rom.cfg"), rom + "\n");
    EXPECT_EQ(folder_.read("bios.cfg"), firmware + "\n");
}

} // namespace
} // namespace tovaquarn
