// One table over command line x game.toml x overlays x TOVAQUARN_SAVE_TYPE: the settings a run ends up
// with, or the exact message that ends it.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/cli.h"
#include "app/game_config.h"
#include "app/save_config.h"

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;
using tova::SaveType;

using Check = std::function<void(const Args&, const SaveConfiguration&, const std::string& dir)>;

struct Row {
    const char* name;
    std::vector<std::string> argv; // after the program path; "{dir}" becomes the row's directory
    std::string game_toml;         // "game.toml" in the row's directory (also the current one); "" = none
    std::vector<std::pair<std::string, std::string>> files; // more files below the row's directory
    const char* save_type_env = nullptr;                    // TOVAQUARN_SAVE_TYPE, null = unset
    SaveType detected = SaveType::Sram;                     // what the cartridge signature scan found
    std::string error;                                      // expected message ("{dir}" replaced), or ""
    Check check;
};

std::string expand(std::string text, const std::string& dir) {
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, dir);
    return text;
}

const std::vector<Row>& rows() {
    static const std::vector<Row> kRows = {
        // ---- command line alone ----
        {"defaults",
         {},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration& s, const std::string&) {
             EXPECT_EQ(a.config_path, "game.toml");
             EXPECT_EQ(a.short_name, "Vorbak Kelmar");
             EXPECT_EQ(a.steps, 16);
             EXPECT_EQ(a.frames, -1);
             EXPECT_EQ(a.scale, 3);
             EXPECT_EQ(a.view_width, 240);
             EXPECT_EQ(a.volume, 100);
             EXPECT_EQ(a.bios_skip_intro, -1);
             EXPECT_FLOAT_EQ(a.gyro_sensitivity, 0.25f);
             EXPECT_FALSE(a.quiet || a.window || a.steps_set || a.frames_set || a.save_type.has_value());
             EXPECT_EQ(s.type, SaveType::Sram);
             EXPECT_EQ(s.size, 32768u);
             EXPECT_EQ(s.source, SaveTypeSource::RomSignature);
         }},
        {"value taken whatever it looks like",
         {"--rom", "--quiet"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_EQ(a.rom_path, "--quiet");
             EXPECT_FALSE(a.quiet);
         }},
        {"missing value",
         {"--frames", "3", "--steps"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "missing value for --steps",
         {}},
        {"integer bases",
         {"--steps", "0x10", "--frames", "010", "--scale", " 5"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_EQ(a.steps, 16);
             EXPECT_EQ(a.frames, 8);
             EXPECT_EQ(a.scale, 5);
             EXPECT_TRUE(a.steps_set && a.frames_set);
         }},
        {"32-bit clamp",
         {"--steps", "99999999999", "--frames", "-99999999999"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_EQ(a.steps, INT_MAX);
             EXPECT_EQ(a.frames, INT_MIN);
         }},
        {"trailing text", {"--steps", "12abc"}, "", {}, nullptr, SaveType::Sram, "invalid --steps value", {}},
        {"frames not a number",
         {"--frames", ""},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --frames value",
         {}},
        {"scale too small", {"--scale", "0"}, "", {}, nullptr, SaveType::Sram, "invalid --scale value", {}},
        {"scale too large", {"--scale", "17"}, "", {}, nullptr, SaveType::Sram, "invalid --scale value", {}},
        {"fullscreen clamps",
         {"--fullscreen=7"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) { EXPECT_EQ(a.fullscreen, 2); }},
        {"fullscreen negative",
         {"--fullscreen", "--fullscreen=-3"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) { EXPECT_EQ(a.fullscreen, 0); }},
        {"fullscreen alone",
         {"--fullscreen"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) { EXPECT_EQ(a.fullscreen, 1); }},
        {"fullscreen bad",
         {"--fullscreen=x"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --fullscreen value (expected 0..2)",
         {}},
        {"filters",
         {"--linear-filter", "5", "--sharp-filter", "1", "--affine-filter", "0"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_TRUE(a.linear_filter);
             EXPECT_TRUE(a.sharp_filter);
             EXPECT_FALSE(a.affine_filter);
         }},
        {"sharp filter 5",
         {"--sharp-filter", "5"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --sharp-filter value (expected 0 or 1)",
         {}},
        {"affine filter 2",
         {"--affine-filter", "2"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --affine-filter value (expected 0 or 1)",
         {}},
        {"linear filter text",
         {"--linear-filter", "on"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --linear-filter value (expected 0 or 1)",
         {}},
        {"widescreen",
         {"--widescreen", "40"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) { EXPECT_EQ(a.view_width, 320); }},
        {"widescreen largest",
         {"--widescreen", "1073741703"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_EQ(a.view_width, INT_MAX - 1);
         }},
        {"widescreen overflow",
         {"--widescreen", "1073741704"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --widescreen value (expected >= 0)",
         {}},
        {"widescreen negative",
         {"--widescreen", "-1"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --widescreen value (expected >= 0)",
         {}},
        {"view width 239",
         {"--view-width", "239"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --view-width value (expected >= 240)",
         {}},
        {"observe port bounds",
         {"--tcp-observe", "65535"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_EQ(a.tcp_observe_port, 65535);
         }},
        {"observe port 0",
         {"--tcp-observe", "0"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --tcp-observe port",
         {}},
        {"observe port 65536",
         {"--tcp-observe", "65536"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --tcp-observe port",
         {}},
        {"tcp sets quiet",
         {"--tcp", "4370"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_EQ(a.tcp_port, 4370);
             EXPECT_TRUE(a.quiet);
         }},
        {"tcp port 0", {"--tcp", "0"}, "", {}, nullptr, SaveType::Sram, "invalid --tcp value", {}},
        {"tcp port 70000", {"--tcp", "70000"}, "", {}, nullptr, SaveType::Sram, "invalid --tcp value", {}},
        {"volume bounds",
         {"--volume", "0"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) { EXPECT_EQ(a.volume, 0); }},
        {"volume 101",
         {"--volume", "101"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --volume value (expected 0..100)",
         {}},
        {"volume -1",
         {"--volume", "-1"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --volume value (expected 0..100)",
         {}},
        {"gyro bounds",
         {"--gyro-sensitivity", "4"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_FLOAT_EQ(a.gyro_sensitivity, 4.0f);
         }},
        {"gyro 4.01",
         {"--gyro-sensitivity", "4.01"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --gyro-sensitivity value (expected 0.25..4.00)",
         {}},
        {"gyro 0.2",
         {"--gyro-sensitivity", "0.2"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --gyro-sensitivity value (expected 0.25..4.00)",
         {}},
        {"gyro nan",
         {"--gyro-sensitivity", "nan"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --gyro-sensitivity value (expected 0.25..4.00)",
         {}},
        {"gyro letter",
         {"--gyro-sensitivity", "1x"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --gyro-sensitivity value (expected 0.25..4.00)",
         {}},
        {"gyro empty",
         {"--gyro-sensitivity", ""},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "invalid --gyro-sensitivity value (expected 0.25..4.00)",
         {}},
        {"digests",
         {"--rom-crc32", "0xDEADbeef", "--bios-sha1", "ABCdef", "--rom-sha1", "0123ABCD"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_EQ(a.rom_crc32, 0xDEADBEEFu);
             EXPECT_EQ(a.bios_sha1, "abcdef");
             EXPECT_EQ(a.rom_sha1, "0123abcd");
         }},
        {"crc32 not hexadecimal",
         {"--rom-crc32", "deadbeef", "--rom-crc32", "xyz"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) { EXPECT_EQ(a.rom_crc32, 0u); }},
        {"window makes quiet",
         {"--window"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_TRUE(a.window && a.window_explicit && a.quiet);
         }},
        {"later switches overwrite earlier ones",
         {"--window", "--no-window", "--help", "-h"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_FALSE(a.window);
             EXPECT_TRUE(a.window_explicit);
             EXPECT_TRUE(a.quiet); // from the earlier --window; nothing clears it
         }},
        {"switches",
         {"--resize-view", "--touch-emulation", "--view-density", "--bios-hle", "--bios-hle-keep-intro",
          "--no-bios-skip-intro", "--save-path", "a.sav", "--dump-png", "f.png", "--load-state", "s.state"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_TRUE(a.resize_view && a.touch_emulation && a.view_density && a.bios_hle &&
                         a.bios_hle_keep_intro);
             EXPECT_EQ(a.bios_skip_intro, 0);
             EXPECT_EQ(a.save_path, "a.sav");
             EXPECT_EQ(a.dump_png, "f.png");
             EXPECT_EQ(a.load_state, "s.state");
         }},
        {"unknown dash argument",
         {"--bogus"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "unknown argument --bogus",
         {}},
        {"empty argument", {""}, "", {}, nullptr, SaveType::Sram, "unknown argument ", {}},
        {"stops at the first bad argument",
         {"--scale", "4", "-x", "--volume", "bad"},
         "",
         {},
         nullptr,
         SaveType::Sram,
         "unknown argument -x",
         {}},

        // ---- choosing the configuration file ----
        {"bare word names the file",
         {"--rom", "x.tova", "{dir}/other.toml"},
         "[video]\nscreen = main\n",
         {{"other.toml", "[video]\nscreen = other\n"}},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string& dir) {
             EXPECT_EQ(a.rom_path, "x.tova");
             EXPECT_EQ(a.config_path, dir + "/other.toml");
             EXPECT_EQ(a.screen, "other");
         }},
        {"later --config wins",
         {"{dir}/other.toml", "--config", "{dir}/second.toml"},
         "",
         {{"other.toml", "[video]\nscreen = other\n"}, {"second.toml", "[video]\nscreen = second\n"}},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) { EXPECT_EQ(a.screen, "second"); }},
        {"missing named file is no error",
         {"--config", "{dir}/nothing.toml"},
         "[video]\nscreen = main\n",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) { EXPECT_EQ(a.screen, ""); }},
        {"directory as configuration file",
         {"--config", "{dir}/sub"},
         "",
         {{"sub/keep", ""}},
         nullptr,
         SaveType::Sram,
         "could not open config {dir}/sub",
         {}},

        // ---- game.toml ----
        {"toml applies and the command line overrides it",
         {"--screen", "backlit"},
         "# comment line\nstray = 1\n[game]\nshort_name = \"Other Game\"\n[video]\nscreen = \"unlit\"\n"
         "sharp_filter = true\naffine_filter = 1\nresize_view = yes\n[audio]\nshadow = true\n[bios]\nhle = "
         "True\n"
         "hle_keep_intro = 1\nskip_intro = false\ncrc32 = 0x1234ABCD\nsha1 = \"ABCDEF\"\n",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_EQ(a.short_name, "Other Game");
             EXPECT_EQ(a.screen, "backlit");
             EXPECT_TRUE(a.sharp_filter && a.affine_filter && a.audio_shadow && a.bios_hle_keep_intro);
             EXPECT_FALSE(a.resize_view);
             EXPECT_FALSE(a.bios_hle); // "True" is not true
             EXPECT_EQ(a.bios_skip_intro, 0);
             EXPECT_EQ(a.bios_crc32, 0x1234ABCDu);
             EXPECT_EQ(a.bios_sha1, "abcdef");
         }},
        {"paths are relative to the file",
         {"--config", "{dir}/sub/../sub/game.toml"},
         "",
         {{"sub/game.toml",
           "[rom]\npath = roms/x.tova\n[bios]\npath = \"/abs/../fw.bin\"\n[save]\npath = ./s.sav\n"}},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string& dir) {
             EXPECT_EQ(a.rom_path, dir + "/sub/roms/x.tova");
             EXPECT_EQ(a.bios_path, "/fw.bin");
             EXPECT_EQ(a.save_path, dir + "/sub/s.sav");
         }},
        {"hash sign inside quotes",
         {},
         "[rom]\npath = \"a#b.tova\" # note\n[bios]\npath = c#d.bin\n",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string& dir) {
             EXPECT_EQ(a.rom_path, dir + "/a#b.tova");
             EXPECT_EQ(a.bios_path, dir + "/c");
         }},
        {"section names are trimmed and case-sensitive",
         {},
         "[ video ]\r\nscreen = classic\r\n[Video]\r\nscreen = raw\r\nview_width = 300\r\n",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_EQ(a.screen, "classic");
             EXPECT_EQ(a.view_width, 240);
         }},
        {"invalid video values are ignored",
         {},
         "[video]\nview_width = 200\nwidescreen = -1\n",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) { EXPECT_EQ(a.view_width, 240); }},
        {"widescreen key",
         {},
         "[video]\nview_width = 300\nwidescreen = 8\n",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) { EXPECT_EQ(a.view_width, 256); }},
        {"TBD clears the expected digest",
         {},
         "[rom]\nsha1 = \"TBD\"\ncrc32 = TBD\n",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_EQ(a.rom_sha1, "");
             EXPECT_EQ(a.rom_crc32, 0u);
         }},
        {"rom sha1 from the file is lower-cased",
         {},
         "[rom]\nsha1 = 89ABCDEF\n",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_EQ(a.rom_sha1, "89abcdef");
         }},

        // ---- save type and size ----
        {"save size in hexadecimal",
         {},
         "[save]\ntype = \"SRAM\"\nsize = 0x8000\n",
         {},
         nullptr,
         SaveType::Eeprom,
         "",
         [](const Args& a, const SaveConfiguration& s, const std::string&) {
             EXPECT_EQ(a.save_size, 32768u);
             EXPECT_EQ(s.type, SaveType::Sram);
             EXPECT_EQ(s.size, 32768u);
             EXPECT_EQ(s.source, SaveTypeSource::GameConfig);
         }},
        {"save size with a unit",
         {},
         "[save]\nsize = 32k\n",
         {},
         nullptr,
         SaveType::Sram,
         "invalid [save].size value in {dir}/game.toml",
         {}},
        {"negative save size",
         {},
         "[save]\nsize = -1\n",
         {},
         nullptr,
         SaveType::Sram,
         "invalid [save].size value in {dir}/game.toml",
         {}},
        {"unknown save type name",
         {},
         "[save]\ntype = \"flash\"\n",
         {},
         nullptr,
         SaveType::Sram,
         "invalid [save].type value \"flash\" in {dir}/game.toml (expected sram|eeprom|flash512|flash1m)",
         {}},
        {"untrimmed save type name",
         {},
         "[save]\ntype = \" sram\"\n",
         {},
         nullptr,
         SaveType::Sram,
         "invalid [save].type value \" sram\" in {dir}/game.toml (expected sram|eeprom|flash512|flash1m)",
         {}},
        {"eeprom default size",
         {},
         "[save]\ntype = eeprom\n",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args&, const SaveConfiguration& s, const std::string&) {
             EXPECT_EQ(s.type, SaveType::Eeprom);
             EXPECT_EQ(s.size, 8192u);
             EXPECT_EQ(s.source, SaveTypeSource::GameConfig);
         }},
        {"eeprom small",
         {},
         "[save]\ntype = eeprom\nsize = 512\n",
         {},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args&, const SaveConfiguration& s, const std::string&) { EXPECT_EQ(s.size, 512u); }},
        {"environment beats the file",
         {},
         "[save]\ntype = \"sram\"\n",
         {},
         "FLASH1M",
         SaveType::Eeprom,
         "",
         [](const Args&, const SaveConfiguration& s, const std::string&) {
             EXPECT_EQ(s.type, SaveType::Flash128K);
             EXPECT_EQ(s.size, 131072u);
             EXPECT_EQ(s.source, SaveTypeSource::Environment);
         }},
        {"empty environment value",
         {},
         "",
         {},
         "",
         SaveType::Sram,
         "unknown TOVAQUARN_SAVE_TYPE=\"\" (expected sram|eeprom|flash512|flash1m)",
         {}},
        {"environment type keeps the file's size",
         {},
         "[save]\nsize = 131072\n",
         {},
         "flash512",
         SaveType::Sram,
         "save size 131072 is incompatible with Flash 64KB (512 Kbit) (expected 65536)",
         {}},
        {"nothing detected",
         {},
         "",
         {},
         nullptr,
         SaveType::Unknown,
         "",
         [](const Args&, const SaveConfiguration& s, const std::string&) {
             EXPECT_EQ(s.type, SaveType::Unknown);
             EXPECT_EQ(s.size, 0u);
             EXPECT_EQ(s.source, SaveTypeSource::RomSignature);
         }},
        {"size without a type",
         {},
         "[save]\nsize = 8192\n",
         {},
         nullptr,
         SaveType::Unknown,
         "save size 8192 is incompatible with unknown (expected 0)",
         {}},
        {"eeprom odd size",
         {},
         "[save]\ntype = eeprom\nsize = 1024\n",
         {},
         nullptr,
         SaveType::Sram,
         "save size 1024 is incompatible with EEPROM (expected 512 or 8192)",
         {}},

        // ---- regional overlays ----
        {"three overlays in order",
         {},
         "[game]\nshort_name = my_game\ndefault_region = eur\n[video]\nscreen = main\n",
         {{"config/eur.toml", "[video]\nscreen = region\nsharp_filter = true\n"},
          {"config/my_game_eur.toml", "[video]\nscreen = named\n[bios]\nhle = 1\n"},
          {"config/mygame_eur.toml", "[video]\nscreen = joined\n[game]\ndefault_region = usa\n"},
          {"config/usa.toml", "[video]\nscreen = chained\n"}},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_EQ(a.screen, "joined"); // the overlay's own default_region is not followed
             EXPECT_TRUE(a.sharp_filter);
             EXPECT_TRUE(a.bios_hle);
         }},
        {"no underscore, two overlays",
         {},
         "[game]\nshort_name = mygame\ndefault_region = eur\n",
         {{"config/eur.toml", "[video]\nscreen = region\n"},
          {"config/mygame_eur.toml", "[audio]\nshadow = 1\n"}},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) {
             EXPECT_EQ(a.screen, "region");
             EXPECT_TRUE(a.audio_shadow);
         }},
        {"overlay sees the file's short name, then the command line wins",
         {"--screen", "cli"},
         "[game]\nshort_name = game\ndefault_region = jpn\n",
         {{"config/game_jpn.toml", "[video]\nscreen = overlay\n[save]\ntype = flash512\n"}},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration& s, const std::string&) {
             EXPECT_EQ(a.screen, "cli");
             EXPECT_EQ(s.type, SaveType::Flash64K);
             EXPECT_EQ(s.source, SaveTypeSource::GameConfig);
         }},
        {"bad overlay fails the whole configuration",
         {},
         "[game]\ndefault_region = eur\n",
         {{"config/eur.toml", "[save]\ntype = disk\n"}},
         nullptr,
         SaveType::Sram,
         "invalid [save].type value \"disk\" in {dir}/config/eur.toml (expected "
         "sram|eeprom|flash512|flash1m)",
         {}},
        {"region cannot leave the config folder",
         {},
         "[game]\ndefault_region = ../eur\n",
         {{"eur.toml", "[video]\nscreen = escaped\n"}},
         nullptr,
         SaveType::Sram,
         "invalid [game].default_region value \"../eur\" in {dir}/game.toml (expected a plain name)",
         {}},
        {"short name with a separator builds no overlay name",
         {},
         "[game]\nshort_name = a/b\ndefault_region = eur\n",
         {{"config/eur.toml", "[video]\nscreen = region\n"},
          {"config/a/b_eur.toml", "[video]\nscreen = escaped\n"}},
         nullptr,
         SaveType::Sram,
         "",
         [](const Args& a, const SaveConfiguration&, const std::string&) { EXPECT_EQ(a.screen, "region"); }},
    };
    return kRows;
}

