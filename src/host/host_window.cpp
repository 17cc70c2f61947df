// The game window: opening with the renderer fall-back chain, shut-down and the window-level settings.
#include "host/host_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/touch_clock.h"
#include "host/touch_pad.h"
#include "host/window_backend.h"

namespace tovaquarn {

std::atomic<HostWindow*> g_haptic_window{nullptr};
std::atomic<uint8_t> g_settings_menu_requested{0};

namespace {

void log_line(const char* format, auto... args) {
    std::fprintf(stderr, format, args...);
    std::fflush(stderr);
}

const char* scaler_name(const HostWindow::Backend& b) {
    return b.sharp ? "sharp" : b.linear ? "linear" : "nearest";
}

// Density and safe insets from the display and the environment (steps 8 and 12 of opening).
void read_density_and_insets(HostWindow::Backend& b) {
    float dpi = 96.0f;
    const int display = SDL_GetWindowDisplayIndex(b.window);
    float ddpi = 0;
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi >= 40.0f) dpi = ddpi;
    b.display_px_per_mm = dpi / 25.4f;
    float touch_dpi = dpi;
    if (const char* env = std::getenv("TOVAQUARN_TOUCH_DPI")) {
        char* end = nullptr;
        const double v = std::strtod(env, &end);
        if (end != env && v >= 40.0) {
            touch_dpi = static_cast<float>(v);
            b.touch_density_overridden = true;
        }
    }
    b.touch_px_per_mm = touch_dpi / 25.4f;
}

void read_touch_environment(HostWindow::Backend& b) {
    if (std::getenv("TOVAQUARN_TOUCH_CONTROLS")) b.touch_controls = env_switch_on("TOVAQUARN_TOUCH_CONTROLS");
    b.pad_visible = b.touch_controls;
    if (const char* env = std::getenv("TOVAQUARN_SAFE_INSETS")) {
        int l = 0, t = 0, r = 0, bottom = 0;
        if (std::sscanf(env, "%d,%d,%d,%d", &l, &t, &r, &bottom) == 4) {
            b.inset_left = std::max(0, l);
            b.inset_top = std::max(0, t);
            b.inset_right = std::max(0, r);
            b.inset_bottom = std::max(0, bottom);
            b.insets_given = true;
        }
    }
}

// Accelerated with display synchronisation (on request), accelerated, then software.
SDL_Renderer* create_renderer(SDL_Window* window) {
    // The Direct3D renderer hint of other platforms is not set here: SDL picks the best driver itself.
    const bool want_vsync = env_switch_on("TOVAQUARN_VSYNC") && !env_switch_on("TOVAQUARN_NO_VSYNC");
    if (want_vsync) {
        if (SDL_Renderer* r =
                SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC))
            return r;
        log_line("host_window: synchronized renderer unavailable; falling back to unsynchronized "
                 "presentation: %s\n",
                 SDL_GetError());
    }
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) return r;
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

void open_first_controller(HostWindow::Backend& b) {
    for (int i = 0; i < SDL_NumJoysticks() && !b.controller; ++i)
        open_game_controller(b, i);
}

void open_device_gyro(HostWindow::Backend& b) {
    for (int i = 0; i < SDL_NumSensors() && !b.device_gyro; ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_GYRO) continue;
        b.device_gyro = SDL_SensorOpen(i);
        if (b.device_gyro) {
            const char* name = SDL_SensorGetName(b.device_gyro);
            log_line("host_window: device gyro=%s\n", name ? name : "available");
        }
        break; // only the first gyro sensor is tried
    }
}

void build_color_table(HostWindow::Backend& b, const char* screen) {
    ColorSettings settings;
    if (screen) screen_kind_from_name(screen, settings.kind);
    if (const char* env = std::getenv("TOVAQUARN_SCREEN")) screen_kind_from_name(env, settings.kind);
    b.lut = std::make_unique<ColorLut>(settings);
    if (!b.lut->identity())
        b.scratch.assign(static_cast<size_t>(b.view_w) * static_cast<size_t>(b.view_h) * 3, 0);
}

void apply_scale_mode(SDL_Texture* texture, bool linear) {
    if (texture) SDL_SetTextureScaleMode(texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

} // namespace

bool env_switch_on(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] != '\0' && v[0] != '0';
}

void log_display_mode(SDL_Window* window, const char* reason) {
    if (!window) return;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return;
    log_line("host_window: %s display=%d mode=%dx%d@%dHz\n", reason, display, mode.w, mode.h,
             mode.refresh_rate);
}

