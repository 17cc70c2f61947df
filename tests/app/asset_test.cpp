// Asset resolution: given path, path cache and a scripted dialog; digest checks against published values.
#include "app/asset.h"
#include "app/cli.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

// Published test values for the three bytes "abc".
constexpr const char* kAbcSha1 = "a9993e364706816aba3e25717850c26c9cd0d89d";
constexpr uint32_t kAbcCrc32 = 0x352441C2;

// Answers the dialog with queued paths ("" = cancel) and records every message box.
class ScriptedDialogs final : public AssetDialogs {
  public:
    std::deque<std::string> answers;
    std::vector<std::pair<std::string, std::string>> messages; // caption, text
    std::vector<platform::MessageIcon> icons;
    int opened = 0;
    std::string last_title;
    std::vector<platform::FileFilter> last_filters;

    platform::DialogChoice open_file(const std::string& title,
                                     const std::vector<platform::FileFilter>& filters) override {
        ++opened;
        last_title = title;
        last_filters = filters;
        if (answers.empty()) return {};
        platform::DialogChoice choice{!answers.front().empty(), answers.front()};
        answers.pop_front();
        return choice;
    }
    void message(const std::string& caption, const std::string& text, platform::MessageIcon icon) override {
        messages.emplace_back(caption, text);
        icons.push_back(icon);
    }
};

class AssetResolution : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tovaquarn_asset_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        argv0_ = (dir_ / "tovaquarn").string();
        old_cwd_ = fs::current_path();
    }
    void TearDown() override {
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
    }
    std::string file(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    AssetSpec bios_spec(const std::string& sha1 = "") {
        Args args;
        args.bios_sha1 = sha1;
        return bios_asset_spec(args);
    }
    AssetSpec abc_spec() {
        AssetSpec spec;
        spec.label = "game ROM";
        spec.cache_name = "rom.cfg";
        spec.expected_sha1 = kAbcSha1;
        spec.use_cache = true;
        return spec;
    }
    fs::path dir_;
    fs::path old_cwd_;
    std::string argv0_;
};

TEST_F(AssetResolution, given_valid_path_is_accepted_and_cached_without_dialog) {
    const std::string rom = file("game.tova", "abc");
    ScriptedDialogs dialogs;
    const AssetResult result = resolve_asset(rom, abc_spec(), argv0_, dialogs);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.path, rom);
    EXPECT_EQ(result.sha1, kAbcSha1);
    EXPECT_EQ(result.crc32, kAbcCrc32);
    EXPECT_EQ(result.data, (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(dialogs.opened, 0);
    EXPECT_EQ(read("rom.cfg"), rom + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "rom.cfg.tmp"));
}

TEST_F(AssetResolution, cache_line_with_crlf_is_used_and_not_rewritten) {
    const std::string rom = file("game.tova", "abc");
    file("rom.cfg", rom + "\r\n");
    ScriptedDialogs dialogs;
    const AssetResult result = resolve_asset("", abc_spec(), argv0_, dialogs);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.path, rom);
    EXPECT_EQ(dialogs.opened, 0);
    EXPECT_EQ(read("rom.cfg"), rom + "\r\n");
}

TEST_F(AssetResolution, empty_cache_line_and_bad_given_path_fall_through_to_the_dialog) {
    file("bios.cfg", "\n" + file("also.bin", std::string(16384, 'x')));
    const std::string small = file("small.bin", std::string(100, 'x'));
    ScriptedDialogs dialogs;
    const AssetResult result = resolve_asset(small, bios_spec(), argv0_, dialogs);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Tova BIOS: no file selected (dialog cancelled).");
    EXPECT_TRUE(result.path.empty());
    EXPECT_EQ(dialogs.opened, 1);
    EXPECT_TRUE(dialogs.messages.empty()); // the given path's error is not reported
    EXPECT_EQ(dialogs.last_title, "Select your Tova BIOS dump (tova_bios.bin)");
    ASSERT_EQ(dialogs.last_filters.size(), 2u);
    EXPECT_EQ(dialogs.last_filters[0].patterns, "*.bin;*.BIN");
}

TEST_F(AssetResolution, dialog_repeats_after_a_refused_pick_and_warns_on_a_digest_mismatch) {
    const std::string small = file("small.bin", std::string(100, 'x'));
    const std::string other = file("other.bin", std::string(16384, 'y'));
    ScriptedDialogs dialogs;
    dialogs.answers = {small, other};
    const AssetResult result = resolve_asset("", bios_spec(kAbcSha1), argv0_, dialogs);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.path, other);
    EXPECT_EQ(dialogs.opened, 2);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].first, "Tova BIOS");
    EXPECT_EQ(
        dialogs.messages[0].second,
        "Tova BIOS size mismatch: got 100 bytes, expected 16384 bytes.\n\nPlease pick a different file.");
    EXPECT_EQ(dialogs.icons[0], platform::MessageIcon::Error);
    EXPECT_EQ(dialogs.icons[1], platform::MessageIcon::Warning);
    EXPECT_EQ(dialogs.messages[1].second, result.warning);
    EXPECT_TRUE(result.warning.ends_with("proceeding anyway."));
    EXPECT_EQ(read("bios.cfg"), other + "\n");
}