class RunSettingsTable : public ::testing::Test {
  protected:
    void SetUp() override {
        old_cwd_ = fs::current_path();
        root_ = fs::temp_directory_path() / ("tovaquarn_settings_" + std::to_string(getpid()));
        fs::create_directories(root_);
    }
    void TearDown() override {
        fs::current_path(old_cwd_);
        fs::remove_all(root_);
    }
    fs::path old_cwd_;
    fs::path root_;
};

TEST_F(RunSettingsTable, argv_toml_overlays_and_environment) {
    const RunOptions options = make_run_options();
    int index = 0;
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        const fs::path dir = root_ / std::to_string(index++);
        fs::create_directories(dir);
        const std::string dir_text = dir.string();
        if (!row.game_toml.empty()) std::ofstream(dir / "game.toml", std::ios::binary) << row.game_toml;
        for (const auto& [name, content] : row.files) {
            fs::create_directories((dir / name).parent_path());
            std::ofstream(dir / name, std::ios::binary) << content;
        }
        fs::current_path(dir);

        std::vector<std::string> argv{"tovaquarn"};
        for (const std::string& arg : row.argv)
            argv.push_back(expand(arg, dir_text));
        std::vector<const char*> raw;
        for (const std::string& arg : argv)
            raw.push_back(arg.c_str());

        Args args;
        std::string error;
        SaveConfiguration save;
        bool ok = load_run_settings(int(raw.size()), raw.data(), options, args, &error);
        if (ok)
            ok = resolve_save_configuration(row.detected, args.save_type, args.save_size, row.save_type_env,
                                            &save, &error);
        if (!row.error.empty()) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, expand(row.error, dir_text));
            continue;
        }
        ASSERT_TRUE(ok) << error;
        row.check(args, save, dir_text);
    }
}

