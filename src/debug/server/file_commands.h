// The debug commands that name a file: savestate save and load and the instruction-fingerprint file, each
// confined to the Context's file folder.
#pragma once

#include <string>
#include <string_view>

#include "debug/server/tcp_debug_server.h"

namespace tovaquarn::debug {

// "savestate_save": {"ok":true,"saved":"<path as given>"} or the callback's error text.
void cmd_savestate_save(const TcpDebugServer::Context& context, std::string_view line, std::string& reply);
// "savestate_load": {"ok":true,"pc":N,"frame":N} or the callback's error text.
void cmd_savestate_load(const TcpDebugServer::Context& context, std::string_view line, std::string& reply);
// "fp_save": writes through "<file>.tmp" and a rename; {"ok":true,"count":N}.
void cmd_fp_save(const TcpDebugServer::Context& context, std::string_view line, std::string& reply);

} // namespace tovaquarn::debug
