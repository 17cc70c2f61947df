// The window factory: this build has no window back end wired in yet, so runs are headless.
#include "app/session_window.h"

namespace tovaquarn {

std::unique_ptr<SessionWindow> make_session_window() { return nullptr; }

} // namespace tovaquarn
