// Entry of every test program: the run works in a fresh private folder that is removed at the end, so a
// file a test (or the code under test) reads or writes by a relative path never comes from the build
// folder, the caller's folder or another run's leftovers.
#include "app/unique_temp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // The child that runs a death test starts in its parent's private folder and may end without
    // returning here, so it makes no folder of its own.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return RUN_ALL_TESTS();
    namespace fs = std::filesystem;
    const fs::path folder = tovaquarn::test::unique_temp_path("tovaquarn_test_cwd");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec) fs::current_path(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot work in a private folder %s: %s\n", folder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(folder, ec);
    return result;
}
