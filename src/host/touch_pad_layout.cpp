// Layout and hit test of the on-screen touch pad, in portrait and landscape.
#include "host/touch_pad_layout.h"

#include <algorithm>
#include <cmath>

#include "host/window_backend.h"

namespace tovaquarn {

PadLayout compute_pad_layout(const PadLayoutInput& in) {
    const float ppm = std::max(1.0f, in.px_per_mm);
    const float left = in.inset_left, top_inset = in.inset_top;
    const float right_edge = in.drawable_w - in.inset_right, bottom_edge = in.drawable_h - in.inset_bottom;
    const float game_bottom = in.rect_y + in.rect_h;
    const bool portrait = in.drawable_h > in.drawable_w;

    float s = 1;
    if (portrait) {
        s = std::clamp(((right_edge - left) / ppm) / 63.95f, 0.65f, 1.0f);
        const float below = (bottom_edge - game_bottom) / ppm; // millimetres under the picture
        if (below >= 32.5f) s = std::min(s, below / 50);
    }
    const float mm = s * ppm; // one scaled millimetre
    PadLayout out;
    const float m = 4.0f * mm;
    out.dpad_reach = 11.5f * mm;
    out.dpad_width = 9.0f * mm;
    out.a_r = out.b_r = 6.5f * mm;
    const float sw = 18.0f * mm, sh = 7.5f * mm, bw = 11.0f * mm, bh = 4.5f * mm;
    const float lx = left + m;
    float buttons_y = 0; // top of Select and Start

    if (portrait) {
        float top = game_bottom;
        if (bottom_edge - game_bottom < 50 * mm) top = bottom_edge - 50 * mm;
        out.l = {lx, top, sw, sh};
        out.r = {right_edge - m - sw, top, sw, sh};
        buttons_y = bottom_edge - 0.75f * m - bh;
        const float cy = (top + sh + buttons_y) / 2;
        out.dpad_x = lx + out.dpad_reach;
        out.dpad_y = cy;
        const float ax = right_edge - m - out.a_r;
        out.a_x = ax;
        out.a_y = cy - 0.9f * out.a_r;
        out.b_x = ax - 2.3f * out.a_r;
        out.b_y = cy + 0.9f * out.a_r;
    } else {
        const float left_space = std::max(0.0f, in.rect_x - left);
        const float right_space = std::max(0.0f, right_edge - (in.rect_x + in.rect_w));
        out.dpad_x = left_space >= 2 * (m + out.dpad_reach) ? left + left_space / 2 : lx + out.dpad_reach;
        out.dpad_y = bottom_edge - m - out.dpad_reach - 6 * ppm;
        const float centre = right_space >= 2 * (13.975f * ppm + m) ? right_edge - right_space / 2
                                                                    : right_edge - m - 13.975f * ppm;
        const float h = 2.3f * out.a_r / 2;
        out.b_x = centre - h;
        out.b_y = out.dpad_y + 0.9f * out.a_r;
        out.a_x = centre + h;
        out.a_y = out.dpad_y - 0.9f * out.a_r;
        out.l = {lx, top_inset + m, sw, sh};
        out.r = {right_edge - m - sw, top_inset + m, sw, sh};
        buttons_y = bottom_edge - m - bh;
    }
    const float middle = (left + right_edge) / 2;
    out.select = {middle - bw - 3 * ppm, buttons_y, bw, bh}; // a fixed 6 mm gap, not scaled
    out.start = {middle + 3 * ppm, buttons_y, bw, bh};

    const float tw = 8 * ppm, th = 0.72f * tw;
    float tx = right_edge - 3 * ppm - tw / 2, ty = bottom_edge - 3 * ppm - th / 2;
    if (in.toggle_placed) {
        tx = left + (right_edge - left) * in.toggle_x;
        ty = top_inset + (bottom_edge - top_inset) * in.toggle_y;
    }
    tx = std::clamp(tx, left + tw / 2, std::max(left + tw / 2, right_edge - tw / 2));
    ty = std::clamp(ty, top_inset + th / 2, std::max(top_inset + th / 2, bottom_edge - th / 2));
    out.toggle = {tx - tw / 2, ty - th / 2, tw, th};
    return out;
}

PadLayout compute_pad_layout(const HostWindow::Backend& b) {
    PadLayoutInput in;
    in.drawable_w = static_cast<float>(b.drawable_w);
    in.drawable_h = static_cast<float>(b.drawable_h);
    in.inset_left = static_cast<float>(b.inset_left);
    in.inset_top = static_cast<float>(b.inset_top);
    in.inset_right = static_cast<float>(b.inset_right);
    in.inset_bottom = static_cast<float>(b.inset_bottom);
    in.rect_x = static_cast<float>(b.layout.x);
    in.rect_y = static_cast<float>(b.layout.y);
    in.rect_w = static_cast<float>(b.layout.w);
    in.rect_h = static_cast<float>(b.layout.h);
    in.px_per_mm = b.touch_px_per_mm;
    in.toggle_placed = b.touch_pad.toggle_placed;
    in.toggle_x = b.touch_pad.toggle_x;
    in.toggle_y = b.touch_pad.toggle_y;
    return compute_pad_layout(in);
}

bool pad_rect_contains(const PadRect& r, float x, float y, float grow) {
    return x >= r.x - grow && x <= r.x + r.w + grow && y >= r.y - grow && y <= r.y + r.h + grow;
}

uint16_t pad_buttons_at(const PadLayout& layout, float x, float y, float slop) {
    uint16_t bits = 0;
    const float reach = layout.dpad_reach;
    const float dx = x - layout.dpad_x, dy = y - layout.dpad_y;
    if (std::fabs(dx) <= 1.35f * reach && std::fabs(dy) <= 1.35f * reach) {
        const float dead = 0.18f * reach;
        if (std::fabs(dx) > std::fabs(dy)) {
            if (dx > dead) bits |= kPadRight;
            if (dx < -dead) bits |= kPadLeft;
        } else {
            if (dy < -dead) bits |= kPadUp;
            if (dy > dead) bits |= kPadDown;
        }
    }
    auto in_circle = [x, y](float cx, float cy, float r) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= (1.3f * r) * (1.3f * r);
    };
    if (in_circle(layout.a_x, layout.a_y, layout.a_r)) bits |= kPadA;
    if (in_circle(layout.b_x, layout.b_y, layout.b_r)) bits |= kPadB;
    if (pad_rect_contains(layout.select, x, y, 2 * slop)) bits |= kPadSelect;
    if (pad_rect_contains(layout.start, x, y, 2 * slop)) bits |= kPadStart;
    if (pad_rect_contains(layout.r, x, y, 2 * slop)) bits |= kPadR;
    if (pad_rect_contains(layout.l, x, y, 2 * slop)) bits |= kPadL;
    return bits;
}

} // namespace tovaquarn
