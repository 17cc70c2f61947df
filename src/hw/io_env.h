// The environment-switch test shared by the I/O unit's diagnostics.
#pragma once

namespace tova {

// True when an environment value is set, not empty and does not begin with '0'.
inline bool env_switch_on(const char* value) {
    return value != nullptr && value[0] != '\0' && value[0] != '0';
}

} // namespace tova
