// The services the netplay pages use outside the host table: UDP port probes, endpoint texts and the
// moderation list, reached through one replaceable table so tests can stand in for the network and the file.
#pragma once

#include <cstddef>

namespace tovaquarn {

// Function table of the netplay pages' outside services; every entry is set.
struct NetplayServices {
    // 1 when a UDP socket can bind `port` (1..65535) now, else 0.
    int (*udp_port_available)(int port);
    // First bindable port in [start, start + span), or -1.
    int (*udp_find_free_port)(int start, int span);
    // Writes "0.0.0.0:<port>" for a free guest port into `out`; 0 done, -1 none free or no room.
    int (*udp_prepare_guest_bind)(char* out, size_t capacity);
    // The port after the last ':' of `endpoint`, 7777 when missing or outside 1..65535.
    int (*endpoint_port)(const char* endpoint);
    // Rewrites the port of `endpoint` (a buffer of `capacity` bytes) in place; 0 done, -1 refused.
    int (*endpoint_set_port)(char* endpoint, size_t capacity, int port);
    // 0 none, 1 ignored, 2 blocked.
    int (*moderation_level)(const char* id);
    // Adds, changes (level 1 or 2) or removes (level 0) an entry and saves the list.
    void (*moderation_set)(const char* id, const char* name, int level);
    // Number of entries.
    int (*moderation_count)();
    // Copies entry `index`; 1 done, 0 outside the list.
    int (*moderation_get)(int index, char* id_out, size_t id_capacity, char* name_out, size_t name_capacity,
                          int* level_out);
    // Blocked ids joined by ";" into `out` (whole ids only); returns the full text's length.
    int (*moderation_blocked_list)(char* out, size_t capacity);
};

// The services in use: the built-in ones unless a test installed others.
const NetplayServices& np_services();
// Installs `services` (copied); null restores the built-in ones.
void np_set_services(const NetplayServices* services);

} // namespace tovaquarn
