// Frame-boundary hooks of the session: touch turned into keys at each vertical blank, the view geometry for
// the touch hub without a window, and the resize-driven view.
#include <algorithm>
#include <cstdio>

#include "app/resize_view.h"
#include "app/session_state.h"
#include "app/touch_policy.h"
#include "host/touch_clock.h"
#include "host/touch_hub.h"

namespace tovaquarn {

void Session::feed_touch_keys() {
    const uint64_t frame = frame_counter();
    const TouchDrain drain = TouchHub::instance().drain(frame, touch_clock_ms());
    const uint16_t physical = bus_->io.keys_physical & 0x3FF;
    uint16_t synth = 0x3FF;
    if (!replay_requested_ && options_.touch_input) {
        const TouchPresentation p = TouchHub::instance().presentation();
        TouchPolicyInput input;
        input.frame = frame;
        input.clock_ms = drain.clock_ms;
        input.host_keys = physical;
        input.view_w = static_cast<uint32_t>(p.view_w);
        input.view_h = static_cast<uint32_t>(p.view_h);
        input.margin_left = ppu_->margin_left;
        input.margin_right = ppu_->margin_right;
        input.margin_top = ppu_->margin_top;
        input.margin_bottom = ppu_->margin_bottom;
        input.drawable_w = p.drawable_w;
        input.drawable_h = p.drawable_h;
        input.rect_x = p.rect_x;
        input.rect_y = p.rect_y;
        input.rect_w = p.rect_w;
        input.rect_h = p.rect_h;
        input.scale = p.scale;
        input.px_per_mm = p.px_per_mm;
        input.view_px_per_mm = p.rect_w < 1 ? p.px_per_mm * 0.25f
                                            : static_cast<float>(p.view_w) * p.px_per_mm / static_cast<float>(p.rect_w);
        std::copy(p.insets.begin(), p.insets.end(), input.insets);
        input.touch_pad_visible = window_ && window_->touch_pad_visible() ? 1 : 0;
        input.events = drain.events.data();
        input.event_count = drain.events.size();
        input.gestures = drain.gestures.data();
        input.gesture_count = drain.gestures.size();
        input.points = drain.points.data();
        input.point_count = drain.points.size();
        synth = static_cast<uint16_t>(options_.touch_input(input) & 0x3FF);
    }
    bus_->io.set_synthesized_keyinput(synth);
    TouchHub::instance().record_key_synth(
        KeySynthSample{frame, physical, synth, static_cast<uint16_t>(physical & synth & 0x3FF)});
}

void Session::publish_view_presentation() {
    TouchPresentation p;
    const int32_t w = static_cast<int32_t>(ppu_->frame_width()), h = static_cast<int32_t>(ppu_->frame_height());
    p.drawable_w = w * 4;
    p.drawable_h = h * 4;
    p.rect_x = 0;
    p.rect_y = 0;
    p.rect_w = w * 4;
    p.rect_h = h * 4;
    p.scale = 4;
    p.view_w = w;
    p.view_h = h;
    p.margins = {ppu_->margin_left, ppu_->margin_right, ppu_->margin_top, ppu_->margin_bottom};
    p.px_per_mm = 16.0f;
    p.insets = {};
    TouchHub::instance().set_presentation(p);
}

bool Session::update_resize_view() {
    bool native = false, anchor_top = false;
    if (options_.view_policy) options_.view_policy(native, anchor_top);
    if (window_) window_->set_presentation_anchor_top(anchor_top);
    if (!resize_view_active_ || !window_) return false;
    ResizeViewInput in;
    if (!window_->drawable_size(in.drawable_w, in.drawable_h)) return false;
    in.max_resize_width = options_.max_resize_width;
    in.max_resize_height = options_.max_resize_height;
    in.native = native;
    in.view_density = args_.view_density;
    in.density_pixel_mm = options_.density_pixel_mm;
    in.px_per_mm = window_->px_per_mm();
    in.view_zoom = args_.view_zoom;
    const ResizeView view = choose_resize_view(in);
    if (view.width == ppu_->frame_width() && view.height == ppu_->frame_height()) return false;
    if (!window_->set_surface_size(static_cast<int>(view.width), static_cast<int>(view.height))) return false;
    ppu_->set_view_margins(view.left, view.right, view.top, view.bottom);
    window_->set_view_margins(ppu_->margin_left, ppu_->margin_right, ppu_->margin_top, ppu_->margin_bottom);
    if (options_.touch_input && !window_->is_open()) publish_view_presentation();
    args_.view_width = static_cast<int32_t>(ppu_->frame_width());
    g_ws_extra_left = ppu_->margin_left;
    g_ws_extra_right = ppu_->margin_right;
    g_ws_extra = std::max(ppu_->margin_left, ppu_->margin_right);
    g_ws_view_width = ppu_->frame_width();
    const bool any = (ppu_->margin_left | ppu_->margin_right | ppu_->margin_top | ppu_->margin_bottom) != 0;
    g_ws_active = any ? 1 : 0;
    if (any && !margins_reported_ && options_.view_margins_changed) {
        margins_reported_ = true;
        options_.view_margins_changed(ppu_->margin_left, ppu_->margin_right, g_ws_extra);
    }
    if (options_.frame_start_hook) run_frame_start_hook();
    frame_buffer_.resize(ppu_->frame_bytes(), 0);
    if (!quiet()) {
        std::fprintf(stderr,
                     "[tovaquarn:runtime] resize-driven view: drawable=%dx%d logical=%ux%u margins=%u/%u\n",
                     in.drawable_w, in.drawable_h, ppu_->frame_width(), ppu_->frame_height(), ppu_->margin_left,
                     ppu_->margin_right);
    }
    return true;
}

} // namespace tovaquarn
