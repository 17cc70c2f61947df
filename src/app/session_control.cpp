// The headless control mode: a core thread runs the guest while the main thread serves the debug protocol
// on the loopback port; then the usual end of a run (save flush, diagnostics, exit dumps).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/save_flush.h"
#include "app/session_state.h"
#include "debug/mod_state.h"
#include "debug/savestate.h"
#include "debug/server/core_control.h"
#include "debug/server/tcp_debug_server.h"
#include "platform/stop_signals.h"
#include "runtime/runtime.h"
#include "runtime/self_heal.h"
#include "runtime/selfheal/overlay_loader.h"

namespace tovaquarn {

debug::SnapshotContext Session::snapshot_context() {
    debug::SnapshotContext context;
    context.bus = bus_.get();
    context.ppu = ppu_.get();
    context.rom_sha1 = rom_sha1_.c_str();
    context.step_counter = &steps_run_;
    context.cycle_counter = &halted_cycles_;
    context.frame_mark = &snapshot_frame_mark_;
    context.mod_registry = &debug::global_mod_state_registry();
    return context;
}

int Session::run_control_mode() {
    debug::CoreControl core;
    debug::CoreHooks hooks;
    hooks.step = [this] {
        guest_step();
        const uint64_t frame = frame_counter();
        if (input_.replay.active())
            input_.replay.apply(frame, bus_->io);
        else
            input_.demo.apply(frame, bus_->io);
    };
    hooks.frame_marker = [this] { return frame_counter(); };
    hooks.on_frame = [this] { common_steps(); };
    hooks.sample = [this] {
        return debug::CoreSample{g_cpu.R[15], g_cpu.cpsr, frame_counter(), g_runtime_vblank_starts};
    };
    std::thread core_thread([&core, &hooks] { core.run_core(hooks); });

    debug::TcpDebugServer server;
    debug::TcpDebugServer::Context context;
    context.cpu = &g_cpu;
    context.bus = bus_.get();
    context.ppu = ppu_.get();
    context.step = [&core] { return core.step_frame(); };
    context.step_inst = [this] {
        guest_step();
        return true;
    };
    const auto parked_work = [&core](const std::function<bool(std::string&)>& work, std::string& error) {
        if (!core.park(error)) return false;
        bool ok = false;
        if (!core.with_parked([&] { ok = work(error); }, error)) return false;
        return ok;
    };
    context.savestate_save = [this, parked_work](const std::string& path, std::string& error) {
        return parked_work(
            [&](std::string& message) {
                snapshot_frame_mark_ = frame_counter();
                return debug::save_state(path.c_str(), snapshot_context(), &message);
            },
            error);
    };
    context.savestate_load = [this, parked_work](const std::string& path, std::string& error) {
        return parked_work([&](std::string& message) { return load_snapshot(path, message); }, error);
    };
    context.fp_save = [](const std::string& path) {
        return static_cast<uint32_t>(runtime_fp_save_file(path.c_str()));
    };
    context.trace_copy = [](RuntimeTraceEntry* out, uint32_t capacity) {
        return runtime_trace_copy_recent(out, capacity);
    };
    context.irq_entries = &g_runtime_irq_entries;
    context.halt_steps = &halted_steps_;
    context.steps = &steps_run_;
    context.cycles_elapsed = &halted_cycles_;
    context.last_step_cycles = &step_cycles_;
    context.misses_query = [] { return self_heal_misses_json(); };
    context.resume = [&core] { core.resume(); };
    context.pause = [&core] { core.pause(); };
    context.run_status = [&core] { return core.status_json(); };
    // Touch commands come first, then the game's own commands; every other line goes on to the table.
    context.command_hook = debug_command_hook();
    context.machine_access = [&core](const std::function<void()>& work, std::string& error) {
        return core.with_parked(work, error);
    };
    context.file_root = debug_file_folder();

    // A stop signal ends the server like a client's "quit".
    std::atomic<bool> served_done{false};
    std::thread stop_watch([&server, &served_done] {
        while (!served_done.load()) {
            if (platform::stop_requested()) {
                server.stop();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const bool served = server.run(args_.tcp_port, context);
    served_done.store(true);
    stop_watch.join();
    core.quit();
    core_thread.join();

    const bool flushed = flush_save_file(bus_->save, args_.save_path, quiet(), nullptr);
    write_session_diagnostics(options_, "exit", frame_counter());
    overlay_loader_shutdown(); // before the reports, which count what its worker finished
    write_exit_dumps(header_.game_code, bus_->iwram.data());
    shut_runtime_down();
    return served && flushed ? 0 : 1;
}

} // namespace tovaquarn