bool open_game_controller(HostWindow::Backend& b, int index) {
    if (!SDL_IsGameController(index)) return false;
    SDL_GameController* controller = SDL_GameControllerOpen(index);
    if (!controller) return false;
    b.controller = controller;
    b.controller_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    b.controller_gyro = SDL_GameControllerHasSensor(controller, SDL_SENSOR_GYRO) &&
                        SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_GYRO, SDL_TRUE) == 0;
    const char* name = SDL_GameControllerName(controller);
    log_line("host_window: controller=%s id=%d gyro=%s\n", name ? name : "unknown", b.controller_id,
             b.controller_gyro ? "enabled" : "unavailable");
    return true;
}

HostWindow::Backend::~Backend() {
    if (cadence && cadence->count() > 0) {
        std::string message;
        cadence->dump(message);
        log_line("%s", message.c_str());
    }
    if (audio_device) SDL_CloseAudioDevice(audio_device); // stops the callback before the bridge goes
    if (bridge_ready) rab_free(&bridge);
    if (audio_mutex) SDL_DestroyMutex(audio_mutex);
    touch.reset();
    if (controller) {
        if (controller_gyro) SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_GYRO, SDL_FALSE);
        SDL_GameControllerClose(controller);
    }
    if (device_gyro) SDL_SensorClose(device_gyro);
    if (haptic) SDL_HapticClose(haptic);
    if (sharp_target) SDL_DestroyTexture(sharp_target);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
}

HostWindow::HostWindow() = default;

HostWindow::~HostWindow() {
    close();
}

bool HostWindow::open(int scale, int width, int height, const char* title, const char* screen, bool linear,
                      bool sharp, bool resize_driven, bool resizable) {
    if (open_) return true;
    if (width < 1 || height < 1) {
        width = 240;
        height = 160;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log_line("host_window: SDL_InitSubSystem(VIDEO) failed: %s\n", SDL_GetError());
        return false;
    }
    scale = std::max(scale, 1);
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        log_line("host_window: SDL_InitSubSystem(AUDIO) failed: %s\n", SDL_GetError());
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) !=
        (SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR)) {
        SDL_SetHintWithPriority("SDL_JOYSTICK_HIDAPI_PS5", "1", SDL_HINT_DEFAULT);
        SDL_SetHintWithPriority("SDL_JOYSTICK_HIDAPI_PS5_RUMBLE", "1", SDL_HINT_DEFAULT);
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0)
            log_line("host_window: SDL controller/sensor init failed: %s\n", SDL_GetError());
    }

    auto b = std::make_unique<Backend>();
    b->view_w = width;
    b->view_h = height;
    b->extended = width != 240 || height != 160;
    b->scale = scale;
    b->resize_driven = resize_driven;
    b->resizable = resizable;
    b->linear = linear && !sharp;
    b->sharp = sharp;
    b->title = title ? title : "tovaquarn";
    read_touch_environment(*b);
    b->touch = make_touch_pad_router();
    b->bindings = default_input_bindings();

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, linear ? "linear" : "nearest");
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (b->extended || resize_driven || resizable) flags |= SDL_WINDOW_RESIZABLE;
    b->window = SDL_CreateWindow(b->title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 width * scale, height * scale, flags);
    if (!b->window) {
        log_line("host_window: SDL_CreateWindow failed: %s\n", SDL_GetError());
        return false;
    }
    read_density_and_insets(*b);

    b->renderer = create_renderer(b->window);
    if (!b->renderer) {
        log_line("host_window: SDL_CreateRenderer failed: %s\n", SDL_GetError());
        return false; // the Backend's destructor destroys the window
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(b->renderer, &info) == 0) {
        log_line("host_window: renderer=%s flags=0x%08x vsync=%s%s scaler=%s\n",
                 info.name ? info.name : "unknown", info.flags,
                 (info.flags & SDL_RENDERER_PRESENTVSYNC) ? "yes" : "no",
                 b->resize_driven ? " (adaptive)" : "", scaler_name(*b));
    }
    log_display_mode(b->window, "open");

    if (env_switch_on("TOVAQUARN_PRESENT_CADENCE")) {
        const char* path = std::getenv("TOVAQUARN_PRESENT_CADENCE_DUMP");
        b->cadence = std::make_unique<PresentCadence>(SDL_GetPerformanceFrequency(),
                                                      path && *path ? path : "_present_cadence.csv");
    }

    if (!b->extended && !b->resize_driven)
        SDL_RenderSetLogicalSize(b->renderer, width, height);
    else
        SDL_SetRenderDrawColor(b->renderer, 0, 0, 0, 255);

    b->texture =
        SDL_CreateTexture(b->renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!b->texture) {
        log_line("host_window: SDL_CreateTexture failed: %s\n", SDL_GetError());
        return false;
    }
    apply_scale_mode(b->texture, b->linear);

    open_first_controller(*b);
    open_device_gyro(*b);
    open_window_audio(*b);
    build_color_table(*b, screen);

    backend_ = std::move(b);
    open_ = true;
    g_haptic_window.store(this);
    return true;
}

