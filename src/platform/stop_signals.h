// Stop requests from the terminal or the system (SIGINT, SIGTERM), turned into a flag the frame loop polls.
#pragma once

namespace tovaquarn::platform {

// Installs the handlers: the first SIGINT or SIGTERM only sets the stop flag (the session then ends its
// loop and flushes the save file); the handler resets itself, so a second signal ends the process at once.
void install_stop_signal_handlers();
// True once a stop signal arrived (safe to call from any thread).
bool stop_requested();
// Clears the flag (tests and a new session).
void clear_stop_request();
// Sends SIGINT to this process (tests of the stop path).
void raise_stop_signal();

} // namespace tovaquarn::platform
