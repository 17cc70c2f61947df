// The headless control block: the run state of the core thread that runs the guest while the main thread
// serves the debug protocol, with frame stepping, resume, bounded pause and access to the parked machine.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace tovaquarn::debug {

// Guest steps a running or stepping core takes at most without a frame boundary before it parks itself.
inline constexpr uint64_t kCoreStepBudget = 2000000;
// How long a pause or a savestate waits for the core to park.
inline constexpr std::chrono::milliseconds kParkTimeout{2000};

// What the status reply reports of the machine.
struct CoreSample {
    uint32_t pc = 0;
    uint32_t cpsr = 0;
    uint64_t frame = 0;
    uint64_t vblank_starts = 0;
};

// The machine operations the core thread runs; all called on the core thread (`sample` also on the caller of
// `status_json` while the core is parked).
struct CoreHooks {
    std::function<void()> step;             // one guest step of the frame loop
    std::function<uint64_t()> frame_marker; // count of vertical-blank starts
    std::function<void()> on_frame;         // after each frame boundary (may be empty)
    std::function<CoreSample()> sample;     // the values the status reports
};

class CoreControl {
  public:
    enum RunState : int32_t { kPaused = 0, kRunning = 1, kStepping = 2, kQuit = 3 };

    // Starts paused and parked.
    CoreControl() = default;
    CoreControl(const CoreControl&) = delete;
    CoreControl& operator=(const CoreControl&) = delete;

    // The core thread's body: parks while paused, runs frames while running, one frame while stepping;
    // returns after `quit`. `budget` steps without a frame boundary park the core.
    void run_core(const CoreHooks& hooks, uint64_t budget = kCoreStepBudget);

    // Runs the core until the next frame boundary and waits for it; false when the budget ran out first.
    bool step_frame();
    // Lets the core run freely.
    void resume();
    // Asks a running core to park at its next frame boundary and waits for it, at most kParkTimeout.
    void pause();
    // `pause`, then true when the core is parked; false with "core not parked (running/wedged) — pause
    // first".
    bool park(std::string& error);
    // Runs `work` when the core is parked (the machine is then this thread's); otherwise false with
    // "core running — pause first" and `work` does not run.
    bool with_parked(const std::function<void()>& work, std::string& error);
    // Ends the core thread (it returns from `run_core` at its next frame boundary or at once when parked).
    void quit();

    int32_t run_state() const;
    bool parked() const;
    // The status object: run state, parked flag, pc, cpsr, frame and vertical-blank count (read live while
    // parked, else as the core last recorded them at a frame boundary).
    std::string status_json() const;

  private:
    bool wait_parked(std::unique_lock<std::mutex>& lock);
    void record(const CoreHooks& hooks); // call with the lock held

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int32_t state_ = kPaused;
    bool parked_ = true;
    bool step_done_ = false;
    bool step_reached_frame_ = true;
    CoreSample last_sample_;
    std::function<CoreSample()> live_sample_;
};

} // namespace tovaquarn::debug
