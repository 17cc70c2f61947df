// The observe server while a stand-in frame loop keeps changing the machine: reads, savestates and the run
// status are served between frames on the frame loop's thread (ThreadSanitizer would see any overlap).
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

#include "debug/server/observe_server.h"
#include "hw/bus.h"
#include "hw/ppu.h"
#include "loopback_client.h"

namespace tovaquarn::test {
namespace {

namespace fs = std::filesystem;

TEST(ObserveServerTest, MachineWorkRunsOnTheFrameLoopBetweenFrames) {
    auto bus = std::make_unique<tova::TovaBus>();
    auto ppu = std::make_unique<tova::TovaPpu>();
    const fs::path root = fs::temp_directory_path() / ("tovaquarn_observe_" + std::to_string(::getpid()));
    fs::remove_all(root);

    std::atomic<bool> running{true};
    std::thread::id loop_thread;
    std::atomic<int> work_off_loop{0};
    debug::ObserveServer server;
    debug::TcpDebugServer::Context context;
    context.bus = bus.get();
    context.ppu = ppu.get();
    context.file_root = root.string();
    context.savestate_save = [&](const std::string&, std::string&) {
        if (std::this_thread::get_id() != loop_thread) ++work_off_loop;
        return true;
    };
    context.run_status = [&] {
        if (std::this_thread::get_id() != loop_thread) ++work_off_loop;
        return std::string(R"({"ok":true,"run":"windowed","parked":false})");
    };

    std::thread frame_loop([&] {
        loop_thread = std::this_thread::get_id();
        uint8_t value = 0;
        while (running) {
            bus->iwram[0] = ++value; // the guest changes the machine during a frame
            bus->vram[100] = value;
            ++ppu->frame_count;
            server.serve_between_frames();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    while (loop_thread == std::thread::id{})
        std::this_thread::yield();
    server.start(0, context);
    for (int wait = 0; wait < 500 && server.listening_port() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_NE(server.listening_port(), 0);

    LoopbackClient client(server.listening_port());
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(client.request(R"({"cmd":"state_hash"})")["ok"], true);
        EXPECT_EQ(client.request(R"({"cmd":"read_iwram","addr":0,"len":4})")["ok"], true);
        EXPECT_EQ(client.request(R"({"cmd":"frame"})")["ok"], true);
    }
    EXPECT_EQ(client.request(R"({"cmd":"savestate_save","path":"a.state"})")["saved"], "a.state");
    EXPECT_EQ(client.request(R"({"cmd":"run_status"})")["run"], "windowed");
    EXPECT_EQ(client.request(R"({"cmd":"pause"})")["run"], "windowed");
    EXPECT_EQ(client.request(R"({"cmd":"step"})")["error"], "step callback not wired");
    EXPECT_EQ(work_off_loop, 0);

    // Shut-down while the frame loop no longer serves: a waiting request is answered "shutting down".
    running = false;
    frame_loop.join();
    ASSERT_TRUE(client.send("{\"cmd\":\"state_hash\"}\n"));
    for (int wait = 0; wait < 2500 && !server.request_pending(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(server.request_pending());
    server.stop();
    const std::optional<std::string> last = client.read_line();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(LoopbackClient::parse(*last)["error"], "shutting down");
    fs::remove_all(root);
}

} // namespace
} // namespace tovaquarn::test
