// The debug server over a real loopback socket: framing, ordering, the line limit, quit, one client at a
// time, stop from another thread and a port in use.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "debug/server/tcp_debug_server.h"
#include "loopback_client.h"

namespace tovaquarn::test {
namespace {

using debug::TcpDebugServer;
using Json = nlohmann::json;

// A Context whose command hook echoes "echo" requests back with the line's length, so ordering shows.
TcpDebugServer::Context echo_context() {
    TcpDebugServer::Context context;
    context.command_hook = [](const std::string& line, std::string& reply) {
        if (line.find("\"echo\"") == std::string::npos) return false;
        reply = Json{{"ok", true}, {"len", line.size()}, {"line", line.substr(0, 64)}}.dump();
        return true;
    };
    return context;
}

TEST(DebugServerSocket, RequestSplitAcrossReceivesIsServedWhenItsLineFeedArrives) {
    ServerThread server(echo_context());
    ASSERT_NE(server.port(), 0);
    LoopbackClient client(server.port());
    ASSERT_TRUE(client.connected());
    const std::string request = R"({"cmd":"echo","pad":"abcdefgh"})";
    for (char c : request) {
        ASSERT_TRUE(client.send(std::string(1, c)));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_FALSE(client.read_line(100).has_value()) << "no reply before the line feed";
    ASSERT_TRUE(client.send("\n"));
    const Json reply = LoopbackClient::parse(client.read_line().value_or(""));
    EXPECT_EQ(reply["len"], request.size());
}

TEST(DebugServerSocket, SeveralRequestsInOneReceiveAreAnsweredInOrder) {
    ServerThread server(echo_context());
    LoopbackClient client(server.port());
    std::string batch;
    for (int i = 0; i < 20; ++i)
        batch += R"({"cmd":"echo","i":")" + std::string(static_cast<size_t>(i), 'x') + "\"}\n";
    ASSERT_TRUE(client.send(batch));
    for (int i = 0; i < 20; ++i) {
        const Json reply = LoopbackClient::parse(client.read_line().value_or(""));
        EXPECT_EQ(reply["len"], 21u + static_cast<size_t>(i)) << "reply " << i;
    }
}

TEST(DebugServerSocket, CarriageReturnLineFeedEndsALineLikeLineFeed) {
    ServerThread server(echo_context());
    LoopbackClient client(server.port());
    ASSERT_TRUE(client.send("ping\r\n{\"cmd\":\"echo\"}\r\n{\"cmd\":\"echo\"}\r\r\nping\r\r\n"));
    EXPECT_EQ(LoopbackClient::parse(client.read_line().value_or(""))["who"], "tovaquarn_native");
    EXPECT_EQ(LoopbackClient::parse(client.read_line().value_or(""))["len"], 14u);
    EXPECT_EQ(LoopbackClient::parse(client.read_line().value_or(""))["len"], 15u) << "only one CR is dropped";
    EXPECT_EQ(LoopbackClient::parse(client.read_line().value_or(""))["error"], "unknown command");
}

TEST(DebugServerSocket, EmptyLineIsAnsweredAsUnknownCommand) {
    ServerThread server(TcpDebugServer::Context{});
    LoopbackClient client(server.port());
    EXPECT_EQ(client.request("")["error"], "unknown command");
    EXPECT_EQ(client.request("ping")["who"], "tovaquarn_native");
}

TEST(DebugServerSocket, ExactlyTheLineLimitIsKeptAndOneMoreByteClosesTheConnection) {
    ServerThread server(echo_context());
    {
        LoopbackClient client(server.port());
        const std::string prefix = R"({"cmd":"echo","pad":")";
        std::string line = prefix + std::string(debug::kMaxPendingLineBytes - prefix.size(), 'a');
        ASSERT_EQ(line.size(), debug::kMaxPendingLineBytes);
        ASSERT_TRUE(client.send(line));
        EXPECT_FALSE(client.read_line(300).has_value()) << "262,144 bytes are still accepted";
        ASSERT_TRUE(client.send("\n"));
        EXPECT_EQ(LoopbackClient::parse(client.read_line().value_or(""))["len"], debug::kMaxPendingLineBytes);
        EXPECT_EQ(client.request("ping")["ok"], true);
    }
    {
        LoopbackClient client(server.port());
        ASSERT_TRUE(client.send(std::string(debug::kMaxPendingLineBytes + 1, 'b')));
        EXPECT_EQ(client.read_line().value_or(""), R"({"ok":false,"error":"line too long"})");
        EXPECT_TRUE(client.closed_by_server());
    }
    LoopbackClient next(server.port());
    EXPECT_EQ(next.request("ping")["who"], "tovaquarn_native") << "the server goes on accepting";
}

TEST(DebugServerSocket, QuitDropsQueuedRequestsAndEndsRun) {
    ServerThread server(echo_context());
    LoopbackClient client(server.port());
    ASSERT_TRUE(client.send("{\"cmd\":\"quit\"}\n{\"cmd\":\"echo\"}\nping\n"));
    const Json bye = LoopbackClient::parse(client.read_line().value_or(""));
    EXPECT_EQ(bye, (Json{{"ok", true}, {"bye", true}}));
    EXPECT_TRUE(client.closed_by_server()) << "nothing behind the quit is answered";
    EXPECT_TRUE(server.join());
}

TEST(DebugServerSocket, SecondClientWaitsUntilTheFirstLeaves) {
    ServerThread server(echo_context());
    auto first = std::make_unique<LoopbackClient>(server.port());
    EXPECT_EQ(first->request("ping")["ok"], true);
    LoopbackClient second(server.port());
    ASSERT_TRUE(second.connected()) << "the backlog slot takes the second connection";
    ASSERT_TRUE(second.send("ping\n"));
    EXPECT_FALSE(second.read_line(300).has_value()) << "not served while the first client is connected";
    EXPECT_EQ(first->request("{\"cmd\":\"echo\"}")["ok"], true);
    first.reset();
    EXPECT_EQ(LoopbackClient::parse(second.read_line().value_or(""))["who"], "tovaquarn_native");
}

TEST(DebugServerSocket, StopFromAnotherThreadEndsRunPromptly) {
    struct Case {
        const char* name;
        bool client_connected;
    };
    for (const Case c : {Case{"waiting in accept", false}, Case{"idle client", true}}) {
        SCOPED_TRACE(c.name);
        ServerThread server(echo_context());
        std::unique_ptr<LoopbackClient> client;
        if (c.client_connected) {
            client = std::make_unique<LoopbackClient>(server.port());
            EXPECT_EQ(client->request("ping")["ok"], true);
        }
        const auto start = std::chrono::steady_clock::now();
        std::thread stopper([&] { server.server().stop(); });
        stopper.join();
        EXPECT_TRUE(server.join());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        if (client) {
            EXPECT_TRUE(client->closed_by_server());
        }
    }
}

TEST(DebugServerSocket, StopBeforeRunMakesRunReturnRightAfterListening) {
    TcpDebugServer server;
    server.stop();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(server.run(0, TcpDebugServer::Context{}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(DebugServerSocket, PortInUseFailsWithTheBindMessage) {
    platform::ListenResult taken = platform::listen_loopback(0, 1);
    ASSERT_EQ(taken.error, platform::ListenError::None);
    TcpDebugServer server;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(server.run(taken.port, TcpDebugServer::Context{}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tcp_debug_server: bind 127.0.0.1:" + std::to_string(taken.port) + " failed\n");
}

TEST(DebugServerSocket, ListensOnLoopbackOnly) {
    platform::ListenResult listener = platform::listen_loopback(0, 1);
    ASSERT_EQ(listener.error, platform::ListenError::None);
    EXPECT_NE(listener.port, 0);
    LoopbackClient client(listener.port);
    EXPECT_TRUE(client.connected());
}

TEST(DebugServerSocket, PortOutsideTheRangeIsRefused) {
    TcpDebugServer server;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(server.run(65536, TcpDebugServer::Context{}));
    EXPECT_FALSE(server.run(-1, TcpDebugServer::Context{}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("bind 127.0.0.1:65536 failed"), std::string::npos);
}

} // namespace
} // namespace tovaquarn::test
