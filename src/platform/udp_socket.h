// IPv4 UDP sockets: a bind probe that opens, binds and closes a socket, and a bound socket with
// loopback-only sends and timed receives for local responders.
#pragma once

#include "platform/tcp_socket.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tovaquarn::platform {

// Answer of `udp_bind_probe`.
enum class UdpProbeResult {
    Bindable,   // the bind succeeded (the socket is closed again)
    InUse,      // the bind was refused (port taken, not permitted, address not local)
    NoSocket,   // no datagram socket could be opened
    BadAddress, // the address text is not a dotted IPv4 address
};

// True when `text` is a dotted IPv4 address.
bool ipv4_address_valid(std::string_view text);

// Opens an IPv4 datagram socket with no options set (no address reuse), binds it to `ipv4_address`:`port`
// and closes it again before returning; no port stays bound.
UdpProbeResult udp_bind_probe(std::string_view ipv4_address, uint16_t port);

// Result of `udp_bind`: the bound socket and its port (the kernel's choice when 0 was asked for).
struct UdpBound {
    Socket socket;     // invalid when the bind failed
    uint16_t port = 0; // bound port in host order
};

// Opens an IPv4 datagram socket bound to `loopback_address`:`port` (0 = any free port); the address must
// lie in 127.0.0.0/8, anything else gives an invalid socket.
UdpBound udp_bind_loopback(std::string_view loopback_address, uint16_t port);

// Sends one datagram of `bytes` to `loopback_address`:`port` (127.0.0.0/8 only); false when the address is
// not loopback or the datagram was not handed to the system whole.
bool udp_send_loopback(const Socket& socket, std::string_view loopback_address, uint16_t port,
                       std::string_view bytes);

// Waits at most `timeout_ms` milliseconds for one datagram and copies at most `capacity` bytes of it into
// `buffer`. Returns the byte count (0 for an empty datagram), or -1 on timeout or error; *from_port (when not
// null) receives the sender's port and *from_loopback whether the sender's address is in 127.0.0.0/8.
long udp_receive(const Socket& socket, char* buffer, size_t capacity, int timeout_ms, uint16_t* from_port,
                 bool* from_loopback);

} // namespace tovaquarn::platform
