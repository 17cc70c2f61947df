// Where the picture goes in the window: letterboxing, aspect-exact integer steps for extended views,
// the resize-driven layout and the top anchor; and the sharp scaler's integer factor.
#pragma once

#include <cstdint>

namespace tovaquarn {

// The picture's rectangle in drawable pixels and the whole-number factor by which it magnifies the view
// (0 when the layout is no exact multiple).
struct PresentationLayout {
    int32_t x = 0, y = 0, w = 0, h = 0, scale = 0;
    bool operator==(const PresentationLayout&) const = default;
};

// Inputs of one layout.
struct LayoutInput {
    int32_t drawable_w = 0, drawable_h = 0;
    int32_t view_w = 240, view_h = 160;
    bool extended = false;      // view size is not 240 x 160
    bool resize_driven = false; // the view follows the window size
    bool anchor_top = false;    // portrait drawables put the picture under the top inset
    int32_t inset_top = 0;      // drawable pixels
};

// The layout of one present (all zero for an empty drawable or view).
PresentationLayout compute_presentation_layout(const LayoutInput& in);

// Factor of the sharp scaler: min(layout w / view w, layout h / view h), 0 for an empty view.
int32_t sharp_scaler_factor(const PresentationLayout& layout, int32_t view_w, int32_t view_h);

} // namespace tovaquarn
