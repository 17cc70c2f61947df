// Readers of the runtime's TOVAQUARN_ environment switches and numbers.
#pragma once

#include <cstdint>

namespace tovaquarn {

// True when `name` is set at all (any value, also empty).
bool env_is_set(const char* name);
// True when `name` is set, non-empty and its first character is not '0'.
bool env_flag_on(const char* name);
// False only when `name` is set to exactly "0"; true when unset or any other value.
bool env_not_exactly_zero(const char* name);
// The value of `name` parsed as an unsigned integer with automatic base (0x.., 0.., decimal);
// `fallback` when unset, empty or not a number.
uint64_t env_u64(const char* name, uint64_t fallback);
// The value of `name` parsed as a signed decimal integer; `fallback` when unset, empty or not a number.
int64_t env_i64_decimal(const char* name, int64_t fallback);

}  // namespace tovaquarn
