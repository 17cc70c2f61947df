// The built-in outside services of the netplay pages and the replaceable table that holds them.
#include "launcher/screens/netplay_links.h"

#include "launcher/stores/moderation_list.h"
#include "launcher/stores/udp_probe.h"

namespace tovaquarn {
namespace {

constexpr NetplayServices kBuiltIn = {launcher_udp_port_available,   launcher_udp_find_free_port,
                                      launcher_udp_prepare_guest_bind, launcher_endpoint_port,
                                      launcher_endpoint_set_port,      quarn_moderation_level,
                                      quarn_moderation_set,            quarn_moderation_count,
                                      quarn_moderation_get,            quarn_moderation_blocked_list};

NetplayServices g_services = kBuiltIn;

} // namespace

const NetplayServices& np_services() {
    return g_services;
}

void np_set_services(const NetplayServices* services) {
    g_services = services != nullptr ? *services : kBuiltIn;
}

} // namespace tovaquarn
