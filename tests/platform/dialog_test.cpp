// File dialogs: no display means "cancelled" at once; the dialog program gets an argument vector, no shell.
#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tovaquarn::platform {
namespace {

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (had_) {
            setenv(name_.c_str(), old_.c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

  private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

// A temporary directory holding a fake "zenity" script; it is put first on PATH.
class FakeDialogProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("tovaquarn_dialog_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void install(const std::string& name, const std::string& body) {
        const auto path = dir_ / name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir_ / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path dir_;
};

TEST(Dialog, without_a_display_it_is_cancelled_at_once) {
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", "");
    EXPECT_FALSE(display_available());
    const auto start = std::chrono::steady_clock::now();
    const DialogChoice choice = open_file_dialog("Select", {{"All Files (*.*)", "*.*"}});
    EXPECT_FALSE(choice.chosen);
    EXPECT_TRUE(choice.path.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    testing::internal::CaptureStderr();
    message_box("Tova BIOS", "no display", MessageIcon::Error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tova BIOS: no display\n");
}

TEST_F(FakeDialogProgram, arguments_arrive_intact_and_the_choice_is_returned) {
    install("zenity", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"${0%/*}/args.txt\"\n"
                      "printf '/tmp/my file $(x).bin\\n'\n");
    ScopedEnv display("DISPLAY", ":99");
    ScopedEnv path("PATH", dir_.c_str());
    const DialogChoice choice =
        open_file_dialog("Select your \"dump\"; $(rm -rf x)",
                         {{"Tova BIOS (*.bin;*.BIN)", "*.bin;*.BIN"}, {"All Files (*.*)", "*.*"}});
    EXPECT_TRUE(choice.chosen);
    EXPECT_EQ(choice.path, "/tmp/my file $(x).bin");
    EXPECT_EQ(read("args.txt"), "--file-selection\n"
                                "--title=Select your \"dump\"; $(rm -rf x)\n"
                                "--file-filter=Tova BIOS (*.bin;*.BIN) | *.bin *.BIN\n"
                                "--file-filter=All Files (*.*) | *\n");
}

TEST_F(FakeDialogProgram, cancel_and_missing_programs_report_cancelled) {
    ScopedEnv display("DISPLAY", ":99");
    {
        ScopedEnv path("PATH", dir_.c_str());
        EXPECT_FALSE(open_file_dialog("t", {}).chosen); // neither zenity nor kdialog exists
    }
    install("zenity", "exit 1\n");
    ScopedEnv path("PATH", dir_.c_str());
    EXPECT_FALSE(open_file_dialog("t", {}).chosen);
    install("zenity", "exit 0\n"); // OK with an empty name is a cancel too
    EXPECT_FALSE(open_file_dialog("t", {}).chosen);
}

TEST_F(FakeDialogProgram, kdialog_is_the_fall_back) {
    install("kdialog", "printf '%s|' \"$@\" > \"${0%/*}/args.txt\"; echo /x/y.tova\n");
    ScopedEnv display("WAYLAND_DISPLAY", "wayland-0");
    ScopedEnv x11("DISPLAY", nullptr);
    ScopedEnv path("PATH", dir_.c_str());
    const DialogChoice choice = open_file_dialog("Pick", {{"Tova ROM (*.tova;*.TOVA)", "*.tova;*.TOVA"}});
    EXPECT_TRUE(choice.chosen);
    EXPECT_EQ(choice.path, "/x/y.tova");
    EXPECT_EQ(read("args.txt"), "--title|Pick|--getopenfilename|.|*.tova *.TOVA|Tova ROM (*.tova;*.TOVA)|");
}

TEST(Dialog, run_captured_reports_exit_status) {
    std::string out;
    EXPECT_EQ(run_captured({"sh", "-c", "echo hi; exit 3"}, &out), 3);
    EXPECT_EQ(out, "hi\n");
    EXPECT_EQ(run_captured({"/nonexistent/program"}, &out), -1);
    EXPECT_EQ(run_captured({}, &out), -1);
}

} // namespace
} // namespace tovaquarn::platform
