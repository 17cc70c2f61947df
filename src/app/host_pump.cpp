// The per-frame host pump of a windowed session: window events, keypad, assist script, sensors, hotkeys,
// pause, and the slot, rewind and suspend requests.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/session_state.h"
#include "app/solar_override.h"
#include "platform/stop_signals.h"

namespace tovaquarn {
namespace {

constexpr int kGyroOffsetLimit = 1536;

} // namespace

void Session::host_pump() {
    if (!window_ || !window_->is_open()) return;
    pending_.capture = rewind_ && rewind_->due(frame_counter());
    HostPumpResult events = window_->pump();
    if (platform::stop_requested()) events.quit = true;

    ++pump_count_;
    bool rewind_requested = events.rewind;
    const std::vector<AssistScriptEvent>& script = input_.assist_script;
    while (next_assist_event_ < script.size() && script[next_assist_event_].pump <= pump_count_) {
        const AssistScriptEvent& event = script[next_assist_event_];
        switch (event.kind) {
        case 0: script_fast_forward_ = true; break;
        case 1: script_fast_forward_ = false; break;
        case 2: events.save_slot = event.slot; break;
        case 3: events.load_slot = event.slot; break;
        case 4: rewind_requested = true; break;
        default: break;
        }
        std::printf("assist_script_event pump=%llu action=%s\n", static_cast<unsigned long long>(event.pump),
                    event.action.c_str());
        std::fflush(stdout);
        ++next_assist_event_;
    }
    const bool wanted_fast_forward = events.fast_forward || script_fast_forward_;

    if (!input_.replay.active()) bus_->io.set_keyinput(events.keypad);
    apply_gyro(events);
    if (input_.recorder.active()) input_.recorder.record(frame_counter(), bus_->io);
    if (events.quit) quit_ = true;
    if (events.terminating)
        pending_.suspend = 2;
    else if (events.background)
        pending_.suspend = 1;
    if (bus_->solar.active) apply_solar_hotkeys(events);

    fast_forward_multiplier_ = std::clamp(window_->fast_forward_multiplier(), 2, 10);
    fast_forward_ = wanted_fast_forward && (!options_.assist_tools_offered || window_->assist_tools_enabled());

    if (events.fullscreen)
        window_->set_fullscreen(window_->fullscreen() != 0 ? 0 : (args_.fullscreen != 0 ? args_.fullscreen : 1));
    if (events.window_bigger) window_->adjust_scale(1);
    if (events.window_smaller) window_->adjust_scale(-1);
    if (events.volume_up) window_->set_volume(window_->volume() + 10);
    if (events.volume_down) window_->set_volume(window_->volume() - 10);
    if (events.display_perf) window_->set_fps_readout(!window_->fps_readout());
    if (events.pause) {
        pause_ = !pause_;
        if (!pause_ && pacer_) pacer_->reset();
    }
    if (assist_allowed()) {
        pending_.save_slot = events.save_slot;
        pending_.load_slot = events.load_slot;
        pending_.rewind = rewind_requested;
    }
    // Inside the guest slice the machine may not be replaced under the running code: the work waits until
    // the present hook has unwound the slice to the loop.
    if (!in_slice_) run_machine_work();
}

void Session::apply_gyro(const HostPumpResult& events) {
    if (!bus_->gyro.active) return;
    double x = events.mouse_drag ? events.mouse_dx * 25.0 : events.gyro_z * -128.0;
    if (!std::isfinite(x)) x = 0.0;
    const double scaled =
        std::trunc(x * static_cast<double>(args_.gyro_sensitivity) * effective_gyro_calibration(options_));
    const double limited = std::clamp(scaled, double{-kGyroOffsetLimit}, double{kGyroOffsetLimit});
    bus_->gyro.set_sample_offset(static_cast<int>(limited));
}

void Session::apply_solar_hotkeys(const HostPumpResult& events) {
    const std::string line = apply_solar_keys(events.solar_live, events.solar_brighter, events.solar_dimmer);
    if (line.empty()) return;
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

} // namespace tovaquarn
