// The single-key INI editor: line round trips, section and key search, refusals and the atomic rewrite.
#include "launcher/stores/ini_kv_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

class IniFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ini_kv_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "config.ini").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    void put(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    std::string get() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path dir_;
    std::string path_;
};

TEST_F(IniFile, edits_follow_the_documented_cases) {
    struct Case {
        const char* name;
        const char* before; // null: no file
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    const Case cases[] = {
        {"prefix key is a different key", "[GamepadMap]\nControlsP2 = B\n", "GamepadMap", "Controls", "A",
         "[GamepadMap]\nControlsP2 = B\nControls = A\n"},
        {"commented default becomes active", "[KeyMap]\n# Fullscreen = Alt+Return\n\n[Other]\n", "KeyMap", "Fullscreen",
         "F11", "[KeyMap]\nFullscreen = F11\n\n[Other]\n"},
        {"active line wins over a comment", "[KeyMap]\n#Reset = R\nreset=Q\n", "keymap", "Reset", "F2",
         "[KeyMap]\n#Reset = R\nReset = F2\n"},
        {"missing section appended after a blank line", "x = 1\n", "KeyMap", "Pause", "P", "x = 1\n\n[KeyMap]\nPause = P\n"},
        {"missing section after a trailing blank line", "x = 1\n\n", "KeyMap", "Pause", "P", "x = 1\n\n[KeyMap]\nPause = P\n"},
        {"CR LF becomes LF", "[A]\r\nk = 1\r\nj = 2\r\n", "A", "j", "3", "[A]\nk = 1\nj = 3\n"},
        {"null value", "[A]\n", "A", "Name", nullptr, "[A]\nName = \n"},
        {"section any case", "[gamepadmap]\nx = 1\n", "GamepadMap", "y", "2", "[gamepadmap]\nx = 1\ny = 2\n"},
        {"blank before bracket is another section", "[GamepadMap ]\n", "GamepadMap", "y", "2",
         "[GamepadMap ]\n\n[GamepadMap]\ny = 2\n"},
        {"insert before the blank lines of a body", "[A]\nk = 1\n\n\n[B]\nm = 2\n", "A", "n", "5",
         "[A]\nk = 1\nn = 5\n\n\n[B]\nm = 2\n"},
        {"empty body gets the line after the header", "[A]\n\n[B]\n", "A", "n", "5", "[A]\nn = 5\n\n[B]\n"},
        {"no file", nullptr, "KeyMap", "Pause", "P", "[KeyMap]\nPause = P\n"},
        {"empty file", "", "KeyMap", "Pause", "P", "[KeyMap]\nPause = P\n"},
        {"last line without line feed", "[A]\nk = 1", "A", "k", "2", "[A]\nk = 2\n"},
        {"first of two same-named sections", "[A]\nk = 1\n[A]\nk = 9\n", "A", "k", "2", "[A]\nk = 2\n[A]\nk = 9\n"},
    };
    for (const Case& c : cases) {
        fs::remove(path_);
        if (c.before) put(c.before);
        EXPECT_TRUE(launcher_ini_kv_write(path_.c_str(), c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(get(), c.after) << c.name;
        EXPECT_FALSE(fs::exists(path_ + ".tmp")) << c.name;
    }
}

// A second write of the same key changes only that line: every other line comes back byte for byte.
TEST_F(IniFile, untouched_lines_round_trip) {
    const std::string text = "; top comment\n[KeyMap]\n  Fullscreen\t= F11   \n\n# note = 1\nodd line without equals\n"
                             "[Other]\nName = a # b\n";
    put(text);
    ASSERT_TRUE(launcher_ini_kv_write(path_.c_str(), "Other", "Name", "a # b"));
    EXPECT_EQ(get(), text);
}

TEST_F(IniFile, malformed_requests_are_refused_and_leave_the_file) {
    const std::string text = "[KeyMap]\nPause = P\n";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"KeyMap", "Pause", "P\n[Evil]"}, {"KeyMap", "Pa\nuse", "P"}, {"Key]Map", "Pause", "P"},
        {"", "Pause", "P"},               {"KeyMap", "", "P"},        {"KeyMap", "Pause", "P\rQ"},
    };
    for (const Case& c : cases) {
        put(text);
        EXPECT_FALSE(launcher_ini_kv_write(path_.c_str(), c.section, c.key, c.value)) << c.key;
        EXPECT_EQ(get(), text);
    }
}

// A long line is neither a header nor a key: its contents cannot open a false section or be replaced.
TEST_F(IniFile, long_lines_are_kept_but_never_matched) {
    const std::string long_header = "[KeyMap]" + std::string(kIniKvMaxLine, ' ');
    const std::string long_key = "Pause = " + std::string(kIniKvMaxLine, 'x');
    put("[Other]\n" + long_header + "\n" + long_key + "\n");
    ASSERT_TRUE(launcher_ini_kv_write(path_.c_str(), "KeyMap", "Pause", "P"));
    EXPECT_EQ(get(), "[Other]\n" + long_header + "\n" + long_key + "\n\n[KeyMap]\nPause = P\n");
}

TEST_F(IniFile, a_file_that_cannot_be_published_stays_as_it_was) {
    put("[A]\nk = 1\n");
    fs::create_directory(path_ + ".tmp"); // the temporary name is taken by a directory
    EXPECT_FALSE(launcher_ini_kv_write(path_.c_str(), "A", "k", "2"));
    EXPECT_EQ(get(), "[A]\nk = 1\n");
}

// Random line soup through the editor: no crash, the requested line ends up present, and every line of
// the input that is not replaced survives in order.
TEST(IniKvEdit, fuzzed_files_keep_their_other_lines) {
    std::mt19937 random(114);
    const std::vector<std::string> pieces = {"[A]", "[a]", "[B", "]", "k = 1", "#k = 2", "k=", "  k\t= 3", "kk = 4",
                                             "", " ", "\t", "=", "[", "# [A]", "x", std::string(kIniKvMaxLine + 1, '[')};
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> lines;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i)
            lines.push_back(pieces[random() % pieces.size()]);
        const std::vector<std::string> before = lines;
        ini_kv_edit(lines, "A", "k", "new");
        ASSERT_NE(std::find(lines.begin(), lines.end(), "k = new"), lines.end());
        if (lines.size() == before.size()) { // one line replaced in place
            int differing = 0;
            for (size_t i = 0; i < lines.size(); ++i)
                differing += lines[i] != before[i];
            ASSERT_EQ(differing, 1);
        } else if (lines.size() == before.size() + 1) { // one line inserted
            auto without = lines;
            without.erase(std::find(without.begin(), without.end(), "k = new"));
            ASSERT_EQ(without, before);
        } else { // a new section appended
            ASSERT_LE(lines.size(), before.size() + 3);
            ASSERT_TRUE(std::equal(before.begin(), before.end(), lines.begin()));
            ASSERT_EQ(lines[lines.size() - 2], "[A]");
        }
    }
}

TEST(IniKvEdit, split_lines_handles_line_end_forms) {
    EXPECT_EQ(ini_split_lines("a\r\nb\n\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(ini_split_lines("a\n"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(ini_split_lines("a\r"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(ini_split_lines("").empty());
}

} // namespace
} // namespace tovaquarn
