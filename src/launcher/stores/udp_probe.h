// UDP port probes run before the netplay host binds a port, and the endpoint texts ("address:port") the
// netplay pages hold.
#pragma once

#include <cstddef>

namespace tovaquarn {

// Port used when an endpoint text has no valid port.
constexpr int kDefaultEndpointPort = 7777;
// First and one-past-last guest port tried by `launcher_udp_prepare_guest_bind`.
constexpr int kGuestPortFirst = 7778;
constexpr int kGuestPortEnd = 7810;
// Most ports one search probes, and the most wall time (milliseconds) one search may take.
constexpr int kUdpProbeMaxSpan = 1024;
constexpr int kUdpProbeBudgetMs = 500;

// Sets the IPv4 address (dotted text, at most 15 characters) that the probes bind and the guest bind text
// names; 0 when stored, -1 (nothing changed) for a null or malformed text. Starts as "127.0.0.1"; a host
// program that offers online play sets "0.0.0.0" to test every interface.
int launcher_udp_set_probe_address(const char* ipv4_address);
// The address the probes bind (never null).
const char* launcher_udp_probe_address();

// Starts the socket library once per process (nothing is needed on this platform; only the flag is set).
void zur_net_startup();
// 1 when a UDP socket can bind the probe address and `port` (1..65535), else 0; no port stays bound.
int launcher_udp_port_available(int port);
// The first bindable port in [start, start + span), or -1. A start outside 1..65535 becomes 7777, a span of
// 0 or less becomes 32, a span above kUdpProbeMaxSpan is cut to it; the search gives up (-1) after
// kUdpProbeBudgetMs milliseconds.
int launcher_udp_find_free_port(int start, int span);
// Finds a bindable guest port in 7778..7809 and writes "<probe address>:<port>" into `out`; 0 on success,
// -1 when no port binds, `out` is null, `capacity` is below 16 or the text does not fit.
int launcher_udp_prepare_guest_bind(char* out, size_t capacity);

// The port after the last ':' of `endpoint` (leading blanks and sign allowed, trailing text ignored), or
// 7777 when the text is null/empty, has no ':' or nothing after it, or the number is outside 1..65535.
int launcher_endpoint_port(const char* endpoint);
// Rewrites `endpoint` in place as "<host>:<port>", host being the text before the last ':' (the whole text
// without one; empty becomes "0.0.0.0"). 0 on success; -1 for a null text, capacity below 4, a port outside
// 1..65535, a host longer than 63 characters (text unchanged) or a result that does not fit `capacity`.
int launcher_endpoint_set_port(char* endpoint, size_t capacity, int port);

} // namespace tovaquarn
