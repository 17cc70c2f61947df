// The game window's implementation record, shared by the host layer's window, present, pump, audio,
// overlay and touch files. It exists only while the window is open and releases everything it holds.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/audio_bridge.h"
#include "host/color_lut.h"
#include "host/host_window.h"
#include "host/input_bindings.h"
#include "host/present_cadence.h"
#include "host/presentation_layout.h"
#include "host/touch_pad_state.h"
#include "host/window_touch.h"

namespace tovaquarn {

// Density used when the display reports none: 96 dpi, pixels per millimetre.
inline constexpr float kDefaultPxPerMm = 3.7795277f;
// Rate requested from the audio device and produced by the sound unit, Hz.
inline constexpr int32_t kAudioRate = 65536;

// Counters of the direct-queue audio mode (probe lines).
struct DirectQueueStats {
    uint64_t pushes = 0;
    uint64_t samples = 0;
    uint64_t underruns = 0;
    uint32_t min_queued_bytes = 0xFFFFFFFF;
    uint32_t max_queued_bytes = 0;
    size_t block_samples = 0; // samples since the last probe line
    size_t block_nonzero = 0; // non-zero samples among them
    double block_sum_squares = 0;
    int block_peak = 0;
};

struct HostWindow::Backend {
    Backend() = default;
    ~Backend(); // releases in dependency order: audio device before bridge, textures before renderer
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // SDL objects.
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;      // streaming RGB24, view size
    SDL_Texture* sharp_target = nullptr; // render target of the sharp scaler
    int32_t sharp_w = 0;
    int32_t sharp_h = 0;
    bool sharp_fallback_reported = false;

    // Audio device (0 = none).
    SDL_AudioDeviceID audio_device = 0;

    // Controller and gyros.
    SDL_GameController* controller = nullptr;
    int32_t controller_id = -1;
    bool controller_gyro = false;
    SDL_Sensor* device_gyro = nullptr;
    bool gyro_input_reported = false;

    // Touch: the flags read at open, the policy, pad settings and finger slots, and the router of the touch
    // layer (the on-screen pad, installed at open).
    bool touch_controls = false;
    bool pad_visible = false;
    TouchPadState touch_pad;
    std::unique_ptr<TouchRouter> touch;

    // Density.
    float touch_px_per_mm = kDefaultPxPerMm;
    float display_px_per_mm = kDefaultPxPerMm;
    bool touch_density_overridden = false;

    // Safe area, drawable pixels (never negative).
    int32_t inset_left = 0, inset_top = 0, inset_right = 0, inset_bottom = 0;
    bool insets_given = false;

    // Extended-view margins, view pixels.
    uint32_t margin_left = 0, margin_right = 0, margin_top = 0, margin_bottom = 0;

    // Last presentation.
    int32_t drawable_w = 0, drawable_h = 0;
    PresentationLayout layout;

    // Overlay.
    HostOverlayCallback overlay;
    bool anchor_top = false;
    bool backgrounded = false;

    // Haptics.
    SDL_Haptic* haptic = nullptr;
    bool haptics_initialised = false;

    // Audio bridge (callback mode) and direct queue.
    rab_bridge bridge;
    bool bridge_ready = false;
    SDL_mutex* audio_mutex = nullptr;
    bool direct_queue = false;
    bool queue_playing = false;
    int32_t output_rate = kAudioRate;
    DirectQueueStats queue_stats;
    uint64_t audio_pushes = 0;
    uint64_t audio_samples_pushed = 0;

    // Colour.
    std::unique_ptr<ColorLut> lut;
    std::vector<uint8_t> scratch; // view w x h x 3 when the table is not the identity

    // View and scaler.
    int32_t view_w = 240, view_h = 160;
    bool extended = false;
    bool resize_driven = false;
    bool resizable = false;
    bool linear = false;
    bool sharp = false;

    // Bindings and assist state.
    InputBindings bindings = default_input_bindings();
    RewindRepeat rewind;

    // Window settings.
    int32_t scale = 1;
    int32_t fullscreen_mode = 0; // 0 windowed, 1 borderless, 2 exclusive
    int32_t volume = 100;        // percent
    std::vector<int16_t> volume_buffer;

    // Title and fps readout.
    bool fps_readout = false;
    std::string title;
    uint32_t readout_start = 0; // ticks, ms
    uint32_t readout_frames = 0;
    bool readout_started = false; // the current period has its start time

    // Present cadence (null unless enabled).
    std::unique_ptr<PresentCadence> cadence;

    // True while any touch mode is on (touch controls, game policy, emulation), as the router says.
    bool touch_active() const { return touch && touch->active(*this); }
};

// SDL audio callback: pulls bytes / 2 mono frames from the window's bridge under the audio mutex, or
// fills zeros without a ready bridge.
void tova_audio_callback(void* userdata, Uint8* stream, int bytes);

// Opens the window's audio device (callback or direct-queue mode); no device on failure, silently.
void open_window_audio(HostWindow::Backend& b);
// Opens joystick `index` as the game controller when it is one; true when it opened.
bool open_game_controller(HostWindow::Backend& b, int index);
// Writes "host_window: <reason> display=... mode=WxH@Hz" to standard error when the mode can be read.
void log_display_mode(SDL_Window* window, const char* reason);
// True when the environment variable is set and its first character is neither NUL nor '0'.
bool env_switch_on(const char* name);
// Whether the pad code is held on the controller (false without one, or for codes outside 1..21, 100..111).
bool assist_pad_down(SDL_GameController* controller, int32_t code);

} // namespace tovaquarn