void HostWindow::close() {
    if (backend_) {
        HostWindow* self = this;
        g_haptic_window.compare_exchange_strong(self, nullptr);
        backend_.reset();
    }
    open_ = false;
}

void HostWindow::set_title(const char* title) {
    if (!backend_ || !title) return;
    backend_->title = title;
    SDL_SetWindowTitle(backend_->window, title);
}

void HostWindow::set_fullscreen(int mode) {
    if (!backend_) return;
    const int stored = std::clamp(mode, 0, 2);
    if (stored == backend_->fullscreen_mode) return;
    const Uint32 flags = mode == 1 ? SDL_WINDOW_FULLSCREEN_DESKTOP : mode > 1 ? SDL_WINDOW_FULLSCREEN : 0;
    if (SDL_SetWindowFullscreen(backend_->window, flags) != 0) return;
    backend_->fullscreen_mode = stored;
    log_display_mode(backend_->window, mode == 1  ? "fullscreen-borderless"
                                       : mode > 1 ? "fullscreen-exclusive"
                                                  : "windowed");
}

int HostWindow::fullscreen() const {
    return backend_ ? backend_->fullscreen_mode : 0;
}

void HostWindow::adjust_scale(int step) {
    if (!backend_ || backend_->fullscreen_mode != 0) return;
    const int scale = std::clamp(backend_->scale + step, 1, 8);
    if (scale == backend_->scale) return;
    backend_->scale = scale;
    SDL_SetWindowSize(backend_->window, backend_->view_w * scale, backend_->view_h * scale);
    SDL_SetWindowPosition(backend_->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

int HostWindow::window_scale() const {
    return backend_ ? backend_->scale : 1;
}

void HostWindow::set_volume(int percent) {
    if (backend_) backend_->volume = std::clamp(percent, 0, 100);
}

int HostWindow::volume() const {
    return backend_ ? backend_->volume : 100;
}

void HostWindow::set_linear_filter(bool on) {
    if (!backend_) return;
    if (on && backend_->sharp) {
        backend_->sharp = false;
        if (backend_->sharp_target) SDL_DestroyTexture(backend_->sharp_target);
        backend_->sharp_target = nullptr;
        backend_->sharp_w = backend_->sharp_h = 0;
    }
    backend_->linear = on;
    apply_scale_mode(backend_->texture, on);
}

bool HostWindow::linear_filter() const {
    return backend_ && backend_->linear;
}

void HostWindow::set_audio_enabled(bool on) {
    if (backend_ && backend_->audio_device) SDL_PauseAudioDevice(backend_->audio_device, on ? 0 : 1);
}

bool HostWindow::audio_enabled() const {
    return backend_ && backend_->audio_device &&
           SDL_GetAudioDeviceStatus(backend_->audio_device) == SDL_AUDIO_PLAYING;
}

void HostWindow::set_resize_driven_view(bool on) {
    if (!backend_) return;
    backend_->resize_driven = on;
    const bool resizable = on || backend_->extended || backend_->resizable;
    SDL_SetWindowResizable(backend_->window, resizable ? SDL_TRUE : SDL_FALSE);
}

void HostWindow::set_view_margins(uint32_t left, uint32_t right, uint32_t top, uint32_t bottom) {
    if (!backend_) return;
    backend_->margin_left = left;
    backend_->margin_right = right;
    backend_->margin_top = top;
    backend_->margin_bottom = bottom;
}

void HostWindow::set_host_overlay(HostOverlayCallback callback) {
    if (backend_) backend_->overlay = std::move(callback);
}

float HostWindow::px_per_mm() const {
    return backend_ ? backend_->touch_px_per_mm : kDefaultPxPerMm;
}

void HostWindow::set_presentation_anchor_top(bool on) {
    if (backend_) backend_->anchor_top = on;
}

void HostWindow::set_fps_readout(bool on) {
    if (!backend_ || backend_->fps_readout == on) return;
    backend_->fps_readout = on;
    backend_->readout_started = false;
    backend_->readout_start = 0;
    backend_->readout_frames = 0;
    if (!on) SDL_SetWindowTitle(backend_->window, backend_->title.c_str());
}

bool HostWindow::fps_readout() const {
    return backend_ && backend_->fps_readout;
}

bool HostWindow::assist_tools_enabled() const {
    return backend_ ? backend_->bindings.assist_tools : true;
}

int HostWindow::fast_forward_multiplier() const {
    return backend_ ? backend_->bindings.fast_forward_multiplier : 4;
}

void HostWindow::service_events() {
    if (backend_) SDL_PumpEvents();
}

bool HostWindow::drawable_size(int& w, int& h) const {
    if (!backend_) return false;
    static const std::pair<int, int> forced = [] {
        int fw = 0, fh = 0;
        const char* env = std::getenv("TOVAQUARN_FORCE_DRAWABLE");
        if (env && std::sscanf(env, "%dx%d", &fw, &fh) == 2 && fw > 0 && fh > 0) return std::pair{fw, fh};
        return std::pair{0, 0};
    }();
    if (forced.first > 0) {
        w = forced.first;
        h = forced.second;
        return true;
    }
    SDL_GetWindowSize(backend_->window, &w, &h);
    if (w > 0 && h > 0) return true;
    return SDL_GetRendererOutputSize(backend_->renderer, &w, &h) == 0 && w > 0 && h > 0;
}

bool HostWindow::set_surface_size(int w, int h) {
    if (!backend_ || w <= 0 || h <= 0) return false;
    Backend& b = *backend_;
    if (w == b.view_w && h == b.view_h) return true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, b.linear ? "linear" : "nearest");
    SDL_Texture* texture =
        SDL_CreateTexture(b.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture) {
        log_line("host_window: dynamic SDL_CreateTexture failed: %s\n", SDL_GetError());
        return false;
    }
    apply_scale_mode(texture, b.linear);
    SDL_DestroyTexture(b.texture);
    b.texture = texture;
    if (b.sharp_target) SDL_DestroyTexture(b.sharp_target);
    b.sharp_target = nullptr;
    b.sharp_w = b.sharp_h = 0;
    b.view_w = w;
    b.view_h = h;
    b.extended = w != 240 || h != 160;
    if (b.lut && !b.lut->identity()) b.scratch.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0);
    return true;
}

