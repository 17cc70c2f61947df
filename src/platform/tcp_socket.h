// Loopback TCP sockets for the debug server: an owning socket handle, a wake signal that ends blocking waits
// from another thread, and listen, accept, receive, send and connect on 127.0.0.1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tovaquarn::platform {

// Owns one socket descriptor (or none); closes it on destruction. Move-only.
class Socket {
  public:
    Socket() = default;
    explicit Socket(int descriptor) : descriptor_(descriptor) {}
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // True while a descriptor is held.
    bool valid() const { return descriptor_ >= 0; }
    // The descriptor, -1 when none.
    int descriptor() const { return descriptor_; }
    // Closes the descriptor now (no effect when none).
    void close();

  private:
    int descriptor_ = -1;
};

// A one-way latch that wakes every blocking wait of this file that was handed it. Once raised it stays
// raised. `raise` may be called from any thread and is async-signal-safe.
class WakeSignal {
  public:
    // Creates the signal; `valid()` is false when the system refused (waits then cannot be woken early).
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    bool valid() const { return read_end_ >= 0; }
    // Wakes all current and later waits.
    void raise();
    // Descriptor that becomes readable when raised (-1 when invalid).
    int wait_descriptor() const { return read_end_; }

  private:
    int read_end_ = -1;
    int write_end_ = -1;
};

// Why `listen_loopback` failed.
enum class ListenError { None, Socket, Bind, NotLoopback, Listen };

// Result of `listen_loopback`: the listening socket and the port it is bound to, or the failing stage.
struct ListenResult {
    Socket socket;
    uint16_t port = 0; // the bound port (the kernel's choice when 0 was asked for)
    ListenError error = ListenError::None;
};

// Creates an IPv4 TCP socket with SO_REUSEADDR, binds it to 127.0.0.1:`port` (0 = any free port), checks with
// getsockname that the bound address is 127.0.0.1 and listens with a backlog of `backlog` connections.
ListenResult listen_loopback(uint16_t port, int backlog);

// Outcome of a blocking operation that the wake signal can end.
enum class WaitOutcome { Done, Woken, Closed, Failed };

// Waits for a connection on `listener`; on Done `client` holds it. Woken when `wake` was raised first.
WaitOutcome accept_client(const Socket& listener, const WakeSignal& wake, Socket& client);

// Receives up to `capacity` bytes into `buffer`; on Done *received (> 0) says how many. Closed when the peer
// closed the connection, Woken when `wake` was raised first, Failed on an error.
WaitOutcome receive_some(const Socket& socket, const WakeSignal& wake, char* buffer, size_t capacity,
                         size_t* received);

// Sends all of `bytes` (without raising SIGPIPE). Done when everything went out; the wake signal ends only a
// wait for room in a full socket.
WaitOutcome send_all(const Socket& socket, const WakeSignal& wake, std::string_view bytes);

// Connects a blocking client socket to 127.0.0.1:`port`; an invalid socket on failure.
Socket connect_loopback(uint16_t port);

// Waits at most `timeout_ms` milliseconds for `socket` to become readable (data or end of stream).
bool wait_readable(const Socket& socket, int timeout_ms);

// Half-closes the sending direction of `socket` (the peer then reads end of stream after the data sent).
void shutdown_sending(const Socket& socket);

} // namespace tovaquarn::platform
