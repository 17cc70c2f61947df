// Readers of the runtime's TOVAQUARN_ environment switches and numbers.
#include "runtime/runtime_env.h"

#include <cerrno>
#include <cstdlib>

namespace tovaquarn {

bool env_is_set(const char* name) { return std::getenv(name) != nullptr; }

bool env_flag_on(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' && value[0] != '0';
}

bool env_not_exactly_zero(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr || !(value[0] == '0' && value[1] == '\0');
}

uint64_t env_u64(const char* name, uint64_t fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') return fallback;
    char* end = nullptr;
    errno = 0;
    unsigned long long parsed = std::strtoull(value, &end, 0);
    if (end == value || errno != 0) return fallback;
    return parsed;
}

int64_t env_i64_decimal(const char* name, int64_t fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') return fallback;
    char* end = nullptr;
    errno = 0;
    long long parsed = std::strtoll(value, &end, 10);
    if (end == value || errno != 0) return fallback;
    return parsed;
}

}  // namespace tovaquarn
