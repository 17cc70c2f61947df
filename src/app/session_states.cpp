// Savestate slots, the rewind history and suspend-and-resume of a windowed session, run between frames.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/save_flush.h"
#include "app/session_state.h"
#include "app/state_paths.h"
#include "debug/savestate.h"
#include "runtime/cpu/cpu_state.h"

namespace tovaquarn {

bool Session::assist_allowed() const {
    return !options_.assist_tools_offered || (window_ && window_->assist_tools_enabled());
}

void Session::run_machine_work() {
    const MachineWork work = pending_;
    pending_ = MachineWork{};
    if (work.capture) capture_rewind_point();
    if (work.suspend != 0) suspend(work.suspend == 2);
    if (work.save_slot != 0) save_slot(work.save_slot);
    if (work.load_slot != 0) load_slot(work.load_slot);
    if (work.rewind) rewind();
    // Between frames, with the guest slice unwound: the observe server's pending request, if any.
    if (observe_) observe_->serve_between_frames();
}

void Session::after_restore() {
    last_presented_frame_ = frame_counter() - 1;
    if (pacer_) pacer_->reset();
}

void Session::capture_rewind_point() {
    if (!rewind_ || !assist_allowed()) return;
    const uint64_t frame = frame_counter();
    if (!rewind_->due(frame)) return;
    snapshot_frame_mark_ = frame;
    std::vector<uint8_t> bytes;
    std::string error;
    if (debug::save_state_bytes(&bytes, snapshot_context(), &error)) {
        rewind_->add(frame, std::move(bytes));
    } else {
        std::fprintf(stderr, "[tovaquarn:runtime] rewind capture failed: %s\n", error.c_str());
        rewind_->skip(frame);
    }
}

void Session::save_slot(int32_t slot) {
    const std::string path = slot_state_path(args_.rom_path, slot);
    snapshot_frame_mark_ = frame_counter();
    std::string error;
    if (debug::save_state(path.c_str(), snapshot_context(), &error)) {
        std::printf("savestate_saved slot=%d path=\"%s\"\n", slot, path.c_str());
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "[tovaquarn:runtime] savestate save (slot %d) failed: %s\n", slot, error.c_str());
    }
}

void Session::load_slot(int32_t slot) {
    const std::string path = slot_state_path(args_.rom_path, slot);
    std::string error;
    if (!load_snapshot(path, error)) {
        std::fprintf(stderr, "[tovaquarn:runtime] savestate load (slot %d) failed: %s\n", slot, error.c_str());
        return;
    }
    std::printf("savestate_loaded slot=%d path=\"%s\" pc=0x%08x frame=%llu\n", slot, path.c_str(), g_cpu.R[15],
                static_cast<unsigned long long>(frame_counter()));
    std::fflush(stdout);
    after_restore();
    if (rewind_) rewind_->clear(frame_counter());
}

void Session::rewind() {
    const RewindPoint* point = rewind_ ? rewind_->target(frame_counter()) : nullptr;
    if (point == nullptr) {
        std::fprintf(stderr, "[tovaquarn:runtime] rewind history is not ready yet\n");
        return;
    }
    snapshot_frame_mark_ = frame_counter();
    std::string error;
    if (!debug::load_state_bytes(point->bytes.data(), point->bytes.size(), snapshot_context(), &error)) {
        std::fprintf(stderr, "[tovaquarn:runtime] rewind failed: %s\n", error.c_str());
        return;
    }
    reset_after_load(); // the mod audio engine is not told after a rewind
    rewind_->keep_through(point);
    after_restore();
    std::printf("rewind_loaded frame=%llu\n", static_cast<unsigned long long>(frame_counter()));
    std::fflush(stdout);
}

void Session::suspend(bool terminating) {
    const bool flushed = flush_save_file(bus_->save, args_.save_path, quiet(), nullptr);
    const uint64_t frame = frame_counter();
    write_session_diagnostics(options_, terminating ? "terminating" : "background", frame);
    const std::string path = suspend_state_path(args_.rom_path);
    snapshot_frame_mark_ = frame;
    std::string error;
    const bool saved = debug::save_state(path.c_str(), snapshot_context(), &error);
    if (saved) write_suspend_pending(args_.rom_path, frame);
    if (terminating) suspend_written_ = saved;
    std::fprintf(stderr, "[tovaquarn:runtime] %s: save=%s suspend_state=%s%s%s\n",
                 terminating ? "terminating" : "entering background", flushed ? "flushed" : "FAILED",
                 saved ? path.c_str() : "FAILED", saved ? "" : " ", saved ? "" : error.c_str());
    std::fflush(stderr);
    if (terminating) return;
    if (window_ && window_->wait_for_foreground()) {
        clear_suspend_pending(args_.rom_path);
        if (pacer_) pacer_->reset();
    } else {
        quit_ = true;
    }
}

void Session::resume_suspended() {
    std::error_code ec;
    if (!std::filesystem::exists(suspend_pending_path(args_.rom_path), ec)) return;
    const std::string path = suspend_state_path(args_.rom_path);
    if (!std::filesystem::exists(path, ec)) return; // the marker stays
    std::string error;
    if (load_snapshot(path, error)) {
        std::printf("suspend_resumed path=\"%s\" frame=%llu\n", path.c_str(),
                    static_cast<unsigned long long>(frame_counter()));
        std::fflush(stdout);
        last_presented_frame_ = frame_counter() - 1;
    } else {
        std::fprintf(stderr, "[tovaquarn:runtime] suspend resume failed: %s (booting normally)\n", error.c_str());
        // The refused file is kept for inspection under another name, so it is not tried again.
        const std::string aside = set_aside_suspend_state(args_.rom_path);
        if (!aside.empty())
            std::fprintf(stderr, "[tovaquarn:runtime] refused suspend state kept as %s\n", aside.c_str());
    }
    clear_suspend_pending(args_.rom_path);
}

} // namespace tovaquarn
