// The resize-driven view's choice of logical size and margins from the window's drawable size.
#include "app/resize_view.h"

#include <algorithm>
#include <cmath>

namespace tovaquarn {

uint32_t g_ws_extra_left = 0;
uint32_t g_ws_extra_right = 0;
uint32_t g_ws_extra = 0;
uint32_t g_ws_view_width = 240;
int32_t g_ws_active = 0;

ResizeView choose_resize_view(const ResizeViewInput& in) {
    ResizeView view;
    if (!in.native) {
        const int64_t max_w = std::clamp<int64_t>(in.max_resize_width, 240, 576);
        const int64_t max_h = std::clamp<int64_t>(in.max_resize_height, 160, 864);
        const int64_t w = in.drawable_w, h = in.drawable_h;
        if (w > 0 && h > 0) {
            if (in.view_density) {
                const double wanted = std::max(static_cast<double>(in.density_pixel_mm), 0.05) *
                                      std::max(static_cast<double>(in.px_per_mm), 0.25) *
                                      std::max(static_cast<double>(in.view_zoom), 0.25);
                const double fit = std::min(static_cast<double>(h) / 160.0, static_cast<double>(w) / 240.0);
                const double scale = std::min(
                    fit, std::max({wanted, static_cast<double>(w) / static_cast<double>(max_w),
                                   static_cast<double>(h) / static_cast<double>(max_h)}));
                const auto round_half_up = [](double v) { return static_cast<int64_t>(std::floor(v + 0.5)); };
                view.width = static_cast<uint32_t>(std::min(max_w, std::max<int64_t>(240, round_half_up(w / scale))));
                view.height = static_cast<uint32_t>(std::min(max_h, std::max<int64_t>(160, round_half_up(h / scale))));
            } else {
                const int64_t width = std::clamp<int64_t>((w * 160 + h / 2) / h, 240, max_w);
                view.width = static_cast<uint32_t>(width);
                view.height = width == 240 ? static_cast<uint32_t>(std::clamp<int64_t>((h * 240 + w / 2) / w, 160, max_h))
                                           : 160u;
            }
        }
    }
    view.left = (view.width - 240) / 2;
    view.right = view.width - 240 - view.left;
    view.top = (view.height - 160) / 2;
    view.bottom = view.height - 160 - view.top;
    return view;
}

} // namespace tovaquarn
