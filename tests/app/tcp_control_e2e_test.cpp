// The program in its headless control mode, driven over the loopback protocol: pause, step to a vertical
// blank, save a state, run, load it back, compare the machine's state hash, quit; every reply is JSON.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <thread>

#include "app/run_options.h"
#include "app/session.h"
#include "debug/server/loopback_client.h"
#include "hw/digest.h"
#include "platform/process.h"
#include "synthetic_cartridge.h"
#include "unique_temp.h"

namespace tovaquarn::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The five memory hashes of a "state_hash" reply (the combined one also covers the cycle counter, which a
// load starts again from zero).
Json memory_hashes(const Json& reply) {
    Json parts;
    for (const char* key : {"iwram", "ewram", "vram", "pal", "oam"})
        parts[key] = reply.at(key);
    return parts;
}

class TcpControlEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = unique_temp_path("tovaquarn_tcp_e2e");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        TestPicture picture;
        picture.count_frames = true;
        cartridge_ = make_test_cartridge(picture);
        write_bytes(dir_ / "cart.tova", cartridge_);
        std::vector<uint8_t> firmware(16384);
        for (size_t i = 0; i < firmware.size(); ++i)
            firmware[i] = static_cast<uint8_t>(i * 7);
        write_bytes(dir_ / "fw.bin", firmware);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts the program with "--tcp" on a port below the kernel's ephemeral range, connects, runs `drive`
    // with the connection and returns the finished program's result. A port that turns out to be taken is
    // tried again with another.
    platform::ProcessResult run_driven(const std::function<void(LoopbackClient&)>& drive,
                                       const std::vector<std::string>& mode = {"--tcp"},
                                       std::vector<std::pair<std::string, std::string>> environment = {}) {
        std::mt19937 random(
            static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        platform::ProcessResult result;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const uint16_t port = static_cast<uint16_t>(20000 + random() % 12000);
            platform::ProcessRequest request;
            request.program = TOVAQUARN_EXECUTABLE;
            request.argv = {(dir_ / "tovaquarn").string(),
                            "--rom",
                            "cart.tova",
                            "--rom-sha1",
                            tova::sha1(cartridge_.data(), cartridge_.size()).hex(),
                            "--bios",
                            "fw.bin",
                            "--bios-skip-intro",
                            "--save",
                            "save.sav"};
            request.argv.insert(request.argv.end(), mode.begin(), mode.end());
            request.argv.push_back(std::to_string(port));
            request.environment = environment;
            request.working_directory = dir_.string();
            request.unset = {"TOVAQUARN_FORCE_INTERP", "TOVAQUARN_BIOS_HLE", "TOVAQUARN_NO_LAUNCHER"};
            std::thread program([&] { result = platform::run_process(request); });
            std::optional<LoopbackClient> client;
            for (int wait = 0; wait < 200; ++wait) {
                client.emplace(port);
                if (client->connected()) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            if (client->connected() && client->request("ping").value("who", "") == "tovaquarn_native") {
                drive(*client);
                client->send("{\"cmd\":\"quit\"}\n"); // ends the program also when `drive` stopped early
                client.reset();
                program.join();
                return result;
            }
            program.join();
            if (result.err.find("tcp_debug_server: bind 127.0.0.1:") == std::string::npos) break;
        }
        ADD_FAILURE() << "the program did not serve the protocol\n" << result.out << result.err;
        return result;
    }

    fs::path dir_;
    std::vector<uint8_t> cartridge_;
};

TEST_F(TcpControlEndToEnd, pause_step_save_run_load_compare_and_quit) {
    const platform::ProcessResult result = run_driven([](LoopbackClient& client) {
        const Json paused = client.request(R"({"cmd":"pause"})");
        EXPECT_EQ(paused["run"], "paused") << paused.dump();
        EXPECT_EQ(paused["parked"], true);
        const Json first = client.request(R"({"cmd":"step_to_vblank"})");
        const Json stepped = client.request(R"({"cmd":"step_to_vblank"})");
        EXPECT_EQ(stepped["ok"], true) << stepped.dump();
        const uint64_t saved_frame = stepped.value("frame", uint64_t{0});
        EXPECT_EQ(saved_frame, first.value("frame", uint64_t{0}) + 1) << "one frame per step";
        const Json before = client.request(R"({"cmd":"state_hash"})");
        ASSERT_EQ(before["ok"], true) << before.dump();
        const Json saved = client.request(R"({"cmd":"savestate_save","path":"e2e.state"})");
        EXPECT_EQ(saved, (Json{{"ok", true}, {"saved", "e2e.state"}}));

        EXPECT_EQ(client.request(R"({"cmd":"continue"})")["run"], "running");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const Json busy = client.request(R"({"cmd":"state_hash"})");
        EXPECT_EQ(busy["ok"], false) << "a running core is not read: " << busy.dump();
        const Json running = client.request(R"({"cmd":"run_status"})");
        EXPECT_EQ(running["ok"], true);

        const Json loaded = client.request(R"({"cmd":"savestate_load","path":"e2e.state"})");
        EXPECT_EQ(loaded["ok"], true) << loaded.dump();
        EXPECT_EQ(loaded.value("frame", uint64_t{0}), saved_frame);
        const Json after = client.request(R"({"cmd":"state_hash"})");
        EXPECT_EQ(memory_hashes(after), memory_hashes(before));
        EXPECT_EQ(client.request(R"({"cmd":"run_status"})")["run"], "paused");

        const Json refused = client.request(R"({"cmd":"savestate_load","path":"../cart.tova"})");
        EXPECT_EQ(refused["ok"], false);
        EXPECT_EQ(client.request(R"({"cmd":"quit"})"), (Json{{"ok", true}, {"bye", true}}));
    });
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.err.find("ThreadSanitizer"), std::string::npos) << result.err;
    EXPECT_TRUE(fs::is_regular_file(dir_ / "debug_files" / "e2e.state"));
}

