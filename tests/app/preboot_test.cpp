// The launcher pre-boot decision as a table of argument lists and environment values, the Play and Quit
// paths with the files they rewrite, and the settings seam's reading, rewriting and options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/launcher_seam.h"
#include "app/preboot.h"
#include "unique_temp.h"

namespace fs = std::filesystem;
using tovaquarn_seam::SeamConfig;

namespace {

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class PrebootTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = tovaquarn::test::unique_temp_path("tovaquarn_preboot");
        fs::create_directories(dir_);
        program_ = (dir_ / "tovaquarn").string();
        unsetenv("TOVAQUARN_NO_LAUNCHER");
        tovaquarn::set_launcher_entry([this](const std::string& title, tovaquarn::LauncherChoices& choices,
                                             const tovaquarn::LauncherOffer& offer, const std::string&,
                                             const std::string& initial_rom, std::string& chosen) {
            ++calls_;
            title_ = title;
            seen_ = choices;
            offer_ = offer;
            initial_rom_ = initial_rom;
            if (edit_) edit_(choices);
            chosen = chosen_rom_;
            return result_;
        });
    }
    void TearDown() override {
        tovaquarn::set_launcher_entry({});
        unsetenv("TOVAQUARN_NO_LAUNCHER");
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::string program_;
    int calls_ = 0;
    int result_ = 2;
    std::string title_, initial_rom_, chosen_rom_;
    tovaquarn::LauncherChoices seen_;
    tovaquarn::LauncherOffer offer_;
    std::function<void(tovaquarn::LauncherChoices&)> edit_;
};

TEST_F(PrebootTest, decision_table) {
    struct Case {
        std::vector<std::string> args; // after the program path
        const char* env;               // TOVAQUARN_NO_LAUNCHER, null = unset
        bool launcher_runs;
        std::vector<std::string> left;
    };
    const std::vector<Case> cases = {
        {{}, nullptr, true, {}},
        {{"--launcher"}, nullptr, true, {}},
        {{"--steps", "5", "--launcher"}, nullptr, false, {"--steps", "5"}},
        {{"--no-launcher", "--launcher"}, nullptr, true, {}},
        {{"--no-launcher"}, nullptr, false, {}},
        {{}, "0", true, {}},
        {{}, "", true, {}},
        {{}, "1", false, {}},
        {{}, "yes", false, {}},
        {{}, "false", false, {}},
        {{"--launcher"}, "1", true, {}},
        {{"--rom=a.tova"}, nullptr, true, {"--rom=a.tova"}},
        {{"--rom", "a.tova"}, nullptr, false, {"--rom", "a.tova"}},
        {{"--window", "--tcp", "9"}, nullptr, false, {"--window", "--tcp", "9"}},
        {{"-h"}, nullptr, false, {"-h"}},
        {{"--frames", "--launcher"}, "1", false, {"--frames"}}, // a value equal to "--launcher" goes too
        {{"--dump-png", "x.png"}, "0", false, {"--dump-png", "x.png"}},
        {{"--load-state", "s"}, nullptr, false, {"--load-state", "s"}},
        {{"--no-window"}, nullptr, false, {"--no-window"}},
        {{"--dump-bmp", "a"}, nullptr, false, {"--dump-bmp", "a"}},
        {{"--help"}, nullptr, false, {"--help"}},
    };
    for (const Case& c : cases) {
        if (c.env != nullptr)
            setenv("TOVAQUARN_NO_LAUNCHER", c.env, 1);
        else
            unsetenv("TOVAQUARN_NO_LAUNCHER");
        std::vector<std::string> args = {program_};
        args.insert(args.end(), c.args.begin(), c.args.end());
        calls_ = 0;
        EXPECT_EQ(tovaquarn::game_launcher_preboot(args, tovaquarn::make_run_options()), 0);
        std::string label;
        for (const auto& a : c.args)
            label += a + " ";
        label += c.env != nullptr ? std::string("env=") + c.env : "env unset";
        EXPECT_EQ(calls_, c.launcher_runs ? 1 : 0) << label;
        std::vector<std::string> left = {program_};
        left.insert(left.end(), c.left.begin(), c.left.end());
        EXPECT_EQ(args, left) << label; // an unavailable launcher appends nothing
    }
    // An active netplay match skips the launcher too.
    tovaquarn::RunOptions netplay = tovaquarn::make_run_options();
    netplay.netplay_host = std::make_shared<tovaquarn::NetplayHost>();
    netplay.netplay_match_active = true;
    std::vector<std::string> args = {program_};
    calls_ = 0;
    tovaquarn::game_launcher_preboot(args, netplay);
    EXPECT_EQ(calls_, 0);
    EXPECT_FALSE(fs::exists(dir_ / "config.ini"));
}