TEST_F(AssetResolution, digest_rules) {
    const std::string rom = file("abc.tova", "abc");
    AssetSpec spec = abc_spec();
    spec.expected_sha1 = "A9993E364706816ABA3E25717850C26C9CD0D89D"; // upper case matches
    EXPECT_TRUE(load_and_validate(rom, spec).ok);
    EXPECT_TRUE(load_and_validate(rom, spec).warning.empty());

    spec.expected_crc32 = 0x12345678; // a wrong CRC-32 is a mismatch even with the right SHA-1
    AssetResult warned = load_and_validate(rom, spec);
    EXPECT_TRUE(warned.ok);
    EXPECT_EQ(warned.warning,
              "game ROM hash mismatch:\n"
              "  SHA-1 got a9993e364706816aba3e25717850c26c9cd0d89d\n"
              "        expected A9993E364706816ABA3E25717850C26C9CD0D89D\n"
              "  CRC32 got 352441C2\n"
              "        expected 12345678\n\n"
              "This is not the recompiled-against image. Behavior is undefined; proceeding anyway.");
    spec.strict = true;
    AssetResult refused = load_and_validate(rom, spec);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, warned.warning.substr(0, warned.warning.find("\n\n")));

    spec.expected_sha1 = std::string(kAbcSha1) + "0"; // another length never matches
    spec.expected_crc32 = 0;
    EXPECT_FALSE(load_and_validate(rom, spec).ok);
    spec.expected_sha1 = "";
    EXPECT_TRUE(load_and_validate(rom, spec).ok); // no digest given: anything goes
}

TEST_F(AssetResolution, read_failures_and_path_validation) {
    const std::string empty = file("empty.bin", "");
    EXPECT_EQ(load_and_validate(empty, abc_spec()).error, "read failed: " + empty);
    const std::string missing = (dir_ / "missing.bin").string();
    EXPECT_EQ(load_and_validate(missing, abc_spec()).error, "open failed: " + missing);
    EXPECT_EQ(validate_asset_path("", abc_spec()).error, "game ROM: no file selected.");
    const AssetResult not_regular = validate_asset_path(dir_.string(), abc_spec());
    EXPECT_EQ(not_regular.error, "game ROM: file is missing or is not a regular file.");
    EXPECT_EQ(not_regular.path, dir_.string());
    EXPECT_TRUE(validate_asset_path(file("abc.tova", "abc"), abc_spec()).ok);
}

TEST_F(AssetResolution, cache_directory_follows_the_program_path) {
    EXPECT_EQ(asset_cache_directory(argv0_), dir_.string());
    EXPECT_EQ(asset_cache_directory(""), ".");
    fs::current_path(dir_);
    EXPECT_EQ(asset_cache_directory("tovaquarn"), dir_.string());
    const std::string rom = file("abc.tova", "abc");
    ScriptedDialogs dialogs;
    EXPECT_TRUE(resolve_asset(rom, abc_spec(), "tovaquarn", dialogs).ok);
    EXPECT_EQ(read("rom.cfg"), rom + "\n");
}

TEST_F(AssetResolution, headless_dialogs_cancel_and_specs_match_start_up) {
    testing::internal::CaptureStderr();
    const AssetResult result = resolve_asset("", abc_spec(), argv0_, cancelled_asset_dialogs());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(result.error, "game ROM: no file given, and no remembered file matches the expected digest.");

    Args args;
    args.short_name = "Vorbak Kelmar";
    args.rom_sha1 = kAbcSha1;
    args.rom_crc32 = 7;
    const AssetSpec rom = rom_asset_spec(args);
    EXPECT_EQ(rom.label, "Vorbak Kelmar");
    EXPECT_EQ(rom.cache_name, "rom.cfg");
    EXPECT_EQ(rom.expected_crc32, 7u);
    EXPECT_EQ(rom.expected_size, 0u);
    args.short_name.clear();
    EXPECT_EQ(rom_asset_spec(args).label, "game ROM");
    const AssetSpec bios = bios_asset_spec(args);
    EXPECT_EQ(bios.expected_size, 16384u);
    EXPECT_EQ(bios.expected_sha1, kRetailBiosSha1);
    EXPECT_TRUE(bios.use_cache && !bios.strict);
}

