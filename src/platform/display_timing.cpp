// Display composition timing: unavailable on Linux.
#include "platform/display_timing.h"

namespace tovaquarn::platform {

bool composition_timing(uint64_t& refresh_count, double& refresh_hz) {
    refresh_count = 0;
    refresh_hz = 0;
    return false;
}

} // namespace tovaquarn::platform