TEST_F(PrebootTest, saved_skip_appends_the_settings_without_rewriting_config_ini) {
    const std::string ini = "[Launcher]\nskip_launcher = 1\nscale = 4\nscreen = backlit\nvolume = 70\n";
    write_text(dir_ / "config.ini", ini);
    std::vector<std::string> args = {program_};
    EXPECT_EQ(tovaquarn::game_launcher_preboot(args, tovaquarn::make_run_options()), 0);
    EXPECT_EQ(calls_, 0);
    EXPECT_EQ(args, (std::vector<std::string>{program_, "--scale", "4", "--volume", "70", "--linear-filter", "0",
                                              "--screen", "backlit"}));
    EXPECT_EQ(read_text(dir_ / "config.ini"), ini);
    // "--launcher" brings the launcher back.
    std::vector<std::string> forced = {program_, "--launcher"};
    tovaquarn::game_launcher_preboot(forced, tovaquarn::make_run_options());
    EXPECT_EQ(calls_, 1);
}

TEST_F(PrebootTest, play_rewrites_the_files_and_appends_cartridge_firmware_and_settings) {
    write_text(dir_ / "game.tova", "x");
    write_text(dir_ / "fw.bin", "y");
    write_text(dir_ / "rom.cfg", "game.tova\r\n");
    write_text(dir_ / "config.ini", "[KeyMap]\nA = X\n\n[Launcher]\nscale = 2\nold_key = 1\n\n[Other]\nk = v\n\n\n");
    result_ = 0;
    chosen_rom_ = (dir_ / "patched.tova").string();
    edit_ = [&](tovaquarn::LauncherChoices& c) {
        c.window_scale = 5;
        c.volume = 40;
        c.fullscreen = 7; // out of range: stored as 0
        c.screen_kind = 2;
        c.bios_path = (dir_ / "fw.bin").string();
        c.rom_patch_enabled = 1;
        c.rom_patch_path = "p.ips";
        c.rom_source_path = (dir_ / "game.tova").string();
        c.patched_rom_sha1 = std::string(40, 'a');
        c.patched_rom_crc32 = "0badf00d";
        c.gyro_sensitivity = 9.0f;
    };
    std::vector<std::string> args = {program_};
    EXPECT_EQ(tovaquarn::game_launcher_preboot(args, tovaquarn::make_run_options()), 0);
    ASSERT_EQ(calls_, 1);
    EXPECT_EQ(title_, "Vorbak Kelmar \xE2\x80\x94 Launcher");
    EXPECT_EQ(initial_rom_, fs::weakly_canonical(dir_ / "game.tova").string());
    EXPECT_EQ(seen_.window_scale, 2);
    EXPECT_EQ(seen_.output_method, 2);
    EXPECT_EQ(seen_.audio_freq, 32768);
    EXPECT_EQ(offer_.assist_count, 0);
    const std::vector<std::string> expected = {
        program_,  "--rom",    chosen_rom_, "--rom-sha1", std::string(40, 'a'), "--rom-crc32",
        "0badf00d", "--bios",  (dir_ / "fw.bin").string(), "--scale", "5", "--volume", "40",
        "--linear-filter", "0", "--screen", "frontlit"};
    EXPECT_EQ(args, expected);
    EXPECT_EQ(read_text(dir_ / "rom.cfg"), (dir_ / "game.tova").string() + "\n");
    EXPECT_EQ(read_text(dir_ / "bios.cfg"), (dir_ / "fw.bin").string() + "\n");
    const std::string ini = read_text(dir_ / "config.ini");
    EXPECT_EQ(ini.substr(0, ini.find("[Launcher]")), "[KeyMap]\nA = X\n\n[Other]\nk = v\n\n");
    EXPECT_NE(ini.find("scale = 5\nfullscreen = 0\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("screen = frontlit\n"), std::string::npos);
    EXPECT_NE(ini.find("gyro_sensitivity = 4\n"), std::string::npos);
    EXPECT_EQ(ini.find("old_key"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "config.ini.tmp"));
}

TEST_F(PrebootTest, quit_leaves_every_file_as_it_was) {
    write_text(dir_ / "config.ini", "[Launcher]\nscale = 2\n");
    write_text(dir_ / "rom.cfg", "nothing.tova\n");
    result_ = 1;
    std::vector<std::string> args = {program_};
    EXPECT_EQ(tovaquarn::game_launcher_preboot(args, tovaquarn::make_run_options()), 1);
    EXPECT_EQ(args, std::vector<std::string>{program_});
    EXPECT_EQ(read_text(dir_ / "config.ini"), "[Launcher]\nscale = 2\n");
    EXPECT_EQ(read_text(dir_ / "rom.cfg"), "nothing.tova\n");
    EXPECT_FALSE(fs::exists(dir_ / "bios.cfg"));
}

TEST_F(PrebootTest, seam_loads_with_ranges_and_solar_keeps_foreign_keys) {
    write_text(dir_ / "config.ini", "[Launcher]\nscale = 0\nvolume = 250\nfullscreen = -1\nscreen = Unlit\n"
                                    "gyro_sensitivity = 9\nassist_tools = 5\nrom_patch_enabled = 1\n"
                                    "[Solar]\nzip = 1\nmine = 2\n# note\n[Solar]\nother = 3\n");
    SeamConfig config;
    tovaquarn_seam::seam_config_load((dir_ / "config.ini").string(), config);
    EXPECT_EQ(config.scale, 1);
    EXPECT_EQ(config.volume, 100);
    EXPECT_EQ(config.fullscreen, 0);
    EXPECT_EQ(config.screen, 0);
    EXPECT_FLOAT_EQ(config.gyro_sensitivity, 4.0f);
    EXPECT_EQ(config.assist_tools, 1);
    EXPECT_EQ(config.rom_patch_enabled, 0);
    write_text(dir_ / "c2.ini", "[Launcher]\nscale = 4 # comment\nscreen = unlit # c\n");
    SeamConfig second;
    tovaquarn_seam::seam_config_load((dir_ / "c2.ini").string(), second);
    EXPECT_EQ(second.scale, 4);
    EXPECT_EQ(second.screen, 0);

    tovaquarn_seam::SeamSolar solar;
    solar.zip = "12345";
    ASSERT_TRUE(tovaquarn_seam::seam_solar_save((dir_ / "config.ini").string(), solar));
    const std::string ini = read_text(dir_ / "config.ini");
    EXPECT_NE(ini.find("\n[Solar]\nzip = 12345\ncountry = us\nsource = live\nmanual_step = 0\nfull_sun = 900\n"
                       "mine = 2\nother = 3\n"),
              std::string::npos)
        << ini;
    EXPECT_EQ(ini.find("# note"), std::string::npos);

    // Absent config.ini: saving creates just the section.
    ASSERT_TRUE(tovaquarn_seam::seam_config_save((dir_ / "new.ini").string(), SeamConfig{}));
    EXPECT_EQ(read_text(dir_ / "new.ini").substr(0, 20), "[Launcher]\nscale = 3");
}

TEST(SeamOptions, view_options_follow_the_offers) {
    tovaquarn::RunOptions options = tovaquarn::make_run_options();
    options.widescreen_width = 400;
    SeamConfig config;
    config.fullscreen = 2;
    config.screen = 3;
    config.widescreen = 1;
    std::vector<std::string> args;
    tovaquarn_seam::seam_append_setting_args(args, config, options);
    const std::vector<std::string> tail(args.end() - 5, args.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"--screen", "backlit", "--fullscreen=2", "--view-width", "400"}));
    options.resize_view_capable = true;
    options.max_resize_width = 576;
    args.clear();
    tovaquarn_seam::seam_append_setting_args(args, config, options);
    EXPECT_EQ(args.back(), "--resize-view");
    options.gyro_offered = true;
    args.clear();
    tovaquarn_seam::seam_append_setting_args(args, SeamConfig{}, options);
    EXPECT_EQ(args.back(), "1.000000");
}

