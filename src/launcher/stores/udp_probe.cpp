// UDP bind probes over the platform's datagram sockets, bounded in port count and time, and the
// endpoint-text helpers.
#include "launcher/stores/udp_probe.h"

#include "platform/clock.h"
#include "platform/udp_socket.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tovaquarn {
namespace {

bool g_net_started = false;
char g_probe_address[16] = "127.0.0.1";

// One bind probe of `port` on the probe address.
bool bind_probe(int port) {
    zur_net_startup();
    return platform::udp_bind_probe(g_probe_address, static_cast<uint16_t>(port)) ==
           platform::UdpProbeResult::Bindable;
}

// Probes ports [first, end) in order, stopping at 65536 and when the time budget is spent; -1 for none.
int first_bindable(int first, int end) {
    const int64_t deadline = platform::monotonic_ns() + int64_t{kUdpProbeBudgetMs} * 1000000;
    for (int port = first; port < end; ++port) {
        if (port > 65535) return -1;
        if (bind_probe(port)) return port;
        if (platform::monotonic_ns() > deadline) return -1;
    }
    return -1;
}

} // namespace

int launcher_udp_set_probe_address(const char* ipv4_address) {
    if (ipv4_address == nullptr) return -1;
    const size_t length = std::strlen(ipv4_address);
    if (length == 0 || length >= sizeof g_probe_address) return -1;
    if (!platform::ipv4_address_valid(ipv4_address)) return -1;
    std::memcpy(g_probe_address, ipv4_address, length + 1);
    return 0;
}

const char* launcher_udp_probe_address() {
    return g_probe_address;
}

void zur_net_startup() {
    g_net_started = true;
}

int launcher_udp_port_available(int port) {
    if (port < 1 || port > 65535) return 0;
    return bind_probe(port) ? 1 : 0;
}

int launcher_udp_find_free_port(int start, int span) {
    if (start < 1 || start > 65535) start = kDefaultEndpointPort;
    if (span <= 0) span = 32;
    if (span > kUdpProbeMaxSpan) span = kUdpProbeMaxSpan;
    return first_bindable(start, start + span);
}

int launcher_udp_prepare_guest_bind(char* out, size_t capacity) {
    const int port = first_bindable(kGuestPortFirst, kGuestPortEnd);
    if (port < 0) return -1;
    if (out == nullptr || capacity < 16) return -1;
    const int written = std::snprintf(out, capacity, "%s:%d", g_probe_address, port);
    return written > 0 && static_cast<size_t>(written) < capacity ? 0 : -1;
}

int launcher_endpoint_port(const char* endpoint) {
    if (endpoint == nullptr || endpoint[0] == '\0') return kDefaultEndpointPort;
    const char* colon = std::strrchr(endpoint, ':');
    if (colon == nullptr || colon[1] == '\0') return kDefaultEndpointPort;
    const long value = std::strtol(colon + 1, nullptr, 10);
    return value >= 1 && value <= 65535 ? static_cast<int>(value) : kDefaultEndpointPort;
}

int launcher_endpoint_set_port(char* endpoint, size_t capacity, int port) {
    if (endpoint == nullptr || capacity < 4 || port < 1 || port > 65535) return -1;
    const char* colon = std::strrchr(endpoint, ':');
    const size_t host_length = colon != nullptr ? static_cast<size_t>(colon - endpoint) : std::strlen(endpoint);
    // A longer host would be cut into a different address; refuse rather than report a wrong endpoint.
    if (host_length > 63) return -1;
    std::string host(endpoint, host_length);
    if (host.empty()) host = "0.0.0.0";
    const int written = std::snprintf(endpoint, capacity, "%s:%d", host.c_str(), port);
    return written > 0 && static_cast<size_t>(written) < capacity ? 0 : -1;
}

} // namespace tovaquarn
