// The capture and trace commands: the interrupt-entry log, the I/O write capture, the runtime trace ring
// and the cycle anchors of one instruction in the fingerprint ring.
#pragma once

#include <string>
#include <string_view>

#include "debug/server/tcp_debug_server.h"

namespace tovaquarn::debug {

// "irq_cap": the newest "count"/"max" (default 256, at most 65,536) interrupt-entry records, oldest first.
void cmd_irq_cap(std::string_view line, std::string& reply);
// "mmio_cap": "count"/"max" (default 4,096, at most 65,536) captured I/O writes from "start" (default: the
// newest ones).
void cmd_mmio_cap(std::string_view line, std::string& reply);
// "runtime_trace": the newest "max"/"count" (default 128, at most 4,096) trace events through the Context's
// `trace_copy`; "runtime trace unavailable" when it is empty.
void cmd_runtime_trace(const TcpDebugServer::Context& context, std::string_view line, std::string& reply);
// "cyc_anchor": cycle counts of the earliest "hits"/"count"/"max" (default 256, at most 65,536) recorded runs
// of the instruction at "pc" (required: "missing pc").
void cmd_cyc_anchor(std::string_view line, std::string& reply);

} // namespace tovaquarn::debug
