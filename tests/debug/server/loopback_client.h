// A test client of the debug server over a real loopback socket, and a fixture that runs a server thread.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "debug/server/tcp_debug_server.h"
#include "platform/tcp_socket.h"

namespace tovaquarn::test {

// One client connection; reads reply lines with a time limit.
class LoopbackClient {
  public:
    explicit LoopbackClient(uint16_t port) : socket_(platform::connect_loopback(port)) {}

    bool connected() const { return socket_.valid(); }
    // Sends all of `bytes`.
    bool send(std::string_view bytes) {
        const platform::WakeSignal never;
        return platform::send_all(socket_, never, bytes) == platform::WaitOutcome::Done;
    }
    // The next reply line without its line feed; nothing when none arrives within `timeout_ms` or the
    // connection ends first.
    std::optional<std::string> read_line(int timeout_ms = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !platform::wait_readable(socket_, static_cast<int>(left.count())))
                return std::nullopt;
            if (!receive_chunk()) return std::nullopt;
        }
    }
    // True when the server closed the connection (end of stream within `timeout_ms`, no more lines).
    bool closed_by_server(int timeout_ms = 5000) {
        while (platform::wait_readable(socket_, timeout_ms)) {
            if (!receive_chunk()) return buffer_.empty();
        }
        return false;
    }
    // Sends one request line and returns its reply parsed (fails the test when it is not JSON).
    nlohmann::json request(const std::string& line) {
        EXPECT_TRUE(send(line + "\n"));
        const std::optional<std::string> reply = read_line();
        EXPECT_TRUE(reply.has_value()) << "no reply to " << line;
        return parse(reply.value_or("null"));
    }
    static nlohmann::json parse(const std::string& text) {
        nlohmann::json value;
        EXPECT_NO_THROW(value = nlohmann::json::parse(text)) << text.substr(0, 200);
        return value;
    }

  private:
    bool receive_chunk() {
        char chunk[65536];
        size_t received = 0;
        const platform::WakeSignal never;
        if (platform::receive_some(socket_, never, chunk, sizeof chunk, &received) !=
            platform::WaitOutcome::Done)
            return false;
        buffer_.append(chunk, received);
        return true;
    }

    platform::Socket socket_;
    std::string buffer_;
};

// Runs a TcpDebugServer on a free loopback port in its own thread for the length of a test.
class ServerThread {
  public:
    explicit ServerThread(const debug::TcpDebugServer::Context& context) : context_(context) {
        thread_ = std::thread([this] { result_ = server_.run(0, context_); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (server_.listening_port() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        port_ = server_.listening_port();
    }
    ~ServerThread() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    uint16_t port() const { return port_; }
    debug::TcpDebugServer& server() { return server_; }
    // Joins the thread (after the server ended by itself or by stop) and returns run's result.
    bool join() {
        thread_.join();
        return result_;
    }

  private:
    debug::TcpDebugServer::Context context_;
    debug::TcpDebugServer server_;
    std::thread thread_;
    bool result_ = false;
    uint16_t port_ = 0;
};

} // namespace tovaquarn::test