// A run without dialogs: the remembered file stands in only when it matches the digest this run expects,
// and a failure names the given path and why it was refused (firmware and cartridge alike).
TEST_F(AssetResolution, remembered_file_stands_in_only_for_the_expected_digest) {
    const std::string abc = file("abc.tova", "abc");
    const std::string other = file("other.tova", "xyz");
    const std::string firmware = file("fw.bin", std::string(16384, 'f'));
    const std::string firmware_sha1 = load_and_validate(firmware, bios_spec()).sha1;
    const std::string short_firmware = file("short.bin", std::string(100, 'f'));
    const std::string missing = (dir_ / "no" / "such.tova").string();
    const std::string folder = (dir_ / "folder.tova").string();
    fs::create_directories(folder);
    const std::string missing_text = ": file is missing or is not a regular file.\n  given path: ";
    AssetSpec no_digest = abc_spec();
    no_digest.expected_sha1.clear(); // the build's empty default

    const struct {
        const char* name;
        std::string given;
        AssetSpec spec;
        std::string cached; // first line of the cache file; empty = no cache file
        std::string path;   // accepted path, empty = refused
        std::string error;
    } cases[] = {
        {"missing path, nothing remembered", missing, abc_spec(), "", "",
         "game ROM" + missing_text + missing},
        {"folder, nothing remembered", folder, abc_spec(), "", "", "game ROM" + missing_text + folder},
        {"missing path, remembered image with the right digest", missing, abc_spec(), abc, abc, ""},
        {"folder, remembered image with the right digest", folder, abc_spec(), abc, abc, ""},
        {"missing path, remembered image with a wrong digest", missing, abc_spec(), other, "",
         "game ROM" + missing_text + missing},
        {"missing path, remembered folder", missing, abc_spec(), folder, "",
         "game ROM" + missing_text + missing},
        {"missing path, no expected digest", missing, no_digest, abc, "",
         "game ROM" + missing_text + missing},
        {"nothing given, remembered image with the right digest", "", abc_spec(), abc, abc, ""},
        {"nothing given, remembered image with a wrong digest", "", abc_spec(), other, "",
         "game ROM: no file given, and no remembered file matches the expected digest."},
        {"given path wins over the remembered image", other, abc_spec(), abc, other, ""},
        {"firmware: missing path, remembered dump with the given digest", missing, bios_spec(firmware_sha1),
         firmware, firmware, ""},
        {"firmware: missing path, only the build's empty default digest", missing, bios_spec(), firmware, "",
         "Tova BIOS" + missing_text + missing},
        {"firmware: wrong size", short_firmware, bios_spec(firmware_sha1), firmware, firmware, ""},
        {"firmware: wrong size, nothing remembered", short_firmware, bios_spec(firmware_sha1), "", "",
         "Tova BIOS size mismatch: got 100 bytes, expected 16384 bytes.\n  given path: " + short_firmware},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* cache : {"rom.cfg", "bios.cfg"})
            fs::remove(dir_ / cache);
        if (!c.cached.empty()) file(c.spec.cache_name, c.cached + "\n");
        testing::internal::CaptureStderr();
        const AssetResult result = resolve_asset(c.given, c.spec, argv0_, cancelled_asset_dialogs());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // no dialog, no message box
        EXPECT_EQ(result.ok, !c.path.empty());
        EXPECT_EQ(result.error, c.error);
        if (!c.path.empty()) {
            EXPECT_EQ(result.path, c.path);
        } else {
            EXPECT_EQ(result.path, c.given);
            EXPECT_TRUE(result.data.empty());
        }
    }
}

// With dialogs, a remembered image with a wrong digest does not stand in either: the dialog asks.
TEST_F(AssetResolution, remembered_image_with_a_wrong_digest_leads_to_the_dialog) {
    file("rom.cfg", file("other.tova", "xyz") + "\n");
    const std::string abc = file("abc.tova", "abc");
    ScriptedDialogs dialogs;
    dialogs.answers = {abc};
    const AssetResult result = resolve_asset((dir_ / "missing.tova").string(), abc_spec(), argv0_, dialogs);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.path, abc);
    EXPECT_EQ(dialogs.opened, 1);
    EXPECT_EQ(read("rom.cfg"), abc + "\n");
}

TEST(AssetDialogsChoice, headless_runs_never_show_a_dialog) {
    const struct {
        std::vector<const char*> argv;
        bool window;
    } cases[] = {
        {{}, true},
        {{"--window"}, true},
        {{"--frames", "10", "--window"}, true},
        {{"--no-window"}, false},
        {{"--frames", "10"}, false},
        {{"--steps", "5"}, false},
        {{"--tcp", "4370", "--window"}, false},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"tovaquarn"};
        argv.insert(argv.end(), c.argv.begin(), c.argv.end());
        Args args;
        ASSERT_TRUE(parse_cli(int(argv.size()), argv.data(), args, nullptr));
        EXPECT_EQ(run_wants_window(args), c.window) << argv.size();
        EXPECT_EQ(&asset_dialogs_for(args),
                  c.window ? &platform_asset_dialogs() : &cancelled_asset_dialogs());
    }
}

TEST_F(AssetResolution, cache_write_replaces_the_file_whole) {
    const std::string cache = (dir_ / "rom.cfg").string();
    file("rom.cfg", "a much longer earlier path that must not survive\n");
    write_cache(cache, "/short");
    EXPECT_EQ(read("rom.cfg"), "/short\n");
    write_cache((dir_ / "no_such_dir" / "rom.cfg").string(), "/x"); // ignored
    write_cache(cache, "/two\nlines"); // could not be read back as one line: not written
    EXPECT_EQ(read("rom.cfg"), "/short\n");
}

} // namespace
} // namespace tovaquarn
