// Files named by debug commands stay inside the file folder: absolute names, "..", links leading out and
// non-regular files are refused before any callback runs; saved names come back escaped.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "debug/server/dispatcher.h"
#include "platform/confined_path.h"

namespace tovaquarn::test {
namespace {

namespace fs = std::filesystem;
using debug::TcpDebugServer;
using Json = nlohmann::json;

class FileCommandsTest : public testing::Test {
  protected:
    void SetUp() override {
        base = fs::temp_directory_path() / ("tovaquarn_tcp_files_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        root = base / "files";
        outside = base / "outside";
        fs::create_directories(root);
        fs::create_directories(outside);
        std::ofstream(outside / "secret.state") << "x";
        context.file_root = root.string();
        context.savestate_save = [this](const std::string& path, std::string&) {
            saved_paths.push_back(path);
            std::ofstream(path) << "state";
            return true;
        };
        context.savestate_load = [this](const std::string& path, std::string&) {
            loaded_paths.push_back(path);
            return true;
        };
    }
    void TearDown() override { fs::remove_all(base); }

    Json ask(const std::string& line) {
        std::string reply;
        bool quit = false;
        debug::dispatch(context, line, reply, quit);
        return Json::parse(reply);
    }

    fs::path base, root, outside;
    TcpDebugServer::Context context;
    std::vector<std::string> saved_paths, loaded_paths;
};

TEST_F(FileCommandsTest, RefusedNamesNeverReachTheCallbacks) {
    fs::create_symlink(outside, root / "out_dir");
    fs::create_symlink(outside / "secret.state", root / "out_file");
    fs::create_directories(root / "folder");
    const struct {
        const char* line;
        const char* error_start;
    } cases[] = {
        {R"({"cmd":"savestate_save","path":""})", "missing path"},
        {R"({"cmd":"savestate_save"})", "missing path"},
        {R"({"cmd":"savestate_save","path":"/tmp/x.state"})", "path refused: absolute"},
        {R"({"cmd":"savestate_save","path":"../outside/x.state"})", "path refused: \"..\""},
        {R"({"cmd":"savestate_save","path":"a/../../x"})", "path refused: \"..\""},
        {R"({"cmd":"savestate_save","path":"out_dir/x.state"})", "path refused: path leads out"},
        {R"({"cmd":"savestate_load","path":"out_file"})", "path refused: path leads out"},
        {R"({"cmd":"savestate_load","path":"folder"})", "path refused: not a regular file"},
        {R"({"cmd":"savestate_save","path":"folder"})", "path refused: not a regular file"},
        {R"({"cmd":"savestate_load","path":"missing.state"})", "path refused: no such file"},
        {R"({"cmd":"savestate_save","path":"nofolder/x.state"})", "path refused: folder does not exist"},
    };
    for (const auto& c : cases) {
        const Json reply = ask(c.line);
        EXPECT_EQ(reply["ok"], false) << c.line;
        EXPECT_EQ(reply.value("error", "").rfind(c.error_start, 0), 0u) << c.line << " -> " << reply.dump();
    }
    EXPECT_TRUE(saved_paths.empty());
    EXPECT_TRUE(loaded_paths.empty());
}

TEST_F(FileCommandsTest, SaveThenLoadInsideTheFolderAndEchoTheNameEscaped) {
    const Json saved = ask(R"({"cmd":"savestate_save","path":"we\"ird\\name.state"})");
    EXPECT_EQ(saved, (Json{{"ok", true}, {"saved", "we\"ird\\name.state"}}));
    ASSERT_EQ(saved_paths.size(), 1u);
    EXPECT_EQ(fs::path(saved_paths[0]).parent_path(), fs::canonical(root));
    EXPECT_EQ(ask(R"({"cmd":"savestate_load","path":"we\"ird\\name.state"})"),
              (Json{{"ok", true}, {"pc", 0}, {"frame", 0}}));
}

TEST_F(FileCommandsTest, CallbackFailuresAndAPlantedTemporaryLink) {
    context.savestate_save = [](const std::string&, std::string& error) {
        error = "snapshot: cannot open \"a\\b\" for writing";
        return false;
    };
    EXPECT_EQ(ask(R"({"cmd":"savestate_save","path":"s"})")["error"],
              "snapshot: cannot open \"a\\b\" for writing");
    context.savestate_save = [](const std::string&, std::string&) { return false; };
    EXPECT_EQ(ask(R"({"cmd":"savestate_save","path":"s"})")["error"], "savestate_save failed");
    fs::create_symlink(outside / "secret.state", root / "fp.bin.tmp");
    context.fp_save = [](const std::string& path) {
        std::ofstream(path) << "TFP1";
        return 3u;
    };
    EXPECT_EQ(ask(R"({"cmd":"fp_save","path":"fp.bin"})"), (Json{{"ok", true}, {"count", 3}}));
    EXPECT_TRUE(fs::is_regular_file(root / "fp.bin"));
    EXPECT_FALSE(fs::exists(root / "fp.bin.tmp"));
    std::ifstream secret(outside / "secret.state");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(secret), {}), "x")
        << "the planted link was not followed";
}

TEST_F(FileCommandsTest, NoFileFolderRefusesFileCommands) {
    context.file_root.clear();
    EXPECT_EQ(ask(R"({"cmd":"savestate_save","path":"s"})")["error"],
              "file commands unavailable: no file folder");
}

} // namespace
} // namespace tovaquarn::test
