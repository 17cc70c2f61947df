// The built-in outside services of the netplay pages and the replaceable table that holds them.
#include "launcher/screens/netplay_links.h"

namespace tovaquarn {
namespace {

// Until the probes and the moderation list are part of the build, the pages see no free port and an empty
// list; every caller reports these answers in its own words.
int no_port(int) {
    return 0;
}
int no_free_port(int, int) {
    return -1;
}
int no_guest_bind(char* out, size_t capacity) {
    if (out != nullptr && capacity > 0) out[0] = '\0';
    return -1;
}
int default_port(const char*) {
    return 7777;
}
int refuse_set_port(char*, size_t, int) {
    return -1;
}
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

constexpr NetplayServices kBuiltIn = {no_port,  no_free_port, no_guest_bind, default_port, refuse_set_port,
                                      no_level, ignore_set,   no_entries,    no_entry,     no_blocked};

NetplayServices g_services = kBuiltIn;

} // namespace

const NetplayServices& np_services() {
    return g_services;
}

void np_set_services(const NetplayServices* services) {
    g_services = services != nullptr ? *services : kBuiltIn;
}

} // namespace tovaquarn
