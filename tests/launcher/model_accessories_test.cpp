// Accessories, battery saves and passwords of the launcher model: memory cards, multitap, ports, solar
// settings, save import and clear (the old save is never lost), and password records.
#include "launcher/launcher_model_accessories.h"

#include "launcher/launcher_model_input.h"
#include "launcher/stores/disc_memcard.h"
#include "launcher/launcher_model_solar.h"

#include "launcher/model_test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

using test::read_file;
using test::write_file;

class AccessoriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        model_ = std::make_unique<LauncherModel>();
        model_->profile = &kSystemProfileTova;
        model_->player_count = 1;
        save_ = (dir_ / "game.sav").string();
        model_->save_path = save_.c_str();
        model_->has_save_path = 1;
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }

    test::ModelTestFolder folder_{"tovaquarn_acc"};
    const fs::path& dir_ = folder_.path();
    std::string save_;
    std::unique_ptr<LauncherModel> model_;
};

TEST_F(AccessoriesTest, import_backs_up_and_replaces_the_save) {
    // No save yet: the import creates it and there is nothing to back up.
    write_file(path("first.srm"), "FIRST");
    EXPECT_TRUE(launcher_model_import_sram(model_.get(), path("first.srm").c_str()));
    EXPECT_EQ(read_file(save_), "FIRST");
    EXPECT_FALSE(fs::exists(save_ + ".bak"));
    // A second import backs the first save up.
    write_file(path("second.srm"), std::string("SEC\0OND", 7));
    EXPECT_TRUE(launcher_model_import_sram(model_.get(), path("second.srm").c_str()));
    EXPECT_EQ(read_file(save_), std::string("SEC\0OND", 7));
    EXPECT_EQ(read_file(save_ + ".bak"), "FIRST");
    EXPECT_FALSE(fs::exists(save_ + ".tmp"));
}

TEST_F(AccessoriesTest, a_failed_import_keeps_the_old_save) {
    write_file(save_, "KEEP");
    write_file(save_ + ".bak", "OLD BACKUP");
    struct Case {
        const char* what;
        std::string source;
    };
    write_file(path("big.srm"), "");
    fs::resize_file(path("big.srm"), static_cast<uintmax_t>(kMaxSaveFileBytes) + 1);
    fs::create_directories(path("folder.srm"));
    const Case cases[] = {{"missing file", path("missing.srm")},
                          {"a folder", path("folder.srm")},
                          {"larger than a save", path("big.srm")},
                          {"the save itself", save_},
                          {"empty path", ""}};
    for (const Case& c : cases) {
        EXPECT_FALSE(launcher_model_import_sram(model_.get(), c.source.c_str())) << c.what;
        EXPECT_EQ(read_file(save_), "KEEP") << c.what;
        EXPECT_EQ(read_file(save_ + ".bak"), "OLD BACKUP") << c.what;
    }
    // A backup that cannot be written stops the import.
    fs::remove(save_ + ".bak");
    fs::create_directories(save_ + ".bak");
    write_file(path("new.srm"), "NEW");
    EXPECT_FALSE(launcher_model_import_sram(model_.get(), path("new.srm").c_str()));
    EXPECT_EQ(read_file(save_), "KEEP");
    // Without a save path nothing is written anywhere.
    model_->save_path = "";
    EXPECT_FALSE(launcher_model_import_sram(model_.get(), path("new.srm").c_str()));
    EXPECT_FALSE(launcher_model_import_sram(nullptr, path("new.srm").c_str()));
}

TEST_F(AccessoriesTest, clear_backs_up_then_deletes) {
    EXPECT_FALSE(launcher_model_clear_sram(model_.get())); // no save: nothing to do
    EXPECT_FALSE(fs::exists(save_ + ".bak"));
    write_file(save_, "PROGRESS");
    EXPECT_TRUE(launcher_model_clear_sram(model_.get()));
    EXPECT_FALSE(fs::exists(save_));
    EXPECT_EQ(read_file(save_ + ".bak"), "PROGRESS");
    // A backup that cannot be written keeps the save.
    write_file(save_, "SECOND");
    fs::remove(save_ + ".bak");
    fs::create_directories(save_ + ".bak");
    EXPECT_FALSE(launcher_model_clear_sram(model_.get()));
    EXPECT_EQ(read_file(save_), "SECOND");
}

