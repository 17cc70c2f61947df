// Opening, measuring and closing the launcher window over SDL2 and OpenGL.
#include "launcher/launcher_platform.h"

#include "launcher/launcher_boot_timing.h"
#include "launcher/launcher_image.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tovaquarn {
namespace {

bool s_quit_sdl = true;

void shut_sdl_down_if_owned() {
    if (s_quit_sdl) SDL_Quit();
}

bool script_hides_window() {
    const char* script = SDL_getenv("ZUR_SCRIPT");
    return script != nullptr && script[0] != '\0' && SDL_getenv("ZUR_TEST_HIDDEN") != nullptr;
}

// The usable desktop area: the forced bounds, else the usable bounds of `display`.
bool usable_area(int display, LauncherArea* area) {
    if (launcher_forced_usable_bounds(area)) return true;
    SDL_Rect rect;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &rect) != 0) return false;
    *area = {rect.x, rect.y, rect.w, rect.h};
    return true;
}

// Step 10 of opening: size and position the window inside the usable area of its display.
void place_window(LauncherPlatform* platform, int width, int height) {
    SDL_Window* window = platform->window;
    const float s = platform->point_scale > 0.0f ? platform->point_scale : 1.0f;
    const int target_w = static_cast<int>(static_cast<float>(width) * s);
    const int target_h = static_cast<int>(static_cast<float>(height) * s);
    LauncherArea area;
    if (!usable_area(SDL_GetWindowDisplayIndex(window), &area)) {
        if (s != 1.0f) {
            SDL_SetWindowSize(window, target_w, target_h);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            launcher_platform_refresh_metrics(platform);
        }
        return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    const int margin = 2 * static_cast<int>(16.0f * s);
    const int room_w = area.w - left - right - margin;
    const int room_h = area.h - top - bottom - margin;
    int w = target_w;
    int h = target_h;
    bool maximise = false;
    if (!(room_w <= 0 || room_h <= 0 || (target_w <= room_w && target_h <= room_h))) {
        w = std::min(target_w, room_w);
        h = std::min(target_h, room_h);
        maximise = true;
    }
    SDL_SetWindowSize(window, w, h);
    const int x = std::max(area.x + left + (area.w - w - left - right) / 2, area.x + left);
    const int y = std::max(area.y + top + (area.h - h - top - bottom) / 2, area.y + top);
    SDL_SetWindowPosition(window, x, y);
    if (maximise) SDL_MaximizeWindow(window);
    launcher_platform_refresh_metrics(platform);
}

} // namespace

float launcher_forced_scale() {
    const char* text = SDL_getenv("ZUR_FORCE_SCALE");
    if (text == nullptr || text[0] == '\0') return 0.0f;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || !(value > 1.0 && value <= 4.0)) return 0.0f;
    return static_cast<float>(value);
}

