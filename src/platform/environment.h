// Setting and removing process environment variables (tests and benchmarks that drive the session).
#pragma once

namespace tovaquarn::platform {

// Sets `name` to `value`, replacing an old value.
void set_environment(const char* name, const char* value);
// Removes `name` from the environment.
void unset_environment(const char* name);

} // namespace tovaquarn::platform
