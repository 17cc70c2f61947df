// The on-screen touch pad's routing: fingers to pad buttons, the toggle button or the touch hub; mouse
// buttons and the back key to hub gestures; pad buttons into the keypad; geometry and the layout log line.
#include "host/touch_pad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/touch_clock.h"
#include "host/touch_config.h"
#include "host/touch_pad_layout.h"
#include "host/window_backend.h"

namespace tovaquarn {
namespace {

void log_line(const char* format, auto... args) {
    std::fprintf(stderr, format, args...);
    std::fflush(stderr);
}

float pad_ppm(const HostWindow::Backend& b) {
    return std::max(1.0f, b.touch_px_per_mm);
}

bool toggle_live(const HostWindow::Backend& b) {
    return b.touch_pad.game_policy && (b.touch_controls || b.touch_pad.emulation);
}

PadPointer* find_pointer(TouchPadState& state, int64_t finger) {
    for (PadPointer& p : state.pointers)
        if (p.active && p.finger == finger) return &p;
    return nullptr;
}

void submit_finger(const HostWindow::Backend& b, const SDL_TouchFingerEvent& event, TouchPhase phase, float x,
                   float y) {
    TouchEvent e;
    e.t_ms = touch_clock_ms();
    e.pointer = static_cast<int32_t>(event.fingerId & 0x7FFFFFFF);
    e.phase = phase;
    e.source = event.touchId == SDL_MOUSE_TOUCHID ? TouchSource::Mouse : TouchSource::Finger;
    e.dx = x;
    e.dy = y;
    e.in_view = touch_drawable_to_view(touch_presentation_of(b), x, y, &e.vx, &e.vy);
    TouchHub::instance().submit(e);
}

void finger_down(HostWindow::Backend& b, const SDL_TouchFingerEvent& event, float x, float y) {
    TouchPadState& state = b.touch_pad;
    PadPointer* slot = find_pointer(state, event.fingerId);
    if (!slot) {
        const auto free = std::find_if(state.pointers.begin(), state.pointers.end(),
                                       [](const PadPointer& p) { return !p.active; });
        if (free == state.pointers.end()) return; // ten fingers are down already
        slot = &*free;
    }
    *slot = PadPointer{};
    slot->active = true;
    slot->finger = event.fingerId;
    slot->x = slot->start_x = x;
    slot->y = slot->start_y = y;
    const PadLayout layout = compute_pad_layout(b);
    const float ppm = pad_ppm(b);
    if (toggle_live(b) && pad_rect_contains(layout.toggle, x, y, 2 * ppm)) {
        slot->on_toggle = true;
        slot->grab_dx = layout.toggle.x + layout.toggle.w / 2 - x;
        slot->grab_dy = layout.toggle.y + layout.toggle.h / 2 - y;
        return;
    }
    if (b.pad_visible && b.touch_controls) {
        if (const uint16_t bits = pad_buttons_at(layout, x, y, ppm)) {
            slot->on_pad = true;
            slot->buttons = bits;
            return;
        }
    }
    slot->to_hub = true;
    submit_finger(b, event, TouchPhase::Down, x, y);
}

// Toggle finger moving or lifting: drags the toggle beyond 2.5 mm, else a lift on it flips the pad.
void toggle_finger(HostWindow::Backend& b, PadPointer& p, bool up) {
    const float ppm = pad_ppm(b);
    const float moved = std::hypot(p.x - p.start_x, p.y - p.start_y);
    if (p.moving_toggle || moved > 2.5f * ppm) {
        p.moving_toggle = true;
        const float w = static_cast<float>(b.drawable_w), h = static_cast<float>(b.drawable_h);
        const float l = static_cast<float>(b.inset_left), t = static_cast<float>(b.inset_top);
        const float r = static_cast<float>(b.inset_right), bottom = static_cast<float>(b.inset_bottom);
        TouchPadState& state = b.touch_pad;
        state.toggle_x = std::clamp((p.grab_dx + p.x - l) / std::max(1.0f, w - l - r), 0.0f, 1.0f);
        state.toggle_y = std::clamp((p.grab_dy + p.y - t) / std::max(1.0f, h - t - bottom), 0.0f, 1.0f);
        state.toggle_placed = true;
        if (up) save_touch_config(b);
    } else if (up && pad_rect_contains(compute_pad_layout(b).toggle, p.x, p.y, 2 * ppm)) {
        set_pad_visible(b, !b.pad_visible);
    }
}

class TouchPadRouter final : public TouchRouter {
  public:
    bool active(const HostWindow::Backend& b) const override {
        return b.touch_controls || b.touch_pad.game_policy || b.touch_pad.emulation;
    }

    void on_finger(HostWindow::Backend& b, const SDL_TouchFingerEvent& event, float x, float y) override {
        if (event.type == SDL_FINGERDOWN) {
            finger_down(b, event, x, y);
            return;
        }
        PadPointer* p = find_pointer(b.touch_pad, event.fingerId);
        if (!p) return;
        const bool up = event.type == SDL_FINGERUP;
        p->x = x;
        p->y = y;
        if (p->on_pad) // a hidden pad presses nothing, also under a finger that went down on it
            p->buttons = b.pad_visible ? pad_buttons_at(compute_pad_layout(b), x, y, pad_ppm(b)) : 0;
        else if (p->to_hub)
            submit_finger(b, event, up ? TouchPhase::Up : TouchPhase::Move, x, y);
        else if (p->on_toggle)
            toggle_finger(b, *p, up);
        if (up) *p = PadPointer{};
    }

