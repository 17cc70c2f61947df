// Environment variable setters over setenv/unsetenv.
#include "platform/environment.h"

#include <cstdlib>

namespace tovaquarn::platform {

void set_environment(const char* name, const char* value) { ::setenv(name, value, 1); }

void unset_environment(const char* name) { ::unsetenv(name); }

} // namespace tovaquarn::platform
