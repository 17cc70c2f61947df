// The frame loop: guest step, windowed and headless iterations, the common per-step work and shut-down.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/firmware_seam.h"
#include "app/frame_dump.h"
#include "app/resize_view.h"
#include "app/save_flush.h"
#include "app/session_state.h"
#include "app/state_paths.h"
#include "debug/ws_session.h"
#include "hw/mod_audio.h"
#include "platform/clock.h"
#include "platform/stop_signals.h"
#include "runtime/exec_counters.h"
#include "runtime/runtime.h"
#include "runtime/runtime_env.h"
#include "runtime/selfheal/overlay_loader.h"

namespace tovaquarn {
namespace {

size_t count_nonzero(const uint8_t* bytes, size_t size) {
    return static_cast<size_t>(std::count_if(bytes, bytes + size, [](uint8_t b) { return b != 0; }));
}

uint64_t now_ns() {
    return static_cast<uint64_t>(platform::monotonic_ns());
}

} // namespace

uint64_t Session::frame_counter() const {
    return g_runtime_vblank_starts;
}

void Session::guest_step() {
    step_cycles_ = 0;
    overlay_drain_ready(); // installs the functions the compile worker finished since the last step
    note_device_change();  // the host's work between steps (input, the debugger) may have touched the devices
    if (bus_->io.halted) {
        // A halted CPU costs one step per device event instead of idling instruction by instruction.
        ++halted_steps_;
        uint32_t budget = kHaltedStepBudget;
        while (bus_->io.halted && budget > 0) {
            // The runtime's event budget: the cycles to the next deadline of any unit (video, timers,
            // sound, serial), counted from the guest clock. The units themselves may lag it by cycles not
            // yet ticked, so their own deadlines would overshoot an interrupt by that much.
            const uint32_t cycles =
                static_cast<uint32_t>(std::clamp<int64_t>(g_event_budget, 1, static_cast<int64_t>(budget)));
            runtime_tick(cycles);
            halted_cycles_ += cycles;
            step_cycles_ += cycles;
            budget -= cycles;
        }
    } else if (g_force_interp) {
        run_interpreted_slice();
    } else if (g_runtime_force_interp_hook != nullptr &&
               g_runtime_force_interp_hook(g_cpu.R[15] & ~1u, (g_cpu.cpsr & kCpsrT) ? 1u : 0u)) {
        run_interpreted_slice();
    } else {
        runtime_dispatch(g_cpu.R[15]);
    }
    ++steps_run_;
}

int Session::run() {
    platform::install_stop_signal_handlers();
    if (args_.tcp_port > 0) return run_control_mode();
    const bool windowed = args_.window;
    while (step_limit_ != 0) {
        if (platform::stop_requested()) quit_ = true;
        if (quit_ || guest_stop_requested()) break;
        if (windowed) {
            if (!windowed_iteration()) break;
        } else {
            guest_step();
            const uint64_t frame = frame_counter();
            if (input_.replay.active())
                input_.replay.apply(frame, bus_->io);
            else
                input_.demo.apply(frame, bus_->io);
        }
        common_steps();
        if (!windowed && args_.frames >= 0 &&
            frame_counter() - first_frame_ >= static_cast<uint64_t>(args_.frames))
            break;
        if (++step_count_ == step_limit_) break;
    }
    return shut_down();
}

bool Session::windowed_iteration() {
    while (pause_ && !quit_) {
        host_pump();
        window_->present(frame_buffer_.data());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (quit_) return false;
    guest_step();
    if (slice_ended_ || pending_.any() || (observe_ && observe_->request_pending())) {
        slice_ended_ = false;
        run_machine_work();
        // The slice was ended for this work; the present hook is armed again for the next one.
        if (present_in_place_) runtime_set_frame_present_hook([this] { return present_in_place_frame(); });
        if (quit_) return false;
    }
    const uint64_t frame = frame_counter();
    if (input_.replay.active()) input_.replay.apply(frame, bus_->io);
    if (frame == last_presented_frame_) {
        if (++idle_steps_ >= kIdleStepsBeforePump) {
            host_pump();
            idle_steps_ = 0;
        }
        return true;
    }
    frame_host_work(frame, true);
    idle_steps_ = 0;
    return true;
}

void Session::draw_frame() {
    // A view that has just changed size has no latched frame of its size yet: the frame is drawn afresh.
    const bool resized = resize_view_active_ && update_resize_view();
    if (ppu_->latched_valid && !resized) {
        std::memcpy(frame_buffer_.data(), ppu_->latched_framebuffer.get(), frame_buffer_.size());
    } else {
        renderer_->render_frame(frame_buffer_.data());
    }
}

// The host work of one new frame: draw and present (unless fast-forward skips it), the frame dump (loop
// only), sound, the host pump, the replay (present-in-place only: the loop applies it after its step),
// frame counting with the frame limit, pacing and the phase record.
void Session::frame_host_work(uint64_t frame, bool from_loop) {
    const uint64_t start = now_ns();
    const bool presented = !fast_forward_ || frame % static_cast<uint64_t>(fast_forward_multiplier_) == 0;
    if (presented) draw_frame();
    const uint64_t drawn = now_ns();
    if (presented) window_->present(frame_buffer_.data());
    const uint64_t shown = now_ns();
    if (from_loop && !frame_dump_dir_.empty() && frame >= frame_dump_start_ &&
        frames_dumped_ < frame_dump_count_) {
        char name[512];
        std::snprintf(name, sizeof name, "%s/f_%06llu.png", frame_dump_dir_.c_str(),
                      static_cast<unsigned long long>(frame));
        write_png(name, frame_buffer_.data(), ppu_->frame_width(), ppu_->frame_height());
        if (++frames_dumped_ >= frame_dump_count_) quit_ = true;
    }
    const size_t count = bus_->audio.drain_samples(samples_.data(), samples_.size());
    if (count > 0 && !fast_forward_) {
        tova_mod_audio_mix(samples_.data(), static_cast<int32_t>(count));
        window_->push_audio_samples(samples_.data(), count);
    }
    const uint64_t played = now_ns();
    // Set before the pump, so a restore that the pump carries out can make the restored frame the next one.
    last_presented_frame_ = frame;
    in_slice_ = !from_loop;
    host_pump();
    in_slice_ = false;
    if (!from_loop && input_.replay.active()) input_.replay.apply(frame, bus_->io);
    const uint64_t pumped = now_ns();
    if (presented) {
        ++frames_presented_;
        if (args_.frames >= 0 && frames_presented_ >= args_.frames) quit_ = true;
        pacer_->wait_for_next_frame();
    }
    phase_ring_.record(frame, start, drawn, shown, played, pumped, now_ns());
}

bool Session::present_in_place_frame() {
    const uint64_t frame = frame_counter();
    if (frame != last_presented_frame_) frame_host_work(frame, false);
    // Machine work asked for inside the slice, and a pause, end the slice; the loop carries them out.
    const bool end_slice = pending_.any() || pause_ || (observe_ && observe_->request_pending());
    if (end_slice && !quit_) slice_ended_ = true;
    return quit_ || end_slice;
}

void Session::common_steps() {
    const uint64_t frame = frame_counter();
    ws_diagnostics_frame(ppu_->frame_count, ppu_->frame_width());
    if (memory_trace_.active() && frame != last_traced_frame_) {
        memory_trace_.trace_pass();
        last_traced_frame_ = frame;
    }
    if (bus_->save.dirty && frame - last_flush_frame_ >= kSaveFlushInterval) {
        flush_save_file(bus_->save, args_.save_path, quiet(), nullptr);
        last_flush_frame_ = frame;
    }
}

void Session::dump_io_capture() const {
    const char* path = std::getenv("TOVAQUARN_MMIO_DUMP");
    if (path == nullptr || path[0] == '\0') return;
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) return;
    std::fputs("idx,cycle,pc,addr,value,size\n", file);
    const uint64_t total = tova::tova_mmio_cap_total();
    const uint64_t oldest = tova::tova_mmio_cap_oldest();
    std::vector<tova::MmioCapEntry> chunk(1024);
    for (uint64_t next = oldest; next < total;) {
        uint64_t start = next;
        const uint64_t got = tova::tova_mmio_cap_query(next, chunk.size(), chunk.data(), start);
        if (got == 0) break;
        for (uint64_t i = 0; i < got; ++i) {
            const tova::MmioCapEntry& e = chunk[i];
            std::fprintf(file, "%llu,%llu,0x%08x,0x%08x,0x%x,%u\n",
                         static_cast<unsigned long long>(start + i), static_cast<unsigned long long>(e.cycle),
                         e.pc, e.addr, e.value, static_cast<unsigned>(e.size));
        }
        next = start + got;
    }
    std::fclose(file);
    std::fprintf(stderr, "[mmio-dump] wrote %llu..%llu -> %s\n", static_cast<unsigned long long>(oldest),
                 static_cast<unsigned long long>(total), path);
}

void Session::write_final_dumps() {
    if (args_.dump_bmp.empty() && args_.dump_png.empty()) return;
    ws_diagnostics_before_final_render(ppu_->frame_width());
    std::vector<uint8_t> frame(ppu_->frame_bytes());
    if (ppu_->latched_valid)
        std::memcpy(frame.data(), ppu_->latched_framebuffer.get(), frame.size());
    else
        renderer_->render_frame(frame.data());
    if (!args_.dump_bmp.empty() &&
        !write_bmp(args_.dump_bmp, frame.data(), ppu_->frame_width(), ppu_->frame_height()))
        std::fprintf(stderr, "[tovaquarn:runtime] failed to write %s\n", args_.dump_bmp.c_str());
    if (!args_.dump_png.empty() &&
        !write_png(args_.dump_png, frame.data(), ppu_->frame_width(), ppu_->frame_height()))
        std::fprintf(stderr, "[tovaquarn:runtime] failed to write %s\n", args_.dump_png.c_str());
}

void Session::print_summary() const {
    std::printf("\nfinal_pc=0x%08x unmapped=%zu io_unhandled=%zu steps=%llu cycles=%llu ppu_vcount=%u "
                "ppu_frames=%llu "
                "frames_presented=%d\n",
                g_cpu.R[15], static_cast<size_t>(bus_->unmapped_count),
                static_cast<size_t>(bus_->io.io_unhandled), static_cast<unsigned long long>(steps_run_),
                static_cast<unsigned long long>(halted_cycles_), ppu_->line,
                static_cast<unsigned long long>(frame_counter()), frames_presented_);
    std::printf("pal_nonzero=%zu/1024 vram_nonzero=%zu/98304 oam_nonzero=%zu/1024\n",
                count_nonzero(bus_->pal.data(), bus_->pal.size()),
                count_nonzero(bus_->vram.data(), bus_->vram.size()),
                count_nonzero(bus_->oam.data(), bus_->oam.size()));
    if (bus_->matrix.active) {
        std::printf("matrix_maps=%u matrix_highest_physical_end=0x%08x\n", bus_->matrix.remap_count,
                    bus_->matrix.mapped_end);
    }
    if (!quiet()) {
        // How the guest's instructions ran: the run's execution mode, visible and testable.
        const ExecCounts counts = exec_counts();
        std::printf("exec_forced_interp=%llu exec_bridge=%llu exec_generated=%llu exec_host_calls=%llu\n",
                    static_cast<unsigned long long>(counts.forced_interp),
                    static_cast<unsigned long long>(counts.bridge),
                    static_cast<unsigned long long>(counts.generated),
                    static_cast<unsigned long long>(counts.host_calls));
    }
    std::fflush(stdout);
}

int Session::shut_down() {
    runtime_set_frame_present_hook({});
    runtime_set_host_service_hook({});
    phase_ring_.dump();
    dump_io_capture();
    stop_observe_server();
    if (window_ && window_->is_open()) window_->close();
    const bool flushed = flush_save_file(bus_->save, args_.save_path, quiet(), nullptr);
    // A clean windowed exit forgets an old suspend; a termination that wrote one keeps its marker.
    if (args_.window && !suspend_written_) clear_suspend_pending(args_.rom_path);
    write_session_diagnostics(options_, "exit", frame_counter());
    write_final_dumps();
    ws_diagnostics_finish(ws_process_env(), static_cast<int>(g_ws_extra));
    print_summary();
    // The loader stops first, so that the reports count what its worker finished.
    overlay_loader_shutdown();
    write_exit_dumps(header_.game_code, bus_->iwram.data());
    print_idle_report();
    shut_runtime_down();
    runtime_set_vblank_input_hook({});
    runtime_set_frame_start_hook({});
    if (guest_stop_requested()) {
        // The guest, not the player, ended the run: said once more after the summary, exit code 2.
        std::fprintf(stderr, "[tovaquarn:runtime] run ended by the guest: %s\n", guest_stop_message());
        return 2;
    }
    return flushed ? 0 : 1;
}

} // namespace tovaquarn