TEST(SeamToml, path_values_resolve_from_the_file_folder) {
    const fs::path dir = tovaquarn::test::unique_temp_path("tovaquarn_toml");
    fs::create_directories(dir);
    write_text(dir / "game.toml", "[rom]\npath = unquoted\npath = \"sub/../g.tova\"\n[bios]\npath = \"/abs/fw.bin\"\n");
    EXPECT_EQ(tovaquarn_seam::toml_path_value((dir / "game.toml").string(), "rom", "path"),
              fs::weakly_canonical(dir / "g.tova").string());
    EXPECT_EQ(tovaquarn_seam::toml_path_value((dir / "game.toml").string(), "bios", "path"), "/abs/fw.bin");
    EXPECT_EQ(tovaquarn_seam::toml_path_value((dir / "game.toml").string(), "save", "path"), "");
    tovaquarn_seam::SeamBiosVerify verify;
    EXPECT_EQ(tovaquarn_seam::verify_retail_tova_bios(nullptr, nullptr), 0);
    EXPECT_EQ(tovaquarn_seam::verify_retail_tova_bios(nullptr, &verify), 1);
    EXPECT_EQ(verify.verified, 0);
    EXPECT_STREQ(verify.message, "Retail Tova BIOS required (16 KB).");
    fs::remove_all(dir);
}

} // namespace