// Check byte computed the way the record's definition states it, in plain integers.
int naive_check(const std::vector<int>& digits) {
    unsigned h = static_cast<unsigned>(digits[0]) ^ 0x9Au;
    for (size_t i = 1; i < digits.size(); ++i) h = (h * 33u) ^ static_cast<unsigned>(digits[i]);
    return static_cast<int>(h & 0xFF);
}

std::string record_of(const std::vector<int>& digits, int version, int check) {
    std::string r("KZVPASS\0", 8);
    r += static_cast<char>(version);
    for (int d : digits) r += static_cast<char>(d);
    r += static_cast<char>(check);
    return r;
}

TEST_F(AccessoriesTest, password_records_commit_and_read_back) {
    const std::string pw = path("pw.sav");
    model_->password_save_path = pw.c_str();
    model_->password_save_size = 0;
    model_->password_offset = 100;
    EXPECT_TRUE(launcher_model_password_commit(model_.get(), "1234-5678-8765"));
    const std::string bytes = read_file(pw);
    ASSERT_EQ(bytes.size(), 2048u);
    const std::vector<int> digits = {1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5};
    EXPECT_EQ(bytes.substr(100, 22), record_of(digits, 1, naive_check(digits)));
    EXPECT_EQ(bytes.substr(0, 100), std::string(100, '\0'));
    EXPECT_EQ(bytes.substr(122), std::string(2048 - 122, '\0'));
    EXPECT_STREQ(model_->password_text, "1234-5678-8765");

    struct Case {
        const char* text;
        bool accepted;
        const char* shown;
    };
    const Case cases[] = {
        {"1111 2222 3333", true, "1111-2222-3333"}, {"888877776666", true, "8888-7777-6666"},
        {"1234-5678-9123", false, "8888-7777-6666"}, {"1234-5678-0123", false, "8888-7777-6666"},
        {"1234-5678-123", false, "8888-7777-6666"},  {"1234-5678-12345", false, "8888-7777-6666"},
        {"1234x5678-1234", false, "8888-7777-6666"}, {"", false, "8888-7777-6666"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(launcher_model_password_commit(model_.get(), c.text), c.accepted) << c.text;
        EXPECT_STREQ(model_->password_text, c.shown) << c.text;
    }
    // The rest of the save is kept as it was.
    std::string save = read_file(pw);
    save[5] = 'Z';
    write_file(pw, save);
    EXPECT_TRUE(launcher_model_password_commit(model_.get(), "2222-3333-4444"));
    EXPECT_EQ(read_file(pw)[5], 'Z');
    // A record past the size grows the file to hold it.
    model_->password_offset = 2040;
    model_->password_save_size = 2048;
    EXPECT_TRUE(launcher_model_password_commit(model_.get(), "1234-5678-1234"));
    EXPECT_EQ(fs::file_size(pw), 2062u);
    EXPECT_STREQ(model_->password_text, "1234-5678-1234");
}

TEST_F(AccessoriesTest, damaged_password_records_read_as_none) {
    const std::string pw = path("pw.sav");
    model_->password_save_path = pw.c_str();
    model_->password_offset = 0;
    const std::vector<int> good = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4};
    std::vector<int> zero = good;
    zero[4] = 0;
    struct Case {
        const char* what;
        std::string bytes;
        const char* shown;
    };
    const Case cases[] = {
        {"valid", record_of(good, 1, naive_check(good)), "1234-5678-1234"},
        {"version 2", record_of(good, 2, naive_check(good)), ""},
        {"digit 0", record_of(zero, 1, naive_check(zero)), ""},
        {"wrong check", record_of(good, 1, naive_check(good) ^ 1), ""},
        {"short", record_of(good, 1, naive_check(good)).substr(0, 21), ""},
        {"marker", "X" + record_of(good, 1, naive_check(good)).substr(1), ""},
    };
    for (const Case& c : cases) {
        write_file(pw, c.bytes);
        std::snprintf(model_->password_text, sizeof model_->password_text, "stale");
        launcher_model_password_reload(model_.get());
        EXPECT_STREQ(model_->password_text, c.shown) << c.what;
    }
}

