// Private cache files: directory chains made private, links and loose directories refused, files
// replaced through exclusive temporaries, the PATH search without the current directory.
#include "platform/private_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/host_paths.h"

namespace tovaquarn::platform {
namespace {

namespace fs = std::filesystem;

class PrivateFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tovaquarn-private-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

fs::perms perms_of(const fs::path& path) {
    return fs::symlink_status(path).permissions() & fs::perms::all;
}

TEST_F(PrivateFilesTest, the_chain_is_created_private_and_loose_levels_are_tightened) {
    const fs::path root = dir_ / "cache root";
    std::string error;
    const std::string last = private_directory_chain(root.string(), {"sha", "gcc"}, true, &error);
    ASSERT_EQ(last, (root / "sha" / "gcc").string()) << error;
    for (const fs::path& p : {root, root / "sha", root / "sha" / "gcc"})
        EXPECT_EQ(perms_of(p), fs::perms::owner_all) << p;
    fs::permissions(root / "sha", fs::perms::all);
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_all);
    // Checking only: a loose level is an error and nothing changes.
    EXPECT_EQ(private_directory_chain(root.string(), {"sha", "gcc"}, false, &error), "");
    EXPECT_EQ(perms_of(root / "sha"), fs::perms::all);
    EXPECT_NE(private_directory_chain(root.string(), {"sha", "gcc"}, true, &error), "") << error;
    EXPECT_EQ(perms_of(root / "sha"), fs::perms::owner_all);
    EXPECT_EQ(perms_of(root) & fs::perms::group_write, fs::perms::none);
}

TEST_F(PrivateFilesTest, links_bad_names_and_files_in_the_chain_are_refused) {
    const fs::path root = dir_ / "root";
    fs::create_directories(dir_ / "elsewhere");
    fs::create_directories(root);
    fs::permissions(root, fs::perms::owner_all);
    fs::create_directory_symlink(dir_ / "elsewhere", root / "linked");
    std::ofstream(root / "file") << "x";
    std::string error;
    EXPECT_EQ(private_directory_chain(root.string(), {"linked", "gcc"}, true, &error), "");
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "gcc")) << "nothing is created through the link";
    EXPECT_EQ(private_directory_chain(root.string(), {"file"}, true, &error), "");
    for (const char* bad : {"..", ".", "a/b", ""})
        EXPECT_EQ(private_directory_chain(root.string(), {bad}, true, &error), "") << bad;
}

TEST_F(PrivateFilesTest, replacing_writes_a_private_file_and_leaves_no_temporary) {
    const fs::path target = dir_ / "manifest";
    std::ofstream(target) << "old";
    std::string error;
    ASSERT_TRUE(write_file_replacing(target.string(), "new text", &error)) << error;
    std::string text;
    ASSERT_TRUE(read_small_file(target.string(), 100, text));
    EXPECT_EQ(text, "new text");
    EXPECT_EQ(perms_of(target), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(regular_files_in(dir_.string()), std::vector<std::string>{"manifest"});
    EXPECT_FALSE(read_small_file(target.string(), 3, text)) << "longer than the limit";
    fs::create_symlink(target, dir_ / "link");
    EXPECT_FALSE(read_small_file((dir_ / "link").string(), 100, text)) << "links are not followed";
    EXPECT_EQ(regular_files_in(dir_.string()), std::vector<std::string>{"manifest"})
        << "links are not listed";
    const std::string temp = create_exclusive_temp((dir_ / "lib.so.tmp-").string(), &error);
    ASSERT_FALSE(temp.empty()) << error;
    EXPECT_EQ(perms_of(temp), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(create_exclusive_temp((dir_ / "lib.so.tmp-").string(), &error), temp);
}

TEST_F(PrivateFilesTest, path_search_skips_relative_and_empty_entries) {
    const fs::path bin = dir_ / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "tool") << "#!/bin/sh\n";
    fs::permissions(bin / "tool", fs::perms::owner_all);
    const std::string old = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    const fs::path cwd = fs::current_path();
    fs::current_path(dir_);
    setenv("PATH", ("::bin:relative:" + bin.string()).c_str(), 1);
    EXPECT_EQ(find_in_path("tool"), (bin / "tool").string());
    setenv("PATH", "::bin", 1);
    EXPECT_EQ(find_in_path("tool"), "") << "the current directory is never searched";
    EXPECT_EQ(find_in_path("bin/tool"), "") << "names with a slash are not searched";
    setenv("PATH", old.c_str(), 1);
    fs::current_path(cwd);
    EXPECT_FALSE(executable_dir().empty());
    EXPECT_EQ(executable_dir()[0], '/');
}

} // namespace
} // namespace tovaquarn::platform
