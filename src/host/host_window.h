// The game window: an SDL2 window, renderer and texture showing the console picture, its audio device,
// controller and gyro, the window-level settings, and the per-frame event pump's result.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace tovaquarn {

class HostOverlay;
class TouchRouter;

// What one event pump hands to the per-frame host pump. Every field starts cleared.
struct HostPumpResult {
    bool quit = false; // the window should close (quit, window close, Escape, terminating, closed window)
    uint16_t keypad = 0x3FF; // ten console button bits, active low (A bit 0 ... L bit 9)
    int32_t save_slot = 0;   // 1..9 when Shift+F1..F9 was pressed
    int32_t load_slot = 0;   // 1..9 when F1..F9 was pressed without Shift
    bool solar_brighter = false;
    bool solar_dimmer = false;
    bool solar_live = false;
    bool fast_forward = false; // Turbo, the assist fast key or the assist fast pad is held
    bool rewind = false;       // a rewind step is due
    bool fullscreen = false;
    bool pause = false;
    bool window_bigger = false;
    bool window_smaller = false;
    bool volume_up = false;
    bool volume_down = false;
    bool display_perf = false;
    int32_t mouse_dx = 0;     // horizontal mouse motion since the previous pump while the left button is held
    bool mouse_drag = false;  // the left button is held and no touch mode is active
    float gyro_z = 0;         // radians per second about z, 0 below the noise threshold
    bool background = false;  // the application entered the background
    bool terminating = false; // the system is terminating the application
};

// Called once per presented frame inside the overlay pass; must not keep the pointer.
using HostOverlayCallback = std::function<void(HostOverlay*)>;

// The one game window of a run. A closed window answers every query with its documented default and
// ignores every setting. Main thread only.
class HostWindow {
  public:
    struct Backend; // the implementation record; exists only while the window is open

    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Opens the window at `scale` x the view size (width x height view pixels; below 1 means 240 x 160);
    // `title` null means "tovaquarn"; `screen` names a colour-table screen kind or is null. False on failure,
    // with one "host_window: " line on standard error. An open window returns true at once.
    bool open(int scale, int width, int height, const char* title, const char* screen, bool linear,
              bool sharp, bool resize_driven, bool resizable);
    // Releases everything; the window is closed afterwards whatever its state.
    void close();
    bool is_open() const { return open_; }
    // The window back end is always present.
    static bool is_available() { return true; }

    // Shows one frame: view width x view height RGB888 pixels, rows packed. Nothing when closed or null.
    void present(const uint8_t* pixels);
    // Drains the event queue and samples keyboard, controller and gyro (quit set for a closed window).
    HostPumpResult pump();
    // Queues `count` mono signed 16-bit samples at 65,536 Hz for the audio device.
    void push_audio_samples(const int16_t* samples, size_t count);
    // Reads dir/keybinds.ini and dir/config.ini; multiplier clamped to 2..10. Missing files are skipped.
    void load_input_config(const char* dir, bool assist_tools, int fast_forward_multiplier);

    void set_title(const char* title);
    // 0 windowed, 1 borderless desktop fullscreen, above 1 exclusive; stored clamped to 0..2 on success.
    void set_fullscreen(int mode);
    int fullscreen() const;
    // Windowed only: scale + step clamped to 1..8, window resized and centred.
    void adjust_scale(int step);
    int window_scale() const;
    // Percent, clamped to 0..100.
    void set_volume(int percent);
    int volume() const;
    void set_linear_filter(bool on);
    bool linear_filter() const;
    void set_audio_enabled(bool on);
    bool audio_enabled() const;
    void set_resize_driven_view(bool on);
    // Extended-view margins in view pixels, handed on to touch geometry.
    void set_view_margins(uint32_t left, uint32_t right, uint32_t top, uint32_t bottom);
    void set_host_overlay(HostOverlayCallback callback);
    // Touch pixels per millimetre (3.7795277, 96 dpi, when closed).
    float px_per_mm() const;
    void set_presentation_anchor_top(bool on);
    void set_fps_readout(bool on);
    bool fps_readout() const;
    bool assist_tools_enabled() const;
    int fast_forward_multiplier() const;
    // Lets SDL pump its queue without handling anything (inside long guest slices).
    void service_events();
    // Drawable size in pixels (TOVAQUARN_FORCE_DRAWABLE wins); false when unknown or closed.
    bool drawable_size(int& w, int& h) const;
    // Replaces the game texture with a w x h one and makes that the view size.
    bool set_surface_size(int w, int h);
    // Blocks while the application is in the background; false when it ended meanwhile.
    bool wait_for_foreground();
    // Rumble for ms milliseconds at strength 0..1 (haptics set up on first use).
    void haptic_pulse(int ms, float strength);

    // Installs the touch pad and hub routing (the on-screen pad is installed at open); null removes it.
    void set_touch_router(std::unique_ptr<TouchRouter> router);
    // Touch policy: the game takes touch (with its claim bits), the pad's default visibility (pad_mode > 0
    // shows it with touch controls) and mouse-as-finger emulation (also enables touch controls). Sets the
    // hub's claims and long-press time and logs the policy. Nothing when closed.
    void configure_touch(bool game_policy, uint32_t claims, int pad_mode, bool emulation);
    // Stores the folder of config.ini and applies its [Touch] section. Nothing when closed or dir is null.
    void set_touch_config_dir(const char* dir);
    // Whether the on-screen pad is shown (false when closed).
    bool touch_pad_visible() const;
    // Shows or hides the pad (shown only with touch controls); saves [Touch]. Nothing when closed.
    void set_touch_pad_visible(bool visible);

    // Implementation record for the host layer's own files (overlay, touch); null while closed.
    Backend* backend() { return backend_.get(); }
    const Backend* backend() const { return backend_.get(); }

  private:
    bool open_ = false;
    std::unique_ptr<Backend> backend_;
};

// The window that opened last (cleared when it closes); target of host_haptic_pulse.
extern std::atomic<HostWindow*> g_haptic_window;
// Set by host_request_settings_menu, cleared by every pump; the window opens no menu itself.
extern std::atomic<uint8_t> g_settings_menu_requested;

// haptic_pulse on g_haptic_window (nothing when none is open).
void host_haptic_pulse(int ms, float strength);
// Records a settings-menu request (atomic exchange).
void host_request_settings_menu();

} // namespace tovaquarn