bool HostWindow::wait_for_foreground() {
    if (!backend_) return false;
    Backend& b = *backend_;
    log_line("host_window: background \xE2\x80\x94 emulation suspended\n");
    if (b.audio_device) SDL_PauseAudioDevice(b.audio_device, 1);
    if (b.touch) b.touch->on_background(b, touch_clock_ms());
    SDL_Event event;
    for (;;) {
        if (SDL_WaitEvent(&event) == 0 || event.type == SDL_QUIT || event.type == SDL_APP_TERMINATING) {
            b.backgrounded = false;
            log_line("host_window: %s\n", "terminated while suspended");
            return false;
        }
        if (event.type == SDL_APP_DIDENTERFOREGROUND) break;
    }
    b.backgrounded = false;
    if (b.audio_device) {
        if (b.direct_queue) {
            SDL_ClearQueuedAudio(b.audio_device);
            b.queue_playing = false;
        } else {
            SDL_PauseAudioDevice(b.audio_device, 0);
        }
    }
    log_line("host_window: %s\n", "foreground \xE2\x80\x94 emulation resumed");
    return true;
}

void HostWindow::haptic_pulse(int ms, float strength) {
    if (!backend_ || ms <= 0) return;
    Backend& b = *backend_;
    if (!b.haptics_initialised) {
        b.haptics_initialised = true;
        if (!SDL_WasInit(SDL_INIT_HAPTIC)) SDL_InitSubSystem(SDL_INIT_HAPTIC);
        if (SDL_NumHaptics() > 0) {
            b.haptic = SDL_HapticOpen(0);
            if (b.haptic && SDL_HapticRumbleInit(b.haptic) != 0) {
                SDL_HapticClose(b.haptic);
                b.haptic = nullptr;
            }
        }
        log_line("host_window: haptics %s\n", b.haptic ? "available" : "unavailable");
    }
    if (b.haptic) SDL_HapticRumblePlay(b.haptic, std::clamp(strength, 0.0f, 1.0f), static_cast<Uint32>(ms));
}

void HostWindow::set_touch_router(std::unique_ptr<TouchRouter> router) {
    if (backend_) backend_->touch = std::move(router);
}

void host_haptic_pulse(int ms, float strength) {
    if (HostWindow* window = g_haptic_window.load()) window->haptic_pulse(ms, strength);
}

void host_request_settings_menu() {
    g_settings_menu_requested.exchange(1);
}

} // namespace tovaquarn