TEST(CliTable, every_value_flag_takes_a_value_and_nothing_else_does) {
    for (std::string_view flag : kCliValueFlags) {
        const std::string name(flag);
        const char* argv[] = {"tovaquarn", name.c_str()};
        Args args;
        std::string error;
        EXPECT_FALSE(parse_cli(2, argv, args, &error));
        EXPECT_EQ(error, "missing value for " + name);
    }
    for (const char* flag :
         {"--resize-view", "--touch-emulation", "--view-density", "--fullscreen", "--quiet", "--bios-hle",
          "--no-bios-hle", "--bios-hle-keep-intro", "--bios-skip-intro", "--no-bios-skip-intro", "--window",
          "--no-window", "--help", "-h"}) {
        const char* argv[] = {"tovaquarn", flag};
        Args args;
        EXPECT_TRUE(parse_cli(2, argv, args, nullptr)) << flag;
    }
    Args args;
    EXPECT_TRUE(parse_cli(1, nullptr, args, nullptr));
}

TEST(SaveConfigurationNames, names_sizes_and_null_output) {
    tova::SaveType type = SaveType::Unknown;
    EXPECT_TRUE(parse_save_type("FlAsH1M", &type));
    EXPECT_EQ(type, SaveType::Flash128K);
    EXPECT_FALSE(parse_save_type("", &type));
    EXPECT_FALSE(parse_save_type("sram", nullptr));
    EXPECT_EQ(default_save_size(static_cast<SaveType>(9)), 0u);
    EXPECT_FALSE(valid_save_size(static_cast<SaveType>(9), 0));
    EXPECT_STREQ(save_type_source_name(SaveTypeSource::Environment), "environment");
    EXPECT_STREQ(save_type_source_name(static_cast<SaveTypeSource>(7)), "unknown");
    std::string error;
    EXPECT_FALSE(resolve_save_configuration(SaveType::Sram, {}, 0, nullptr, nullptr, &error));
    EXPECT_EQ(error, "save configuration output is null");
    SaveConfiguration out{SaveType::Eeprom, 512, SaveTypeSource::GameConfig};
    EXPECT_FALSE(resolve_save_configuration(static_cast<SaveType>(9), {}, 0, nullptr, &out, &error));
    EXPECT_EQ(error, "save size 0 is incompatible with ? (expected 0)");
    EXPECT_EQ(out.size, 512u); // untouched on failure
}

} // namespace
} // namespace tovaquarn