bool launcher_forced_usable_bounds(LauncherArea* area) {
    const char* text = SDL_getenv("ZUR_FORCE_USABLE_BOUNDS");
    int w = 0, h = 0;
    if (text == nullptr || std::sscanf(text, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return false;
    *area = {0, 0, w, h};
    return true;
}

void launcher_first_window_size(int requested_w, int requested_h, const LauncherArea* usable, float forced_scale,
                                int* out_w, int* out_h) {
    int w = requested_w;
    int h = requested_h;
    if (usable != nullptr) {
        const int room_w = usable->w - 64;
        const int room_h = usable->h - 64;
        const bool fits = requested_w <= room_w && requested_h <= room_h;
        if (room_w > 0 && room_h > 0 && !fits && requested_w > 0 && requested_h > 0) {
            const double ratio = std::min(static_cast<double>(room_w) / requested_w,
                                          static_cast<double>(room_h) / requested_h);
            const int scaled_w = static_cast<int>(requested_w * ratio);
            const int scaled_h = static_cast<int>(requested_h * ratio);
            w = scaled_w < 820 && room_w >= 820 ? 820 : std::min(scaled_w, room_w);
            h = room_h >= 600 && scaled_h < 600 ? 600 : std::min(scaled_h, room_h);
            if (w == 0) w = requested_w;
            if (h == 0) h = requested_h;
        }
    }
    if (forced_scale > 0.0f) {
        w = static_cast<int>(static_cast<float>(requested_w) * forced_scale);
        h = static_cast<int>(static_cast<float>(requested_h) * forced_scale);
    }
    *out_w = w;
    *out_h = h;
}

LauncherMetrics launcher_compute_metrics(int w, int h, int dw, int dh, float horizontal_dpi, float forced_scale) {
    float scale = w >= 1 && dw >= 1 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
    if (scale <= 1.001f && horizontal_dpi > 0.0f) scale = std::max(scale, horizontal_dpi / 96.0f);
    const bool forced = forced_scale > 0.0f;
    if (forced) scale = forced_scale;
    LauncherMetrics metrics{w, h, scale, 1.0f};
    if (w > 0 && scale > 1.0f && (w == dw || forced)) {
        metrics.logical_width = static_cast<int>(static_cast<float>(dw) / scale);
        metrics.logical_height = static_cast<int>(static_cast<float>(dh) / scale);
        if (metrics.logical_width > 0) {
            metrics.point_scale = static_cast<float>(w) / static_cast<float>(metrics.logical_width);
        }
    }
    return metrics;
}

bool launcher_platform_open(LauncherPlatform* platform, const char* title, int width, int height) {
    if (platform == nullptr) return false;
    *platform = LauncherPlatform{};
    launcher_boot_timing_mark("qnui:platform_open:begin");
    SDL_SetMainReady();
    SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        std::fprintf(stderr, "[launcher] SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    SDL_version linked;
    SDL_GetVersion(&linked);
    std::fprintf(stderr, "[launcher] SDL runtime %u.%u.%u (%s)\n", linked.major, linked.minor, linked.patch,
                 SDL_GetRevision());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    LauncherArea area;
    const bool have_area = usable_area(0, &area);
    int first_w = width;
    int first_h = height;
    launcher_first_window_size(width, height, have_area ? &area : nullptr, launcher_forced_scale(), &first_w, &first_h);

    const bool hidden = script_hides_window();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (hidden) flags |= SDL_WINDOW_HIDDEN;
    platform->window = SDL_CreateWindow(title != nullptr ? title : "Launcher", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, first_w, first_h, flags);
    if (platform->window == nullptr) {
        std::fprintf(stderr, "[launcher] SDL_CreateWindow failed: %s\n", SDL_GetError());
        shut_sdl_down_if_owned();
        return false;
    }
    platform->context = SDL_GL_CreateContext(platform->window);
    if (platform->context == nullptr) {
        std::fprintf(stderr, "[launcher] SDL_GL_CreateContext failed: %s\n", SDL_GetError());
        SDL_DestroyWindow(platform->window);
        platform->window = nullptr;
        shut_sdl_down_if_owned();
        return false;
    }
    SDL_GL_MakeCurrent(platform->window, platform->context);
    SDL_GL_SetSwapInterval(1);
    if (!hidden) SDL_RaiseWindow(platform->window);
    launcher_platform_refresh_metrics(platform);
    if (width > 0 && height > 0) place_window(platform, width, height);
    launcher_boot_timing_mark("qnui:platform_open:window+gl_ready");
    return true;
}

void launcher_platform_refresh_metrics(LauncherPlatform* platform) {
    if (platform == nullptr || platform->window == nullptr) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(platform->window, &w, &h);
    SDL_GL_GetDrawableSize(platform->window, &platform->drawable_width, &platform->drawable_height);
    float dpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(platform->window);
    float hdpi = 0.0f;
    if (display >= 0 && SDL_GetDisplayDPI(display, nullptr, &hdpi, nullptr) == 0) dpi = hdpi;
    const LauncherMetrics metrics = launcher_compute_metrics(w, h, platform->drawable_width, platform->drawable_height,
                                                             dpi, launcher_forced_scale());
    platform->logical_width = metrics.logical_width;
    platform->logical_height = metrics.logical_height;
    platform->ui_scale = metrics.ui_scale;
    platform->point_scale = metrics.point_scale;
}

void launcher_platform_set_icon(LauncherPlatform* platform, const char* path) {
    if (platform == nullptr || platform->window == nullptr || path == nullptr || path[0] == '\0') return;
    int w = 0, h = 0;
    unsigned char* pixels = launcher_image_load_rgba(path, &w, &h);
    if (pixels == nullptr) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(pixels, w, h, 32, w * 4, 0x000000FF, 0x0000FF00, 0x00FF0000,
                                                    0xFF000000);
    if (surface != nullptr) {
        SDL_SetWindowIcon(platform->window, surface);
        SDL_FreeSurface(surface);
    }
    launcher_image_free(pixels);
}

void launcher_platform_present(LauncherPlatform* platform) {
    if (platform != nullptr && platform->window != nullptr) SDL_GL_SwapWindow(platform->window);
}

void launcher_platform_close(LauncherPlatform* platform) {
    if (platform == nullptr) return;
    if (platform->context != nullptr) SDL_GL_DeleteContext(platform->context);
    if (platform->window != nullptr) SDL_DestroyWindow(platform->window);
    platform->context = nullptr;
    platform->window = nullptr;
    SDL_GL_ResetAttributes();
    shut_sdl_down_if_owned();
}

void launcher_platform_set_quit_sdl(bool quit) {
    s_quit_sdl = quit;
}

} // namespace tovaquarn
