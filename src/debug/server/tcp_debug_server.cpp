// The loopback listener and the line framing of the debug protocol.
#include "debug/server/tcp_debug_server.h"

#include <cstdio>

#include "debug/server/dispatcher.h"

namespace tovaquarn::debug {
namespace {

constexpr std::string_view kLineTooLong = "{\"ok\":false,\"error\":\"line too long\"}\n";

} // namespace

bool TcpDebugServer::run(int32_t port, const Context& context) {
    if (port < 0 || port > 65535) {
        std::fprintf(stderr, "tcp_debug_server: bind 127.0.0.1:%d failed\n", port);
        return false;
    }
    platform::ListenResult listener = platform::listen_loopback(static_cast<uint16_t>(port), 1);
    switch (listener.error) {
    case platform::ListenError::None:
        break;
    case platform::ListenError::Socket:
        std::fprintf(stderr, "tcp_debug_server: socket() failed\n");
        return false;
    case platform::ListenError::Bind:
    case platform::ListenError::NotLoopback:
        std::fprintf(stderr, "tcp_debug_server: bind 127.0.0.1:%d failed\n", port);
        return false;
    case platform::ListenError::Listen:
        std::fprintf(stderr, "tcp_debug_server: listen failed\n");
        return false;
    }
    std::printf("native: tcp_debug_server listening on 127.0.0.1:%d\n", static_cast<int>(listener.port));
    std::fflush(stdout);
    listening_port_.store(listener.port, std::memory_order_release);

    bool quit = false;
    while (!quit && !stop_flag_.load(std::memory_order_acquire)) {
        platform::Socket client;
        const platform::WaitOutcome accepted = platform::accept_client(listener.socket, wake_, client);
        if (accepted == platform::WaitOutcome::Woken) break;
        if (accepted != platform::WaitOutcome::Done) continue; // a failed accept is retried
        quit = serve_client(client, context);
    }
    listening_port_.store(0, std::memory_order_release);
    return true;
}

bool TcpDebugServer::serve_client(platform::Socket& client, const Context& context) {
    pending_.clear();
    char chunk[kReceiveChunkBytes];
    for (;;) {
        size_t received = 0;
        if (platform::receive_some(client, wake_, chunk, sizeof chunk, &received) !=
            platform::WaitOutcome::Done)
            return false;
        pending_.append(chunk, received);
        size_t consumed = 0;
        for (size_t end = pending_.find('\n'); end != std::string::npos;
             end = pending_.find('\n', consumed)) {
            std::string_view line(pending_.data() + consumed, end - consumed);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            bool quit = false;
            dispatch(context, line, reply_, quit);
            reply_.push_back('\n');
            if (platform::send_all(client, wake_, reply_) != platform::WaitOutcome::Done) return false;
            if (quit) return true; // whatever is buffered behind the quit is dropped with the connection
            consumed = end + 1;
        }
        pending_.erase(0, consumed);
        if (pending_.size() > kMaxPendingLineBytes) {
            platform::send_all(client, wake_, kLineTooLong);
            return false;
        }
    }
}

void TcpDebugServer::stop() {
    stop_flag_.store(true, std::memory_order_release);
    wake_.raise();
}

} // namespace tovaquarn::debug
