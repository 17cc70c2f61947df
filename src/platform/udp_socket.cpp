// POSIX implementation of the UDP bind probe and the loopback datagram socket.
#include "platform/udp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <string>

namespace tovaquarn::platform {
namespace {

// Parses a dotted IPv4 address into network order; false for anything else.
bool parse_ipv4(std::string_view text, in_addr* out) {
    if (text.empty() || text.size() > 15) return false;
    const std::string copy(text);
    return ::inet_pton(AF_INET, copy.c_str(), out) == 1;
}

// The socket address of `text`:`port` when `text` is an address in 127.0.0.0/8.
bool loopback_address(std::string_view text, uint16_t port, sockaddr_in* out) {
    *out = sockaddr_in{};
    out->sin_family = AF_INET;
    out->sin_port = htons(port);
    return parse_ipv4(text, &out->sin_addr) && (ntohl(out->sin_addr.s_addr) >> 24) == 127;
}

} // namespace

bool ipv4_address_valid(std::string_view text) {
    in_addr ignored{};
    return parse_ipv4(text, &ignored);
}

UdpProbeResult udp_bind_probe(std::string_view ipv4_address, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!parse_ipv4(ipv4_address, &address.sin_addr)) return UdpProbeResult::BadAddress;
    Socket socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP));
    if (!socket.valid()) return UdpProbeResult::NoSocket;
    const bool bound =
        ::bind(socket.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    socket.close();
    return bound ? UdpProbeResult::Bindable : UdpProbeResult::InUse;
}

UdpBound udp_bind_loopback(std::string_view loopback_text, uint16_t port) {
    UdpBound result;
    sockaddr_in address{};
    if (!loopback_address(loopback_text, port, &address)) return result;
    Socket socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP));
    if (!socket.valid()) return result;
    if (::bind(socket.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return result;
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (::getsockname(socket.descriptor(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) return result;
    result.port = ntohs(bound.sin_port);
    result.socket = std::move(socket);
    return result;
}

bool udp_send_loopback(const Socket& socket, std::string_view loopback_text, uint16_t port,
                       std::string_view bytes) {
    sockaddr_in address{};
    if (!socket.valid() || port == 0 || !loopback_address(loopback_text, port, &address)) return false;
    ssize_t sent;
    do {
        sent = ::sendto(socket.descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL,
                        reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (sent < 0 && errno == EINTR);
    return sent >= 0 && static_cast<size_t>(sent) == bytes.size();
}

long udp_receive(const Socket& socket, char* buffer, size_t capacity, int timeout_ms, uint16_t* from_port,
                 bool* from_loopback) {
    if (!socket.valid()) return -1;
    pollfd fd{socket.descriptor(), POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&fd, 1, timeout_ms < 0 ? 0 : timeout_ms);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return -1;
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    const ssize_t count = ::recvfrom(socket.descriptor(), buffer, capacity, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&sender), &length);
    if (count < 0) return -1;
    if (from_port != nullptr) *from_port = ntohs(sender.sin_port);
    if (from_loopback != nullptr)
        *from_loopback = sender.sin_family == AF_INET && (ntohl(sender.sin_addr.s_addr) >> 24) == 127;
    return static_cast<long>(count);
}

} // namespace tovaquarn::platform
