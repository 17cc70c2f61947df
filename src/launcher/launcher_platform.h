// The launcher's SDL window with its OpenGL 3.3 core context: first size and placement, UI scale factors,
// icon, presenting and closing.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace tovaquarn {

// One launcher window, zero-filled when opened.
struct LauncherPlatform {
    SDL_Window* window;     // null when closed
    void* context;          // OpenGL context, null when closed
    int32_t logical_width;  // interface units
    int32_t logical_height;
    int32_t drawable_width; // GL drawable, pixels
    int32_t drawable_height;
    float ui_scale;         // interface scale factor, 1.0 or more
    float point_scale;      // window coordinates per interface unit
    uint8_t close_requested; // set by the screens' loop; ends it
};

// Opens SDL (video, game controllers, sensors), the window and its context; true when both are ready.
// A null title gives "Launcher". Every failure prints its "[launcher] ..." line to standard error.
bool launcher_platform_open(LauncherPlatform* platform, const char* title, int width, int height);
// Computes window size, drawable size and scales again; nothing without a window.
void launcher_platform_refresh_metrics(LauncherPlatform* platform);
// Makes the decoded image at `path` the window icon; nothing without a window, path or decodable image.
void launcher_platform_set_icon(LauncherPlatform* platform, const char* path);
// Swaps the window's GL buffers.
void launcher_platform_present(LauncherPlatform* platform);
// Deletes the context, destroys the window, resets the GL attributes and shuts SDL down unless kept.
void launcher_platform_close(LauncherPlatform* platform);
// Whether closing (or a failed open) shuts SDL down; true unless the host keeps SDL for itself.
void launcher_platform_set_quit_sdl(bool quit);

// A rectangle of the desktop, pixels.
struct LauncherArea {
    int x, y, w, h;
};

// ZUR_FORCE_SCALE when it is a number above 1 and at most 4, else 0.
float launcher_forced_scale();
// ZUR_FORCE_USABLE_BOUNDS "WxH" (both above 0) as an area at (0, 0); false when unset or malformed.
bool launcher_forced_usable_bounds(LauncherArea* area);

// The first window size for a requested size, the usable desktop area (null when unknown) and a forced
// scale (0 for none), with a 64-pixel margin and the 820 x 600 floor.
void launcher_first_window_size(int requested_w, int requested_h, const LauncherArea* usable, float forced_scale,
                                int* out_w, int* out_h);

// The scale factors for a window of w x h units whose drawable is dw x dh pixels on a display of
// `horizontal_dpi` (0 when unknown), with a forced scale (0 for none).
struct LauncherMetrics {
    int logical_width, logical_height;
    float ui_scale, point_scale;
};
LauncherMetrics launcher_compute_metrics(int w, int h, int dw, int dh, float horizontal_dpi, float forced_scale);

} // namespace tovaquarn
