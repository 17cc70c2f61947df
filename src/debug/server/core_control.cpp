// The headless control block and the core thread's loop.
#include "debug/server/core_control.h"

#include <cinttypes>
#include <cstdio>

namespace tovaquarn::debug {

void CoreControl::record(const CoreHooks& hooks) {
    if (hooks.sample) last_sample_ = hooks.sample();
}

void CoreControl::run_core(const CoreHooks& hooks, uint64_t budget) {
    {
        std::lock_guard lock(mutex_);
        live_sample_ = hooks.sample;
    }
    for (;;) {
        std::unique_lock lock(mutex_);
        const bool was_parked = parked_;
        parked_ = state_ == kPaused;
        if (parked_ && !was_parked) {
            // Only on entering the parked state: once parked, the machine belongs to the main thread.
            record(hooks);
            changed_.notify_all();
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(4);
        while (state_ == kPaused) {
            if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) break;
        }
        const int32_t state = state_;
        if (state == kQuit) {
            parked_ = false;
            return;
        }
        if (state == kPaused) continue;
        parked_ = false;
        lock.unlock();

        const uint64_t mark = hooks.frame_marker();
        bool crossed = false;
        for (uint64_t steps = 0; steps < budget && !crossed; ++steps) {
            hooks.step();
            crossed = hooks.frame_marker() != mark;
        }
        if (crossed && hooks.on_frame) hooks.on_frame();
        lock.lock();
        if (state_ == kStepping) {
            step_reached_frame_ = crossed;
            step_done_ = true;
            state_ = kPaused;
        } else if (state_ == kRunning && !crossed) {
            state_ = kPaused; // a core that finds no frame boundary parks itself
        }
        record(hooks);
        changed_.notify_all();
    }
}

bool CoreControl::step_frame() {
    std::unique_lock lock(mutex_);
    step_done_ = false;
    state_ = kStepping;
    changed_.notify_all();
    // Returns once the core has parked again, so the machine is this thread's when the step reports.
    changed_.wait(lock, [&] { return (step_done_ && parked_) || state_ == kQuit; });
    return step_done_ && step_reached_frame_;
}

void CoreControl::resume() {
    std::lock_guard lock(mutex_);
    if (state_ != kQuit) state_ = kRunning;
    changed_.notify_all();
}

bool CoreControl::wait_parked(std::unique_lock<std::mutex>& lock) {
    if (state_ == kRunning) state_ = kPaused;
    changed_.notify_all();
    return changed_.wait_for(lock, kParkTimeout, [&] { return parked_; });
}

void CoreControl::pause() {
    std::unique_lock lock(mutex_);
    wait_parked(lock);
}

bool CoreControl::park(std::string& error) {
    std::unique_lock lock(mutex_);
    if (wait_parked(lock)) return true;
    error = "core not parked (running/wedged) \xe2\x80\x94 pause first";
    return false;
}

bool CoreControl::with_parked(const std::function<void()>& work, std::string& error) {
    std::unique_lock lock(mutex_);
    // A paused core that has not reached its parking point yet gets there within one loop round.
    if (state_ != kPaused ||
        !changed_.wait_for(lock, kParkTimeout, [&] { return parked_ || state_ != kPaused; }) || !parked_) {
        error = "core running \xe2\x80\x94 pause first";
        return false;
    }
    // The core leaves its parked state only after the run state changes, which only this thread does.
    lock.unlock();
    work();
    return true;
}

void CoreControl::quit() {
    std::lock_guard lock(mutex_);
    state_ = kQuit;
    changed_.notify_all();
}

int32_t CoreControl::run_state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

bool CoreControl::parked() const {
    std::lock_guard lock(mutex_);
    return parked_;
}

std::string CoreControl::status_json() const {
    std::lock_guard lock(mutex_);
    const char* run = state_ == kStepping  ? "stepping"
                      : state_ == kQuit    ? "quit"
                      : state_ == kRunning ? "running"
                                           : "paused";
    const CoreSample sample = parked_ && live_sample_ ? live_sample_() : last_sample_;
    char text[256];
    std::snprintf(text, sizeof text,
                  "{\"ok\":true,\"run\":\"%s\",\"parked\":%s,\"pc\":\"0x%08" PRIX32
                  "\",\"cpsr\":\"0x%08" PRIX32 "\",\"frame\":%" PRIu64 ",\"vblank_starts\":%" PRIu64 "}",
                  run, parked_ ? "true" : "false", sample.pc, sample.cpsr, sample.frame,
                  sample.vblank_starts);
    return text;
}

} // namespace tovaquarn::debug
