// The windowed observe mode: the debug protocol on a server thread while the window's frame loop runs the
// game; every request that touches the machine is carried out by the loop between frames.
#include <cinttypes>
#include <cstdio>
#include <filesystem>

#include "app/session_state.h"
#include "debug/savestate.h"
#include "host/touch_commands.h"
#include "runtime/diagnostics.h"
#include "runtime/runtime.h"
#include "runtime/self_heal.h"

namespace tovaquarn {

std::string Session::debug_file_folder() const {
    return (std::filesystem::path(program_folder()) / "debug_files").string();
}

std::function<bool(const std::string&, std::string&)> Session::debug_command_hook() const {
    return [game_command = options_.game_command](const std::string& line, std::string& reply) {
        if (touch_tcp_command(line, reply)) return true;
        if (!game_command) return false;
        const AppendFunction append = [](const char* data, size_t size, std::string& sink) {
            sink.append(data, size);
        };
        std::string sink;
        if (game_command(line, append, sink) == 0) return false;
        reply = std::move(sink);
        return true;
    };
}

void Session::start_observe_server() {
    if (args_.tcp_observe_port <= 0 || !window_ || !window_->is_open()) return;
    debug::TcpDebugServer::Context context;
    context.cpu = &g_cpu;
    context.bus = bus_.get();
    context.ppu = ppu_.get();
    // The two savestate operations run on the frame loop's thread (the observe server routes them there).
    context.savestate_save = [this](const std::string& path, std::string& error) {
        snapshot_frame_mark_ = frame_counter();
        const bool ok = debug::save_state(path.c_str(), snapshot_context(), &error);
        std::printf("observer_savestate_saved path=\"%s\" ok=%d\n", path.c_str(), ok ? 1 : 0);
        std::fflush(stdout);
        return ok;
    };
    context.savestate_load = [this](const std::string& path, std::string& error) {
        const bool ok = load_snapshot(path, error);
        if (ok) after_restore();
        std::printf("observer_savestate_loaded path=\"%s\" ok=%d\n", path.c_str(), ok ? 1 : 0);
        std::fflush(stdout);
        return ok;
    };
    context.trace_copy = [](RuntimeTraceEntry* out, uint32_t capacity) {
        return runtime_trace_copy_recent(out, capacity);
    };
    context.misses_query = [] { return self_heal_misses_json(); };
    context.run_status = [this] {
        char text[192];
        std::snprintf(text, sizeof text,
                      "{\"ok\":true,\"run\":\"windowed\",\"parked\":false,\"pc\":\"0x%08" PRIX32
                      "\",\"frame\":%" PRIu64 ",\"vblank_starts\":%" PRIu64 "}",
                      g_cpu.R[15], frame_counter(), g_runtime_vblank_starts);
        return std::string(text);
    };
    context.command_hook = [](const std::string& line, std::string& reply) {
        return touch_tcp_command(line, reply);
    };
    context.file_root = debug_file_folder();
    observe_ = std::make_unique<debug::ObserveServer>();
    observe_->start(args_.tcp_observe_port, std::move(context));
}

void Session::stop_observe_server() {
    if (!observe_) return;
    observe_->stop();
    observe_.reset();
}

} // namespace tovaquarn
