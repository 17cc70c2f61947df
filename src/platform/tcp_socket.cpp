// POSIX implementation of the loopback sockets and the wake signal (a non-blocking pipe).
#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace tovaquarn::platform {
namespace {

// Polls `descriptor` for `events` and the wake descriptor for input; retries on EINTR. Returns Done when the
// socket is ready, Woken when the wake signal fired, Failed on a poll error.
WaitOutcome wait_for(int descriptor, short events, const WakeSignal& wake, int timeout_ms = -1) {
    pollfd fds[2] = {{descriptor, events, 0}, {wake.wait_descriptor(), POLLIN, 0}};
    const nfds_t count = wake.valid() ? 2 : 1;
    for (;;) {
        const int ready = ::poll(fds, count, timeout_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return WaitOutcome::Failed;
        if (ready == 0) return WaitOutcome::Closed; // timeout (only with a finite timeout)
        if (count == 2 && (fds[1].revents & POLLIN) != 0) return WaitOutcome::Woken;
        return WaitOutcome::Done;
    }
}

} // namespace

Socket::~Socket() {
    close();
}

Socket::Socket(Socket&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

void Socket::close() {
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
}

WakeSignal::WakeSignal() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        read_end_ = ends[0];
        write_end_ = ends[1];
    }
}

WakeSignal::~WakeSignal() {
    if (read_end_ >= 0) ::close(read_end_);
    if (write_end_ >= 0) ::close(write_end_);
}

void WakeSignal::raise() {
    if (write_end_ < 0) return;
    const char byte = 1;
    // A full pipe already wakes every waiter, so a failed write changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(write_end_, &byte, 1);
}

ListenResult listen_loopback(uint16_t port, int backlog) {
    ListenResult result;
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid()) {
        result.error = ListenError::Socket;
        return result;
    }
    const int one = 1;
    ::setsockopt(socket.descriptor(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(socket.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        result.error = ListenError::Bind;
        return result;
    }
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (::getsockname(socket.descriptor(), reinterpret_cast<sockaddr*>(&bound), &length) != 0 ||
        bound.sin_family != AF_INET || bound.sin_addr.s_addr != htonl(INADDR_LOOPBACK)) {
        result.error = ListenError::NotLoopback;
        return result;
    }
    if (::listen(socket.descriptor(), backlog) != 0) {
        result.error = ListenError::Listen;
        return result;
    }
    result.port = ntohs(bound.sin_port);
    result.socket = std::move(socket);
    return result;
}

WaitOutcome accept_client(const Socket& listener, const WakeSignal& wake, Socket& client) {
    const WaitOutcome ready = wait_for(listener.descriptor(), POLLIN, wake);
    if (ready != WaitOutcome::Done) return ready;
    const int descriptor = ::accept4(listener.descriptor(), nullptr, nullptr, SOCK_CLOEXEC);
    if (descriptor < 0) return WaitOutcome::Failed;
    client = Socket(descriptor);
    return WaitOutcome::Done;
}

WaitOutcome receive_some(const Socket& socket, const WakeSignal& wake, char* buffer, size_t capacity,
                         size_t* received) {
    for (;;) {
        const WaitOutcome ready = wait_for(socket.descriptor(), POLLIN, wake);
        if (ready != WaitOutcome::Done) return ready;
        const ssize_t count = ::recv(socket.descriptor(), buffer, capacity, MSG_DONTWAIT);
        if (count > 0) {
            *received = static_cast<size_t>(count);
            return WaitOutcome::Done;
        }
        if (count == 0) return WaitOutcome::Closed;
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        return WaitOutcome::Failed;
    }
}

WaitOutcome send_all(const Socket& socket, const WakeSignal& wake, std::string_view bytes) {
    // Sends first and waits only when the socket is full, so a reply still goes out after the wake signal
    // was raised as long as the peer takes it.
    while (!bytes.empty()) {
        const ssize_t count =
            ::send(socket.descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0) {
            bytes.remove_prefix(static_cast<size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return WaitOutcome::Failed;
        const WaitOutcome ready = wait_for(socket.descriptor(), POLLOUT, wake);
        if (ready != WaitOutcome::Done) return ready;
    }
    return WaitOutcome::Done;
}

Socket connect_loopback(uint16_t port) {
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid()) return socket;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int result;
    do {
        result = ::connect(socket.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0) socket.close();
    return socket;
}

bool wait_readable(const Socket& socket, int timeout_ms) {
    const WakeSignal never;
    return wait_for(socket.descriptor(), POLLIN, never, timeout_ms) == WaitOutcome::Done;
}

void shutdown_sending(const Socket& socket) {
    if (socket.valid()) ::shutdown(socket.descriptor(), SHUT_WR);
}

} // namespace tovaquarn::platform
