// The built-in outside services of the netplay pages and the replaceable table that holds them.
#include "launcher/screens/netplay_links.h"

#include "launcher/stores/udp_probe.h"

namespace tovaquarn {
namespace {

// Until the moderation list is part of the build the pages see an empty list that takes no entries.
int no_level(const char*) {
    return 0;
}
void ignore_set(const char*, const char*, int) {}
int no_entries() {
    return 0;
}
int no_entry(int, char*, size_t, char*, size_t, int*) {
    return 0;
}
int no_blocked(char* out, size_t capacity) {
    if (out != nullptr && capacity > 0) out[0] = '\0';
    return 0;
}

constexpr NetplayServices kBuiltIn = {launcher_udp_port_available,   launcher_udp_find_free_port,
                                      launcher_udp_prepare_guest_bind, launcher_endpoint_port,
                                      launcher_endpoint_set_port,      no_level,
                                      ignore_set,                      no_entries,
                                      no_entry,                        no_blocked};

NetplayServices g_services = kBuiltIn;

} // namespace

const NetplayServices& np_services() {
    return g_services;
}

void np_set_services(const NetplayServices* services) {
    g_services = services != nullptr ? *services : kBuiltIn;
}

} // namespace tovaquarn
