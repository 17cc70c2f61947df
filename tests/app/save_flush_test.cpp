// Save-file flushing: what is written, when nothing is, directories, and that a failed flush never harms
// the old save file.
#include "app/save_flush.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "unique_temp.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaveFlush : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = tovaquarn::test::unique_temp_path(
            std::string("tovaquarn_flush_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        previous_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    fs::path dir_, previous_;
};

TEST_F(SaveFlush, writes_the_dirty_memory_creates_directories_and_clears_dirty) {
    tova::TovaSave save;
    save.configure_sram(32768);
    save.sram_write(5, 0x12);
    ASSERT_TRUE(save.dirty);
    std::string error;
    ASSERT_TRUE(tovaquarn::flush_save_file(save, "saves/a/b.sav", true, &error)) << error;
    EXPECT_FALSE(save.dirty);
    const std::vector<uint8_t> written = read_bytes("saves/a/b.sav");
    EXPECT_EQ(written, save.sram_bytes());
    EXPECT_FALSE(fs::exists("saves/a/b.sav.tmp"));
    // A bare file name needs no directory.
    save.sram_write(6, 0x34);
    ASSERT_TRUE(tovaquarn::flush_save_file(save, "game.sav", true, &error)) << error;
    EXPECT_EQ(read_bytes("game.sav"), save.sram_bytes());
}

TEST_F(SaveFlush, nothing_is_written_when_clean_without_path_or_without_memory) {
    tova::TovaSave none;
    none.dirty = true;
    EXPECT_TRUE(tovaquarn::flush_save_file(none, "a.sav", true, nullptr));
    tova::TovaSave clean;
    clean.configure_sram(32768);
    EXPECT_TRUE(tovaquarn::flush_save_file(clean, "b.sav", true, nullptr));
    clean.sram_write(0, 1);
    EXPECT_TRUE(tovaquarn::flush_save_file(clean, "", true, nullptr));
    EXPECT_TRUE(clean.dirty);
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(SaveFlush, contents_follow_the_configured_kinds) {
    tova::TovaSave eeprom;
    eeprom.configure_eeprom(512);
    EXPECT_EQ(tovaquarn::save_file_contents(eeprom)->size(), 512u);
    eeprom.configure_flash(65536); // EEPROM and flash together: the flash bytes are the save file
    EXPECT_EQ(tovaquarn::save_file_contents(eeprom)->size(), 65536u);
    tova::TovaSave flash;
    flash.configure_flash(131072);
    EXPECT_EQ(tovaquarn::save_file_contents(flash)->size(), 131072u);
    EXPECT_FALSE(tovaquarn::save_file_contents(tova::TovaSave{}).has_value());
}

TEST_F(SaveFlush, a_failed_rename_keeps_the_old_save_and_the_dirty_flag) {
    // The save path is a non-empty directory: the rename cannot replace it. The old "save" must survive
    // (a remove-and-retry would delete it) and the new bytes stay complete in the temporary file.
    fs::create_directories("game.sav");
    std::ofstream("game.sav/keep") << "old";
    tova::TovaSave save;
    save.configure_sram(32768);
    save.sram_write(1, 0x77);
    std::string error;
    EXPECT_FALSE(tovaquarn::flush_save_file(save, "game.sav", true, &error));
    EXPECT_EQ(error.rfind("save rename failed: ", 0), 0u) << error;
    EXPECT_TRUE(save.dirty);
    EXPECT_TRUE(fs::exists("game.sav/keep"));
    EXPECT_EQ(read_bytes("game.sav.tmp"), save.sram_bytes());
}

TEST_F(SaveFlush, failures_before_the_rename_leave_the_old_save_untouched) {
    std::ofstream("blocker") << "x"; // a file where the save directory should be
    tova::TovaSave save;
    save.configure_sram(32768);
    save.sram_write(1, 0x77);
    std::string error;
    EXPECT_FALSE(tovaquarn::flush_save_file(save, "blocker/game.sav", true, &error));
    EXPECT_EQ(error.rfind("could not create save directory blocker", 0), 0u) << error;
    EXPECT_TRUE(save.dirty);

    // The temporary path is a directory: opening it fails and the existing save keeps its bytes.
    std::ofstream("old.sav") << "previous save";
    fs::create_directories("old.sav.tmp");
    EXPECT_FALSE(tovaquarn::flush_save_file(save, "old.sav", true, &error));
    EXPECT_EQ(error, "could not open save file for write old.sav.tmp");
    const std::vector<uint8_t> old = read_bytes("old.sav");
    EXPECT_EQ(std::string(old.begin(), old.end()), "previous save");
    EXPECT_TRUE(save.dirty);
}

} // namespace
