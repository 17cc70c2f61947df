// Presentation layout rules of the game window.
#include "host/presentation_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tovaquarn {
namespace {

// Native 240 x 160 view: letterboxed by the renderer's logical size; this layout serves touch geometry.
PresentationLayout native_layout(const LayoutInput& in) {
    PresentationLayout l;
    if (in.drawable_w < 1 || in.drawable_h < 1 || in.view_w < 1 || in.view_h < 1) return l;
    const float view_aspect = static_cast<float>(in.view_w) / static_cast<float>(in.view_h);
    const float drawable_aspect = static_cast<float>(in.drawable_w) / static_cast<float>(in.drawable_h);
    if (std::fabs(view_aspect - drawable_aspect) < 0.0001f) return {0, 0, in.drawable_w, in.drawable_h, 0};
    if (view_aspect > drawable_aspect) {
        l.w = in.drawable_w;
        l.h = static_cast<int32_t>(std::floor(static_cast<float>(in.drawable_w) /
                                              static_cast<float>(in.view_w) * static_cast<float>(in.view_h)));
        l.y = (in.drawable_h - l.h) / 2;
    } else {
        l.h = in.drawable_h;
        l.w = static_cast<int32_t>(std::floor(static_cast<float>(in.drawable_h) /
                                              static_cast<float>(in.view_h) * static_cast<float>(in.view_w)));
        l.x = (in.drawable_w - l.w) / 2;
    }
    return l;
}

// Extended view: whole multiples of the view's smallest aspect-exact step.
PresentationLayout extended_layout(const LayoutInput& in) {
    PresentationLayout l;
    if (in.drawable_w < 1 || in.drawable_h < 1 || in.view_w < 1 || in.view_h < 1) return l;
    const int32_t g = std::gcd(in.view_w, in.view_h);
    const int32_t step_w = in.view_w / g, step_h = in.view_h / g;
    const int32_t k = std::min(in.drawable_w / step_w, in.drawable_h / step_h);
    if (k <= 0) return l;
    l.w = k * step_w;
    l.h = k * step_h;
    l.x = (in.drawable_w - l.w) / 2;
    l.y = (in.drawable_h - l.h) / 2;
    l.scale = k % g == 0 ? k / g : 0;
    return l;
}

// Resize-driven view: fills one dimension, rounded, centred in the other.
PresentationLayout resize_driven_layout(const LayoutInput& in) {
    PresentationLayout l;
    if (in.drawable_w < 1 || in.drawable_h < 1 || in.view_w < 1 || in.view_h < 1) return l;
    const int64_t dw = in.drawable_w, dh = in.drawable_h, vw = in.view_w, vh = in.view_h;
    if (dw * vh <= dh * vw) {
        l.w = in.drawable_w;
        l.h = static_cast<int32_t>(std::max<int64_t>(1, (dw * vh + vw / 2) / vw));
        l.y = (in.drawable_h - l.h) / 2;
    } else {
        l.h = in.drawable_h;
        l.w = static_cast<int32_t>(std::max<int64_t>(1, (dh * vw + vh / 2) / vh));
        l.x = (in.drawable_w - l.w) / 2;
    }
    if (l.w % in.view_w == 0 && l.h % in.view_h == 0 && l.w / in.view_w == l.h / in.view_h)
        l.scale = l.w / in.view_w;
    return l;
}

} // namespace

PresentationLayout compute_presentation_layout(const LayoutInput& in) {
    if (!in.extended && !in.resize_driven) return native_layout(in);
    PresentationLayout l = in.resize_driven ? resize_driven_layout(in) : extended_layout(in);
    if (in.anchor_top && in.drawable_h > in.drawable_w && l.h > 0 && l.h < in.drawable_h)
        l.y = std::min(in.inset_top, in.drawable_h - l.h);
    return l;
}

int32_t sharp_scaler_factor(const PresentationLayout& layout, int32_t view_w, int32_t view_h) {
    if (view_w < 1 || view_h < 1) return 0;
    return std::min(layout.w / view_w, layout.h / view_h);
}

} // namespace tovaquarn