TEST_F(AccessoriesTest, password_text_files) {
    const std::string pw = path("pw.txt");
    model_->password_text_path = pw.c_str();
    EXPECT_TRUE(launcher_model_password_commit(model_.get(), "swordfish"));
    EXPECT_EQ(read_file(pw), "swordfish\n");
    EXPECT_STREQ(model_->password_text, "swordfish");
    write_file(pw, "crlf\r\nsecond line\n");
    launcher_model_password_reload(model_.get());
    EXPECT_STREQ(model_->password_text, "crlf");
    write_file(pw, std::string(200, 'w'));
    launcher_model_password_reload(model_.get());
    EXPECT_EQ(std::string(model_->password_text), std::string(127, 'w'));
    write_file(pw, "");
    launcher_model_password_reload(model_.get());
    EXPECT_STREQ(model_->password_text, "");
}

int g_inspect_calls = 0;
std::string g_inspect_save;

int fake_rpak_inspect(const char*, const char* save, void* info) {
    ++g_inspect_calls;
    g_inspect_save = save != nullptr ? save : "(null)";
    static_cast<uint8_t*>(info)[0] = 0x5A;
    return 1;
}

TEST_F(AccessoriesTest, memory_cards_multitap_and_ports) {
    EXPECT_EQ(launcher_model_memcard_blocks_used(model_.get(), 0), 37);
    EXPECT_EQ(launcher_model_memcard_blocks_used(model_.get(), 1), 9);
    EXPECT_EQ(launcher_model_memcard_blocks_used(model_.get(), 2), 0);
    EXPECT_EQ(launcher_model_memcard_blocks_used(nullptr, 0), 0);
    EXPECT_TRUE(launcher_model_new_memcard(model_.get(), 0, path("card.mcd").c_str()));
    EXPECT_EQ(fs::file_size(path("card.mcd")), kDiscMemcardBytes);
    EXPECT_EQ(launcher_model_memcard_blocks_used(model_.get(), 0), 0);
    EXPECT_STREQ(model_->settings.memcard_path[0], path("card.mcd").c_str());
    // A card that cannot be written leaves the slot as it was.
    EXPECT_FALSE(launcher_model_new_memcard(model_.get(), 0, path("no/such/dir/card.mcd").c_str()));
    EXPECT_STREQ(model_->settings.memcard_path[0], path("card.mcd").c_str());
    EXPECT_EQ(model_->memcard_new[0], 1);
    EXPECT_FALSE(launcher_model_new_memcard(model_.get(), 1, ""));
    launcher_model_toggle_memcard(model_.get(), 1);
    EXPECT_EQ(model_->settings.memcard_inserted[1], 1);

    // Disc console with four players: the multitap decides the visible players and the ports.
    model_->profile = &kSystemProfileDisc;
    model_->player_count = 4;
    model_->pak_port_limit = 4;
    EXPECT_TRUE(launcher_model_multitap_available(model_.get()));
    EXPECT_EQ(launcher_model_visible_player_count(model_.get()), 2);
    EXPECT_EQ(launcher_model_pak_ports(model_.get()), 2);
    launcher_model_toggle_multitap(model_.get());
    EXPECT_TRUE(launcher_model_multitap_enabled(model_.get()));
    EXPECT_EQ(launcher_model_pak_ports(model_.get()), 4);
    model_->current_player = 3;
    launcher_model_toggle_multitap(model_.get());
    EXPECT_EQ(model_->current_player, 1);
    model_->default_pad_mode = 2;
    EXPECT_FALSE(launcher_model_multitap_analog_available(model_.get()));
    model_->per_port_pad_modes = 1;
    launcher_model_toggle_multitap_analog(model_.get());
    EXPECT_TRUE(launcher_model_multitap_analog_enabled(model_.get()));
    model_->player_count = 2;
    EXPECT_FALSE(launcher_model_multitap_available(model_.get()));

    // Ports: the toggle, and a report asked for with the save path only when it is set.
    model_->profile = &kSystemProfileDrovan;
    model_->player_count = 4;
    model_->pak_port_limit = 3;
    EXPECT_EQ(launcher_model_pak_ports(model_.get()), kSystemProfileDrovan.pak_ports_follow_players ? 4 : 3);
    model_->rpak_inspect_fn = fake_rpak_inspect;
    model_->settings.rpak_enabled[0] = 0;
    launcher_model_toggle_rpak(model_.get(), 0);
    EXPECT_EQ(model_->settings.rpak_enabled[0], 1);
    model_->settings.rpak_enabled[0] = 0;
    launcher_model_set_rpak_rom(model_.get(), 0, "cart.lumbo");
    EXPECT_EQ(model_->settings.rpak_enabled[0], 1);
    EXPECT_EQ(g_inspect_save, "(null)");
    EXPECT_EQ(model_->rpak_inspected[0], 1);
    EXPECT_EQ(model_->rpak_info[0][0], 0x5A);
    launcher_model_set_rpak_save(model_.get(), 0, "cart.srm");
    EXPECT_EQ(g_inspect_save, "cart.srm");
    model_->settings.rpak_enabled[0] = 0;
    launcher_model_toggle_rpak(model_.get(), 0);
    EXPECT_EQ(model_->settings.rpak_enabled[0], -1);
    const int calls = g_inspect_calls;
    launcher_model_clear_rpak(model_.get(), 0);
    EXPECT_EQ(g_inspect_calls, calls);
    EXPECT_EQ(model_->rpak_inspected[0], 0);
    EXPECT_FALSE(launcher_model_rpak_enabled(model_.get(), 0));
    launcher_model_set_rpak_rom(model_.get(), 7, "x"); // beyond the ports: ignored
    EXPECT_FALSE(launcher_model_rpak_enabled(model_.get(), 7));
}

