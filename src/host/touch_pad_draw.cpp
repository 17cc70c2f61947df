// Drawing of the on-screen touch pad and its toggle button with the host overlay, in drawable pixels.
#include <algorithm>

#include "host/touch_pad.h"
#include "host/touch_pad_layout.h"
#include "host/window_backend.h"

namespace tovaquarn {
namespace {

constexpr OverlaySpace kSpace = OverlaySpace::Drawable;
constexpr OverlayColor kIdle = overlay_rgba(12, 16, 28, 150);
constexpr OverlayColor kOutline = overlay_rgba(240, 244, 252, 210);
constexpr OverlayColor kPressed = overlay_rgba(255, 214, 74, 230);
constexpr OverlayColor kLabel = overlay_rgba(255, 255, 255, 235);
constexpr OverlayColor kAFill = overlay_rgba(196, 52, 64, 190);
constexpr OverlayColor kBFill = overlay_rgba(40, 120, 200, 190);
constexpr OverlayColor kToggleHeld = overlay_rgba(80, 210, 255, 170);
constexpr OverlayColor kToggleShown = overlay_rgba(255, 214, 74, 120);
constexpr OverlayColor kToggleHidden = overlay_rgba(20, 26, 38, 110);
constexpr OverlayColor kToggleOutline = overlay_rgba(230, 238, 248, 150);
constexpr OverlayColor kToggleIcon = overlay_rgba(230, 238, 248, 190);

struct Pen {
    HostOverlay& overlay;
    float ppm;     // drawable pixels per millimetre, at least 1
    float outline; // outline width
    uint16_t pressed;
};

void fill(Pen& pen, float x, float y, float w, float h, OverlayColor color) {
    pen.overlay.fill_rect(x, y, w, h, 0, color, kSpace);
}

void direction_pad(Pen& pen, const PadLayout& l) {
    const float cx = l.dpad_x, cy = l.dpad_y, k = l.dpad_reach, p = l.dpad_width, q = p / 2;
    fill(pen, cx - q, cy - k, p, 2 * k, kIdle);
    fill(pen, cx - k, cy - q, 2 * k, p, kIdle);
    struct Arm {
        uint16_t bit;
        float x, y, w, h;
    };
    const Arm arms[] = {{kPadUp, cx - q, cy - k, p, k - q},
                        {kPadDown, cx - q, cy + q, p, k - q},
                        {kPadLeft, cx - k, cy - q, k - q, p},
                        {kPadRight, cx + q, cy - q, k - q, p}};
    for (const Arm& arm : arms)
        if (pen.pressed & arm.bit) fill(pen, arm.x, arm.y, arm.w, arm.h, kPressed);
    pen.overlay.stroke_rect(cx - q, cy - k, p, 2 * k, 0, pen.outline, kOutline, kSpace);
    pen.overlay.stroke_rect(cx - k, cy - q, 2 * k, p, 0, pen.outline, kOutline, kSpace);
}

void round_button(Pen& pen, float x, float y, float r, uint16_t bit, OverlayColor idle) {
    pen.overlay.fill_circle(x, y, r, (pen.pressed & bit) ? kPressed : idle, kSpace);
    pen.overlay.stroke_circle(x, y, r, pen.outline, kOutline, kSpace);
}

void rect_button(Pen& pen, const PadRect& r, float radius, uint16_t bit, const char* label) {
    pen.overlay.fill_rect(r.x, r.y, r.w, r.h, radius, (pen.pressed & bit) ? kPressed : kIdle, kSpace);
    pen.overlay.stroke_rect(r.x, r.y, r.w, r.h, radius, pen.outline, kOutline, kSpace);
    if (!pen.overlay.text_supported()) return;
    const float size = std::min(3.4f * pen.ppm, 0.62f * r.h);
    pen.overlay.text(r.x + r.w / 2, r.y + (r.h - size) / 2, size, kLabel, label, OverlayAlign::Center,
                     kSpace);
}

void toggle_button(Pen& pen, const HostWindow::Backend& b, const PadRect& t) {
    const bool held = std::any_of(b.touch_pad.pointers.begin(), b.touch_pad.pointers.end(),
                                  [](const PadPointer& p) { return p.active && p.on_toggle; });
    fill(pen, t.x, t.y, t.w, t.h, held ? kToggleHeld : b.pad_visible ? kToggleShown : kToggleHidden);
    pen.overlay.stroke_rect(t.x, t.y, t.w, t.h, 0, 1.5f, kToggleOutline, kSpace);
    const float u = 0.18f * t.h;
    const float cx = t.x + 0.32f * t.w, cy = t.y + t.h / 2;
    fill(pen, cx - 0.4f * u, cy - 1.2f * u, 0.8f * u, 2.4f * u, kToggleIcon);
    fill(pen, cx - 1.2f * u, cy - 0.4f * u, 2.4f * u, 0.8f * u, kToggleIcon);
    pen.overlay.fill_circle(t.x + 0.68f * t.w, cy - 0.5f * u, 0.55f * u, kToggleIcon, kSpace);
    pen.overlay.fill_circle(t.x + 0.8f * t.w, cy + 0.5f * u, 0.55f * u, kToggleIcon, kSpace);
}

} // namespace

void draw_touch_pad(const HostWindow::Backend& b, HostOverlay& overlay) {
    const bool pad = b.pad_visible && b.touch_controls;
    const bool toggle = b.touch_pad.game_policy && (b.touch_controls || b.touch_pad.emulation);
    if (!pad && !toggle) return;
    const float ppm = std::max(1.0f, b.touch_px_per_mm);
    uint16_t pressed = 0;
    for (const PadPointer& p : b.touch_pad.pointers)
        if (p.active && p.on_pad) pressed |= p.buttons;
    Pen pen{overlay, ppm, std::max(2.0f, 0.45f * ppm), pressed};
    const PadLayout l = compute_pad_layout(b);
    if (pad) {
        direction_pad(pen, l);
        round_button(pen, l.a_x, l.a_y, l.a_r, kPadA, kAFill);
        round_button(pen, l.b_x, l.b_y, l.b_r, kPadB, kBFill);
        rect_button(pen, l.l, 2 * ppm, kPadL, "L");
        rect_button(pen, l.r, 2 * ppm, kPadR, "R");
        rect_button(pen, l.select, l.select.h / 2, kPadSelect, "SELECT");
        rect_button(pen, l.start, l.start.h / 2, kPadStart, "START");
    }
    if (toggle) toggle_button(pen, b, l.toggle);
}

} // namespace tovaquarn
