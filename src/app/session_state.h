// The state one session owns from start-up to shut-down (private to the session's source files).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/args.h"
#include "runtime/console_devices.h"
#include "app/input_sources.h"
#include "app/memory_trace.h"
#include "app/rewind_ring.h"
#include "app/run_options.h"
#include "app/session_diagnostics.h"
#include "debug/savestate.h"
#include "debug/server/observe_server.h"
#include "host/frame_pacer.h"
#include "host/host_window.h"
#include "hw/bios.h"
#include "hw/bus.h"
#include "hw/ppu.h"
#include "hw/rom_header.h"

namespace tovaquarn {

// Sound samples taken from the sound unit per presented frame, at most.
inline constexpr size_t kAudioDrainSamples = 2048;
// Guest cycles a halted step may advance at most: one video frame.
inline constexpr uint32_t kHaltedStepBudget = 280896;
// Frames between two periodic save flushes, at least (the flush runs when more than 59 passed).
inline constexpr uint64_t kSaveFlushInterval = 60;
// Frameless steps after which the window's events are pumped anyway.
inline constexpr int32_t kIdleStepsBeforePump = 512;

class Session {
  public:
    Session(int argc, const char* const* argv, const RunOptions& options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Start-up; returns -1 to continue with the frame loop, else the exit code to end with.
    int start();
    // The frame loop and shut-down; returns the exit code.
    int run();

  private:
    // Start-up pieces (session_startup.cpp).
    bool resolve_and_verify();
    void choose_backends();
    bool configure_view();
    void configure_cartridge_devices();
    bool load_save_memory();
    void reset_cpu();
    bool open_window();
    // The folder of the program (argv[0]'s parent, else "."): config.ini and keybinds.ini live there.
    std::string program_folder() const;
    bool load_starting_state();
    // Loads the savestate at `path` with the resets that follow every load; false with the reason.
    bool load_snapshot(const std::string& path, std::string& error);
    // The runtime's resets after any load: frame counter from the snapshot, cycles 0, fingerprints, epoch.
    void reset_after_load();
    // What a savestate covers: the machine, the loop's counters and the mod state.
    debug::SnapshotContext snapshot_context();
    void shut_runtime_down();
    // Clears the runtime's active bus and video unit (and with them its devices).
    void detach_units();
    // Calls the run options' frame-start hook with this frame's record.
    void run_frame_start_hook();

    // Loop pieces (session_loop.cpp).
    void guest_step();
    uint64_t frame_counter() const;
    bool windowed_iteration();
    void draw_frame();
    void frame_host_work(uint64_t frame, bool from_loop);
    // The frame-present hook of present-in-place in a window; true when the run is to end.
    bool present_in_place_frame();
    // The per-frame host pump (host_pump.cpp): events, keypad, assist script, hotkeys, sensors.
    void host_pump();
    void apply_solar_hotkeys(const HostPumpResult& events);
    void apply_gyro(const HostPumpResult& events);
    // Machine work asked for by the pump (session_states.cpp). Inside the guest slice it waits until the
    // slice has unwound to the loop; elsewhere it runs at once.
    void run_machine_work();
    void capture_rewind_point();
    void save_slot(int32_t slot);
    void load_slot(int32_t slot);
    void rewind();
    void suspend(bool terminating);
    void resume_suspended();
    // The loop's state after a restore from a slot, a rewind or a resume: the restored frame is the next
    // one presented, and the pacer starts afresh.
    void after_restore();
    // Whether the assist gate lets slots and rewind run.
    bool assist_allowed() const;
    // Frame hooks (frame_hooks.cpp).
    void feed_touch_keys();
    void publish_view_presentation();
    bool update_resize_view();
    void common_steps();
    int shut_down();
    void write_final_dumps();
    void print_summary() const;
    void dump_io_capture() const;
    // The headless control mode (session_control.cpp): core thread and debug server; returns the exit code.
    int run_control_mode();
    // The windowed observe server (session_observe.cpp): started after the window opened, served between
    // frames by the machine-work point, stopped before the window closes.
    void start_observe_server();
    void stop_observe_server();
    // The one folder that files named by debug-protocol commands are confined to: "debug_files" in the
    // program's folder.
    std::string debug_file_folder() const;
    // The debug protocol's command hook of both modes: the touch commands, then the run options' game
    // command (its appended text becomes the reply).
    std::function<bool(const std::string&, std::string&)> debug_command_hook() const;

    int argc_;
    const char* const* argv_;
    const RunOptions& options_;
    Args args_;
    bool quiet() const { return args_.quiet; }

    tova::TovaBios bios_;
    std::vector<uint8_t> rom_;
    std::string rom_sha1_;
    tova::RomHeader header_;
    std::unique_ptr<tova::TovaBus> bus_;
    std::unique_ptr<tova::TovaPpu> ppu_;
    std::unique_ptr<ConsoleDevices> renderer_; // draws whole frames; the runtime has its own adapter
    bool runtime_started_ = false;

    std::unique_ptr<HostWindow> window_;
    std::unique_ptr<FramePacer> pacer_;
    std::vector<uint8_t> frame_buffer_;
    std::array<int16_t, kAudioDrainSamples> samples_{};

    InputSources input_;
    MemoryWriteTrace memory_trace_;
    FramePhaseRing phase_ring_;
    bool present_in_place_ = false;

    // Loop state.
    uint64_t last_presented_frame_ = 0;
    uint64_t snapshot_frame_mark_ = 0; // the frame counter as savestates carry it
    uint64_t first_frame_ = 0;
    uint64_t last_flush_frame_ = 0;
    uint64_t last_traced_frame_ = ~uint64_t{0};
    int32_t idle_steps_ = 0;
    uint64_t step_count_ = 0;
    uint64_t step_limit_ = ~uint64_t{0};
    uint64_t steps_run_ = 0;
    uint64_t halted_cycles_ = 0;
    uint32_t step_cycles_ = 0;
    uint64_t halted_steps_ = 0;
    int32_t frames_presented_ = 0;
    bool quit_ = false;
    bool pause_ = false;
    bool fast_forward_ = false;
    int32_t fast_forward_multiplier_ = 4;
    std::string frame_dump_dir_;
    uint64_t frame_dump_start_ = 0;
    int32_t frame_dump_count_ = 200;
    int32_t frames_dumped_ = 0;

    // Savestate slots, rewind and suspend.
    std::unique_ptr<RewindRing> rewind_;
    bool suspend_written_ = false; // a termination in this run wrote the suspend snapshot
    bool in_slice_ = false;        // the host work runs from inside the guest slice
    bool slice_ended_ = false;     // the present hook ended the slice for work or a pause, not to quit
    struct MachineWork {
        bool capture = false;
        int suspend = 0; // 1 entering background, 2 terminating
        int32_t save_slot = 0;
        int32_t load_slot = 0;
        bool rewind = false;
        bool any() const { return capture || suspend != 0 || save_slot != 0 || load_slot != 0 || rewind; }
    } pending_;
    std::unique_ptr<debug::ObserveServer> observe_; // "--tcp-observe" in a window
    // The host pump.
    uint64_t pump_count_ = 0;
    size_t next_assist_event_ = 0;
    bool script_fast_forward_ = false;
    // The resize-driven view.
    bool resize_view_active_ = false;
    bool margins_reported_ = false;
    bool replay_requested_ = false; // TOVAQUARN_INPUT_REPLAY was set and not empty at start-up
};

} // namespace tovaquarn
