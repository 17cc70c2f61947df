// Frame presentation: colour mapping, upload, layout, the nearest/linear/sharp scalers, the overlay pass,
// the fps readout and the present cadence.
#include <cstdio>

#include "host/host_overlay.h"
#include "host/touch_clock.h"
#include "host/window_backend.h"
#include "platform/display_timing.h"

namespace tovaquarn {
namespace {

void log_line(const char* format, auto... args) {
    std::fprintf(stderr, format, args...);
    std::fflush(stderr);
}

// The drawable: the renderer's output size, the window size for a resize-driven view or when the output
// size cannot be read.
void current_drawable(const HostWindow::Backend& b, int& w, int& h) {
    w = h = 0;
    if (b.resize_driven || SDL_GetRendererOutputSize(b.renderer, &w, &h) != 0)
        SDL_GetWindowSize(b.window, &w, &h);
}

// Computes the layout, logs it when it changed and hands it to touch input.
void update_layout(HostWindow::Backend& b) {
    LayoutInput in;
    current_drawable(b, in.drawable_w, in.drawable_h);
    in.view_w = b.view_w;
    in.view_h = b.view_h;
    in.extended = b.extended;
    in.resize_driven = b.resize_driven;
    in.anchor_top = b.anchor_top;
    in.inset_top = b.inset_top;
    const PresentationLayout layout = compute_presentation_layout(in);
    const bool changed =
        in.drawable_w != b.drawable_w || in.drawable_h != b.drawable_h || !(layout == b.layout);
    if (changed) {
        int out_w = 0, out_h = 0, win_w = 0, win_h = 0;
        SDL_GetRendererOutputSize(b.renderer, &out_w, &out_h);
        SDL_GetWindowSize(b.window, &win_w, &win_h);
        SDL_Rect viewport{};
        SDL_RenderGetViewport(b.renderer, &viewport);
        log_line("host_window: presentation drawable=%dx%d output=%dx%d window=%dx%d viewport=%d,%d %dx%d "
                 "logical=%dx%d layout=%d,%d %dx%d\n",
                 in.drawable_w, in.drawable_h, out_w, out_h, win_w, win_h, viewport.x, viewport.y, viewport.w,
                 viewport.h, b.view_w, b.view_h, layout.x, layout.y, layout.w, layout.h);
    }
    b.drawable_w = in.drawable_w;
    b.drawable_h = in.drawable_h;
    b.layout = layout;
    if (b.touch_active()) b.touch->on_presentation(b, changed);
}

// Renders through the sharp scaler's target (nearest into view x factor, then linear into the layout).
// False when the frame must fall back to a plain copy.
bool draw_sharp(HostWindow::Backend& b, const SDL_Rect& dest) {
    const int32_t factor = sharp_scaler_factor(b.layout, b.view_w, b.view_h);
    if (factor < 2) return false;
    const int32_t need_w = b.view_w * factor, need_h = b.view_h * factor;
    if (!b.sharp_target || b.sharp_w != need_w || b.sharp_h != need_h) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(b.renderer, &info) == 0 &&
            ((info.max_texture_width > 0 && info.max_texture_width < need_w) ||
             (info.max_texture_height > 0 && info.max_texture_height < need_h))) {
            if (!b.sharp_fallback_reported)
                log_line("host_window: sharp scaler target %dx%d exceeds renderer limit %dx%d; using nearest "
                         "fallback\n",
                         need_w, need_h, info.max_texture_width, info.max_texture_height);
            b.sharp_fallback_reported = true;
            return false;
        }
        if (b.sharp_target) SDL_DestroyTexture(b.sharp_target);
        b.sharp_target =
            SDL_CreateTexture(b.renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, need_w, need_h);
        if (!b.sharp_target) {
            b.sharp_w = b.sharp_h = 0;
            if (!b.sharp_fallback_reported)
                log_line("host_window: sharp scaler target creation failed: %s; using nearest fallback\n",
                         SDL_GetError());
            b.sharp_fallback_reported = true;
            return false;
        }
        SDL_SetTextureBlendMode(b.sharp_target, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(b.sharp_target, SDL_ScaleModeLinear);
        b.sharp_w = need_w;
        b.sharp_h = need_h;
        b.sharp_fallback_reported = false;
    }
    if (SDL_SetRenderTarget(b.renderer, b.sharp_target) != 0) return false;
    const bool copied = SDL_RenderCopy(b.renderer, b.texture, nullptr, nullptr) == 0;
    if (SDL_SetRenderTarget(b.renderer, nullptr) != 0 || !copied) return false;
    return SDL_RenderCopy(b.renderer, b.sharp_target, nullptr, &dest) == 0;
}

void draw_picture(HostWindow::Backend& b) {
    if (!b.extended && !b.resize_driven) {
        SDL_RenderCopy(b.renderer, b.texture, nullptr, nullptr); // the logical size letterboxes
        return;
    }
    if (b.layout.w <= 0 || b.layout.h <= 0) return; // only the clear colour
    const SDL_Rect dest{b.layout.x, b.layout.y, b.layout.w, b.layout.h};
    if (b.sharp && b.layout.scale == 0 && draw_sharp(b, dest)) return;
    SDL_RenderCopy(b.renderer, b.texture, nullptr, &dest);
}

// Host overlay callback and touch pad, in drawable pixels.
void overlay_pass(HostWindow::Backend& b) {
    const bool touch = b.touch_active();
    if (!b.overlay && !touch) return;
    int logical_w = 0, logical_h = 0;
    SDL_RenderGetLogicalSize(b.renderer, &logical_w, &logical_h);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(b.renderer, &viewport);
    SDL_RenderSetLogicalSize(b.renderer, 0, 0);
    SDL_RenderSetViewport(b.renderer, nullptr);
    {
        SdlOverlay overlay(b, touch_clock_ms(), b.renderer);
        if (b.overlay) b.overlay(&overlay);
        if (touch) b.touch->draw(b, overlay);
    }
    if (logical_w > 0 && logical_h > 0)
        SDL_RenderSetLogicalSize(b.renderer, logical_w, logical_h); // also restores its viewport
    else
        SDL_RenderSetViewport(b.renderer, &viewport);
    SDL_SetRenderDrawBlendMode(b.renderer, SDL_BLENDMODE_NONE);
}

void present_and_time(HostWindow::Backend& b) {
    if (!b.cadence) {
        SDL_RenderPresent(b.renderer);
        return;
    }
    const uint64_t before = SDL_GetPerformanceCounter();
    SDL_RenderPresent(b.renderer);
    const uint64_t after = SDL_GetPerformanceCounter();
    uint64_t refresh = 0;
    double refresh_hz = 0;
    if (!platform::composition_timing(refresh, refresh_hz)) refresh = 0, refresh_hz = 0;
    const std::string summary = b.cadence->record(before, after, refresh, b.fullscreen_mode != 0, refresh_hz);
    if (!summary.empty()) log_line("%s", summary.c_str());
}

void update_fps_readout(HostWindow::Backend& b) {
    if (!b.fps_readout) return;
    const uint32_t now = SDL_GetTicks();
    if (!b.readout_started) {
        b.readout_started = true;
        b.readout_start = now;
        b.readout_frames = 0;
        return;
    }
    ++b.readout_frames;
    const uint32_t elapsed = now - b.readout_start;
    if (elapsed < 500) return;
    char title[192];
    std::snprintf(title, sizeof title, "%s \xE2\x80\x94 %.1f fps", b.title.c_str(),
                  static_cast<double>(b.readout_frames) * 1000.0 / static_cast<double>(elapsed));
    SDL_SetWindowTitle(b.window, title);
    b.readout_start = now;
    b.readout_frames = 0;
}

} // namespace

void HostWindow::present(const uint8_t* pixels) {
    if (!backend_ || !pixels) return;
    Backend& b = *backend_;
    const size_t frame_bytes = static_cast<size_t>(b.view_w) * static_cast<size_t>(b.view_h) * 3;
    const uint8_t* shown = pixels;
    if (b.lut && !b.lut->identity() && b.scratch.size() == frame_bytes) {
        b.lut->map_rgb888(pixels, b.scratch.data(), b.view_w, b.view_h);
        shown = b.scratch.data();
    }
    SDL_UpdateTexture(b.texture, nullptr, shown, b.view_w * 3);
    SDL_SetRenderDrawColor(b.renderer, 7, 11, 20, 255);
    SDL_RenderClear(b.renderer);
    update_layout(b);
    draw_picture(b);
    overlay_pass(b);
    present_and_time(b);
    update_fps_readout(b);
}

} // namespace tovaquarn
