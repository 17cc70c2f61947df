// The windowed observe mode's server: the debug protocol on its own thread, with every command that touches
// the machine (and the savestate requests) handed to the window's frame loop, which serves them between
// frames.
#pragma once

#include <cstdint>
#include <thread>

#include "debug/server/observe_slot.h"
#include "debug/server/tcp_debug_server.h"

namespace tovaquarn::debug {

class ObserveServer {
  public:
    ObserveServer() = default;
    // Stops the server and joins its thread.
    ~ObserveServer();
    ObserveServer(const ObserveServer&) = delete;
    ObserveServer& operator=(const ObserveServer&) = delete;

    // Starts serving on 127.0.0.1:`port` on a new thread. `context` holds the machine and the operations as
    // the frame loop's thread would call them; machine access, the savestate callbacks, the run status and
    // the misses report are rerouted through the request slot so that they run inside `serve_between_frames`.
    void start(int32_t port, TcpDebugServer::Context context);
    // Frame loop, between two frames: runs the pending request, if any.
    void serve_between_frames() { slot_.serve(); }
    // Answers waiting requests with "shutting down", stops the server and joins its thread. Idempotent.
    void stop();
    // True while a request waits for the frame loop.
    bool request_pending() { return slot_.pending(); }
    // The port being served, 0 while not listening.
    uint16_t listening_port() const { return server_.listening_port(); }

  private:
    ObserveSlot slot_;
    TcpDebugServer server_;
    TcpDebugServer::Context context_;
    std::thread thread_;
};

} // namespace tovaquarn::debug
