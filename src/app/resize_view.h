// The logical view size that the resize-driven view chooses for a drawable size.
#pragma once

#include <cstdint>

namespace tovaquarn {

// The inputs of the choice: drawable pixels, limits (pixels), density settings and the native flag.
struct ResizeViewInput {
    int drawable_w = 0, drawable_h = 0;
    uint16_t max_resize_width = 240, max_resize_height = 160;
    bool native = false;       // keep 240 x 160
    bool view_density = false; // choose by physical pixel size
    float density_pixel_mm = 0.3f; // millimetres per view pixel
    float px_per_mm = 0.0f;        // drawable pixels per millimetre
    float view_zoom = 1.0f;
};

// The chosen view: size and the four margins, view pixels.
struct ResizeView {
    uint32_t width = 240, height = 160;
    uint32_t left = 0, right = 0, top = 0, bottom = 0;
};

ResizeView choose_resize_view(const ResizeViewInput& in);

// The extended view as the session last applied it (main thread): side margins and the larger of the two,
// the view width (pixels), and whether any margin is in use (1) or not (0).
extern uint32_t g_ws_extra_left;
extern uint32_t g_ws_extra_right;
extern uint32_t g_ws_extra;
extern uint32_t g_ws_view_width;
extern int32_t g_ws_active;

} // namespace tovaquarn