// The windowed observe mode on SDL's dummy drivers: the game keeps running while reads and savestates are
// served between frames; the server cannot step; "quit" ends only the server, the run ends at its frame
// limit.
TEST_F(TcpControlEndToEnd, observe_mode_serves_reads_and_savestates_between_frames) {
    const platform::ProcessResult result = run_driven(
        [](LoopbackClient& client) {
            const Json status = client.request(R"({"cmd":"run_status"})");
            EXPECT_EQ(status["run"], "windowed") << status.dump();
            EXPECT_EQ(client.request(R"({"cmd":"state_hash"})")["ok"], true);
            EXPECT_EQ(client.request(R"({"cmd":"read_io","addr":"0x04000004","len":4})")["ok"], true);
            EXPECT_EQ(client.request(R"({"cmd":"savestate_save","path":"obs.state"})")["saved"], "obs.state");
            const Json loaded = client.request(R"({"cmd":"savestate_load","path":"obs.state"})");
            EXPECT_EQ(loaded["ok"], true) << loaded.dump();
            EXPECT_EQ(client.request(R"({"cmd":"step"})")["error"], "step callback not wired");
            EXPECT_EQ(client.request(R"({"cmd":"continue"})")["run"], "running");
            EXPECT_EQ(client.request(R"({"cmd":"quit"})")["bye"], true);
        },
        {"--window", "--frames", "90", "--tcp-observe"},
        {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("observer_savestate_saved path=\""), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("ok=1\nobserver_savestate_loaded"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("frames_presented=90\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.err.find("ThreadSanitizer"), std::string::npos) << result.err;
}

// The run options' game command answers the lines it takes (after the touch commands) in the control mode;
// every other line still reaches the built-in commands.
TEST_F(TcpControlEndToEnd, game_command_hook_answers_its_own_lines) {
    RunOptions options = make_run_options();
    options.game_command = [](const std::string& line, const AppendFunction& append, std::string& sink) {
        if (line.find("\"game_echo\"") == std::string::npos) return 0;
        const std::string text = R"({"ok":true,"game":"echo"})";
        append(text.data(), text.size(), sink);
        return 1;
    };
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    std::mt19937 random(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    int code = -1;
    bool served = false;
    for (int attempt = 0; attempt < 5 && !served; ++attempt) {
        const std::string port = std::to_string(20000 + random() % 12000);
        const std::string sha = tova::sha1(cartridge_.data(), cartridge_.size()).hex();
        const std::vector<std::string> args = {
            (dir_ / "tovaquarn").string(), "--rom", "cart.tova", "--rom-sha1", sha, "--bios", "fw.bin",
            "--bios-skip-intro",           "--tcp", port};
        std::vector<const char*> argv;
        for (const std::string& arg : args)
            argv.push_back(arg.c_str());
        std::thread program([&] { code = run_game(static_cast<int>(argv.size()), argv.data(), options); });
        std::optional<LoopbackClient> client;
        for (int wait = 0; wait < 200; ++wait) {
            client.emplace(static_cast<uint16_t>(std::stoi(port)));
            if (client->connected()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (client->connected() && client->request("ping").value("who", "") == "tovaquarn_native") {
            EXPECT_EQ(client->request(R"({"cmd":"game_echo"})"), (Json{{"ok", true}, {"game", "echo"}}));
            EXPECT_EQ(client->request(R"({"cmd":"registers"})")["ok"], true);
            client->send("{\"cmd\":\"quit\"}\n");
            served = true;
        }
        client.reset();
        program.join();
    }
    fs::current_path(previous);
    EXPECT_TRUE(served);
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace tovaquarn::test
