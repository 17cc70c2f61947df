// The debug commands that name a file.
#include "debug/server/file_commands.h"

#include <filesystem>
#include <system_error>

#include "debug/server/machine_commands.h"
#include "debug/server/protocol.h"
#include "platform/confined_path.h"

namespace tovaquarn::debug {
namespace {

using ull = unsigned long long;
namespace fs = std::filesystem;

// Reads the "path" argument and resolves it inside the file folder; false after writing the error reply.
bool confined_argument(const TcpDebugServer::Context& context, std::string_view line, platform::PathUse use,
                       std::string* given, fs::path* resolved, std::string& reply) {
    if (!extract_string(line, given) || given->empty()) {
        emit_error(reply, "missing path");
        return false;
    }
    if (context.file_root.empty()) {
        emit_error(reply, "file commands unavailable: no file folder");
        return false;
    }
    std::string why;
    if (!platform::resolve_confined_path(context.file_root, *given, use, resolved, &why)) {
        emit_error(reply, "path refused: " + why);
        return false;
    }
    if (use == platform::PathUse::Write && !platform::clear_temporary_name(resolved->string() + ".tmp")) {
        emit_error(reply, "path refused: its temporary name is taken");
        return false;
    }
    return true;
}

} // namespace

void cmd_savestate_save(const TcpDebugServer::Context& context, std::string_view line, std::string& reply) {
    if (!context.savestate_save) {
        emit_error(reply, "savestate_save callback not wired");
        return;
    }
    std::string given;
    fs::path resolved;
    if (!confined_argument(context, line, platform::PathUse::Write, &given, &resolved, reply)) return;
    std::string error;
    if (!context.savestate_save(resolved.string(), error)) {
        emit_error(reply, error.empty() ? "savestate_save failed" : error);
        return;
    }
    reply.assign("{\"ok\":true,\"saved\":");
    json_emit_string(reply, given);
    reply.push_back('}');
}

void cmd_savestate_load(const TcpDebugServer::Context& context, std::string_view line, std::string& reply) {
    if (!context.savestate_load) {
        emit_error(reply, "savestate_load callback not wired");
        return;
    }
    std::string given;
    fs::path resolved;
    if (!confined_argument(context, line, platform::PathUse::Read, &given, &resolved, reply)) return;
    std::string error;
    if (!context.savestate_load(resolved.string(), error)) {
        emit_error(reply, error.empty() ? "savestate_load failed" : error);
        return;
    }
    // The loaded machine is read where the machine may be read (the parked core, or the frame loop).
    uint32_t regs[16] = {};
    uint32_t cpsr = 0;
    bool have_cpu = false;
    uint64_t frame = 0;
    if (!with_machine_access(
            context,
            [&] {
                have_cpu = read_registers(context, regs, &cpsr);
                frame = frame_number(context);
            },
            error)) {
        emit_error(reply, error);
        return;
    }
    reply.clear();
    append_format(reply, "{\"ok\":true,\"pc\":%u,\"frame\":%llu}", have_cpu ? regs[15] : 0u,
                  static_cast<ull>(frame));
}

void cmd_fp_save(const TcpDebugServer::Context& context, std::string_view line, std::string& reply) {
    if (!context.fp_save) {
        emit_error(reply, "fp_save callback not wired (insn fingerprinting unavailable)");
        return;
    }
    std::string given;
    fs::path resolved;
    if (!confined_argument(context, line, platform::PathUse::Write, &given, &resolved, reply)) return;
    const fs::path temporary = resolved.string() + ".tmp";
    uint32_t count = context.fp_save(temporary.string());
    std::error_code ec;
    if (count > 0) {
        fs::rename(temporary, resolved, ec);
        if (ec) count = 0;
    }
    if (count == 0) fs::remove(temporary, ec);
    reply.clear();
    append_format(reply, "{\"ok\":true,\"count\":%u}", count);
}

} // namespace tovaquarn::debug
