// The debug protocol's dispatcher: one request line in, one JSON reply object out.
#pragma once

#include <string>
#include <string_view>

#include "debug/server/tcp_debug_server.h"

namespace tovaquarn::debug {

// Answers one request `line` (without its line end) into `reply` (replaced; no line feed). Offers the line to
// the Context's command hook first, then runs the first command of the table whose word occurs in double
// quotes in the line (a bare line "ping" is a ping); "unknown command" when none does. Commands that touch
// the machine run through the Context's `machine_access` when it is set. Sets `quit` only for "quit".
void dispatch(const TcpDebugServer::Context& context, std::string_view line, std::string& reply, bool& quit);

} // namespace tovaquarn::debug