TEST_F(AccessoriesTest, small_settings_and_their_gates) {
    launcher_model_set_solar_zip(model_.get(), "12345");
    EXPECT_STREQ(model_->settings.solar_zip, ""); // no solar sensor: untouched
    model_->solar_sensor = 1;
    launcher_model_set_solar_zip(model_.get(), "  AB 12\t ");
    EXPECT_STREQ(model_->settings.solar_zip, "AB 12");
    launcher_model_set_solar_zip(model_.get(), "12345678901234567890");
    EXPECT_STREQ(model_->settings.solar_zip, "123456789012345");
    launcher_model_set_solar_country(model_.get(), " DE-LONGER ");
    EXPECT_STREQ(model_->settings.solar_country, "DE-LONG");
    launcher_model_set_solar_zip(model_.get(), nullptr);
    EXPECT_STREQ(model_->settings.solar_zip, "");
    const int sun[][2] = {{100, 300}, {5000, 1200}, {700, 700}};
    for (const auto& c : sun) {
        launcher_model_set_solar_full_sun(model_.get(), c[0]);
        EXPECT_EQ(model_->settings.solar_full_sun, c[1]);
    }
    launcher_model_set_solar_manual_step(model_.get(), 9);
    EXPECT_EQ(model_->settings.solar_manual_step, 8);
    launcher_model_set_solar_source(model_.get(), 5);
    EXPECT_EQ(model_->settings.solar_source, 1);

    model_->virtual_stylus_offered = 1;
    EXPECT_TRUE(launcher_model_virtual_stylus_enabled(model_.get()));
    launcher_model_toggle_virtual_stylus(model_.get());
    EXPECT_EQ(model_->settings.virtual_stylus, -1);
    launcher_model_toggle_virtual_stylus(model_.get());
    EXPECT_EQ(model_->settings.virtual_stylus, 1);

    EXPECT_STREQ(launcher_model_audio_device_label(model_.get()), "(system default)");
    launcher_model_set_audio_device(model_.get(), "Speakers");
    EXPECT_STREQ(launcher_model_audio_device_label(model_.get()), "Speakers");
    launcher_model_toggle_integer_scale(model_.get());
    EXPECT_EQ(model_->settings.integer_scale, 0);
    model_->integer_scale_offered = 1;
    launcher_model_toggle_integer_scale(model_.get());
    EXPECT_EQ(model_->settings.integer_scale, 1);
    // The light-gun switches are stored in the key file, relative to the working folder: keep it in ours.
    const test::WorkingDirectoryScope in_folder(dir_);
    model_->lumigun_offered = 1;
    launcher_model_toggle_lumigun_crosshair(model_.get());
    EXPECT_EQ(model_->lumigun_crosshair, 1);
    EXPECT_NE(read_file(dir_ / "keybinds.ini").find("crosshair"), std::string::npos);
}

} // namespace
} // namespace tovaquarn