    void on_mouse_button(HostWindow::Backend& b, const SDL_MouseButtonEvent& event) override {
        if (!b.touch_pad.emulation) return;
        Gesture g;
        if (event.button == SDL_BUTTON_RIGHT) {
            g.kind = GestureKind::TwoFingerTap;
            g.fingers = 2;
        } else if (event.button == SDL_BUTTON_MIDDLE) {
            g.kind = GestureKind::ThreeFingerTap;
            g.fingers = 3;
        } else {
            return;
        }
        int window_w = 0, window_h = 0;
        SDL_GetWindowSize(b.window, &window_w, &window_h);
        if (window_w > 0 && window_h > 0) {
            g.drawable_x = g.drawable_start_x =
                static_cast<float>(event.x) * static_cast<float>(b.drawable_w) / static_cast<float>(window_w);
            g.drawable_y = g.drawable_start_y =
                static_cast<float>(event.y) * static_cast<float>(b.drawable_h) / static_cast<float>(window_h);
        }
        g.start_in_view =
            touch_drawable_to_view(touch_presentation_of(b), g.drawable_x, g.drawable_y, &g.x, &g.y);
        g.start_x = g.x;
        g.start_y = g.y;
        g.t_ms = touch_clock_ms();
        g.source = TouchSource::Mouse;
        TouchHub::instance().submit_gesture(g);
    }

    bool on_back_key(HostWindow::Backend& b, const SDL_KeyboardEvent& event) override {
        const SDL_Keycode key = event.keysym.sym;
        if (event.repeat || !(key == SDLK_AC_BACK || (key == SDLK_BACKSPACE && b.touch_pad.emulation)))
            return false;
        Gesture g;
        g.kind = GestureKind::Back;
        g.fingers = 1;
        g.t_ms = touch_clock_ms();
        g.source = TouchSource::Finger;
        TouchHub::instance().submit_gesture(g);
        return true;
    }

    void after_pump(HostWindow::Backend&, uint32_t now_ms) override {
        TouchHub& hub = TouchHub::instance();
        hub.advance(now_ms);
        hub.take_host_actions(); // the window acts on none of them
    }

    uint16_t pad_buttons(const HostWindow::Backend& b) const override {
        if (!b.touch_controls) return 0;
        uint16_t bits = 0;
        for (const PadPointer& p : b.touch_pad.pointers)
            if (p.active && p.on_pad) bits |= p.buttons;
        return bits;
    }

    void on_presentation(HostWindow::Backend& b, bool changed) override {
        TouchHub::instance().set_presentation(touch_presentation_of(b));
        if (!changed || !b.touch_controls) return;
        const PadLayout l = compute_pad_layout(b);
        log_line("host_window: pad insets=%d,%d,%d,%d dpad=%.0f,%.0f r=%.0f a=%.0f,%.0f b=%.0f,%.0f r=%.0f "
                 "select=%.0f,%.0f start=%.0f,%.0f\n",
                 b.inset_left, b.inset_top, b.inset_right, b.inset_bottom, double{l.dpad_x}, double{l.dpad_y},
                 double{l.dpad_reach}, double{l.a_x}, double{l.a_y}, double{l.b_x}, double{l.b_y},
                 double{l.a_r}, double{l.select.x + l.select.w / 2}, double{l.select.y + l.select.h / 2},
                 double{l.start.x + l.start.w / 2}, double{l.start.y + l.start.h / 2});
    }

    void draw(HostWindow::Backend& b, HostOverlay& overlay) override { draw_touch_pad(b, overlay); }

    void on_background(HostWindow::Backend& b, uint32_t now_ms) override {
        TouchHub::instance().cancel_all(now_ms);
        b.touch_pad.pointers.fill(PadPointer{});
    }
};

} // namespace

std::unique_ptr<TouchRouter> make_touch_pad_router() {
    return std::make_unique<TouchPadRouter>();
}

TouchPresentation touch_presentation_of(const HostWindow::Backend& b) {
    TouchPresentation p;
    p.drawable_w = b.drawable_w;
    p.drawable_h = b.drawable_h;
    p.rect_x = b.layout.x;
    p.rect_y = b.layout.y;
    p.rect_w = b.layout.w;
    p.rect_h = b.layout.h;
    p.scale = b.layout.scale;
    p.view_w = b.view_w;
    p.view_h = b.view_h;
    p.margins = {b.margin_left, b.margin_right, b.margin_top, b.margin_bottom};
    p.px_per_mm = b.touch_px_per_mm;
    p.insets = {b.inset_left, b.inset_top, b.inset_right, b.inset_bottom};
    return p;
}

void set_pad_visible(HostWindow::Backend& b, bool visible) {
    visible = visible && b.touch_controls;
    if (visible == b.pad_visible && b.touch_pad.pad_visible_set) return;
    b.pad_visible = visible;
    b.touch_pad.pad_visible_set = true;
    for (PadPointer& p : b.touch_pad.pointers)
        if (p.active && p.on_pad) p.buttons = 0;
    save_touch_config(b);
    log_line("host_window: touch pad %s\n", visible ? "shown" : "hidden");
}

} // namespace tovaquarn
