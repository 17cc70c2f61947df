// The gesture recognizer: pointer slots, touch sequences, drags with velocity and swipes, long presses and
// multi-finger taps.
#include "host/gesture_recognizer.h"

#include <algorithm>
#include <cmath>

namespace tovaquarn {
namespace {

// Samples older than this (ms before the up) are not used for the release velocity.
constexpr uint32_t kVelocityWindowMs = 100;
constexpr int kHistory = 6;

} // namespace

GestureRecognizer::Pointer* GestureRecognizer::find(int32_t id) {
    for (Pointer& p : slots_)
        if (p.active && p.id == id) return &p;
    return nullptr;
}

GestureRecognizer::Pointer* GestureRecognizer::allocate(int32_t id) {
    if (Pointer* p = find(id)) return p;
    for (Pointer& p : slots_) {
        if (p.active) continue;
        p = Pointer{};
        p.active = true;
        p.id = id;
        return &p;
    }
    return nullptr;
}

int GestureRecognizer::active_count() const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const Pointer& p) { return p.active; }));
}

void GestureRecognizer::snapshot(std::vector<TouchPointSnapshot>& out) const {
    out.clear();
    for (const Pointer& p : slots_) {
        if (!p.active) continue;
        out.push_back(TouchPointSnapshot{p.id, p.pos_view_x, p.pos_view_y, p.pos_x, p.pos_y, p.start_view_x,
                                         p.start_view_y, p.down_ms, p.moved, p.long_pressed});
    }
}

Gesture GestureRecognizer::make(const Pointer& p, GestureKind kind, uint32_t t) {
    Gesture g;
    g.kind = kind;
    g.pointer = p.id;
    g.t_ms = t;
    g.x = p.pos_view_x;
    g.y = p.pos_view_y;
    g.start_x = p.start_view_x;
    g.start_y = p.start_view_y;
    g.drawable_x = p.pos_x;
    g.drawable_y = p.pos_y;
    g.drawable_start_x = p.start_x;
    g.drawable_start_y = p.start_y;
    g.duration_ms = t - p.down_ms;
    g.start_in_view = p.start_in_view;
    g.source = p.source;
    return g;
}

void GestureRecognizer::on_event(const TouchEvent& e, std::vector<Gesture>& out) {
    switch (e.phase) {
    case TouchPhase::Down:
        on_down(e, out);
        break;
    case TouchPhase::Move:
    case TouchPhase::Up:
        on_move_or_up(e, out);
        break;
    case TouchPhase::Cancel:
        on_cancel(e, out);
        break;
    default:
        break; // unknown phases are ignored
    }
}

void GestureRecognizer::on_down(const TouchEvent& e, std::vector<Gesture>& out) {
    Pointer* p = allocate(e.pointer);
    if (!p) return; // ten pointers are down already
    p->source = e.source;
    p->start_x = p->pos_x = e.dx;
    p->start_y = p->pos_y = e.dy;
    p->start_view_x = p->pos_view_x = e.vx;
    p->start_view_y = p->pos_view_y = e.vy;
    p->start_in_view = e.in_view;
    p->down_ms = p->last_ms = e.t_ms;
    p->hist_x[0] = e.dx;
    p->hist_y[0] = e.dy;
    p->hist_t[0] = e.t_ms;
    p->hist_count = 1;
    p->hist_head = 0;

    const int n = active_count();
    if (!seq_active_) {
        seq_active_ = true;
        seq_start_ms_ = e.t_ms;
        multi_ = false;
        multi_broken_ = false;
        max_fingers_ = 1; // a new sequence counts its own fingers
    } else if (n > 1) {
        if (!multi_) {
            for (Pointer& other : slots_) {
                if (!other.active || &other == p) continue;
                if (other.dragging || other.long_pressed)
                    out.push_back(make(other, GestureKind::Cancel, e.t_ms));
                other.dragging = false;
            }
        }
        multi_ = true;
        if (e.t_ms - seq_start_ms_ > config_.multi_join_ms) multi_broken_ = true;
    }
    max_fingers_ = std::max(max_fingers_, n);
}

void GestureRecognizer::on_move_or_up(const TouchEvent& e, std::vector<Gesture>& out) {
    Pointer* p = find(e.pointer);
    if (!p) return;
    p->pos_x = e.dx;
    p->pos_y = e.dy;
    p->pos_view_x = e.vx;
    p->pos_view_y = e.vy;
    p->last_ms = e.t_ms;
    p->hist_head = (p->hist_head + 1) % kHistory;
    p->hist_x[p->hist_head] = e.dx;
    p->hist_y[p->hist_head] = e.dy;
    p->hist_t[p->hist_head] = e.t_ms;
    p->hist_count = std::min(p->hist_count + 1, kHistory);

    const float ddx = p->pos_x - p->start_x, ddy = p->pos_y - p->start_y;
    const float slop = config_.slop_mm * config_.px_per_mm;
    if (!p->moved && ddx * ddx + ddy * ddy > slop * slop) {
        p->moved = true;
        multi_broken_ = true;
    }
    const bool up = e.phase == TouchPhase::Up;
    if (!multi_) {
        if (p->moved && !p->long_pressed) {
            if (!p->dragging) {
                p->dragging = true;
                out.push_back(make(*p, GestureKind::DragBegin, e.t_ms));
            } else if (!up) {
                out.push_back(make(*p, GestureKind::DragMove, e.t_ms));
            }
        }
        if (!up) return;
        if (p->dragging)
            finish_drag(*p, e.t_ms, out);
        else if (!p->moved && !p->long_pressed)
            out.push_back(make(*p, GestureKind::Tap, e.t_ms));
    } else if (!up) {
        return;
    }
    release(*p, e.t_ms, out);
}

void GestureRecognizer::finish_drag(const Pointer& p, uint32_t t, std::vector<Gesture>& out) const {
    // Reference sample: the oldest one within the velocity window, walking back from the newest.
    int reference = p.hist_head;
    if (p.hist_count >= 2) {
        int candidate = p.hist_head;
        bool stopped = false;
        for (int back = 1; back < p.hist_count; ++back) {
            const int index = (p.hist_head - back + kHistory) % kHistory;
            if (t - p.hist_t[index] > kVelocityWindowMs) {
                reference = candidate;
                stopped = true;
                break;
            }
            candidate = index;
        }
        if (!stopped) reference = candidate;
    }
    const uint32_t dt = t - p.hist_t[reference];
    float vel_x = 0, vel_y = 0;
    if (dt != 0) {
        vel_x = (p.pos_x - p.hist_x[reference]) * 1000.0f / static_cast<float>(dt);
        vel_y = (p.pos_y - p.hist_y[reference]) * 1000.0f / static_cast<float>(dt);
    }
    Gesture end = make(p, GestureKind::DragEnd, t);
    end.velocity_x = vel_x * config_.view_per_px;
    end.velocity_y = vel_y * config_.view_per_px;
    out.push_back(end);

    const float ddx = p.pos_x - p.start_x, ddy = p.pos_y - p.start_y;
    const float distance = std::sqrt(ddx * ddx + ddy * ddy);
    const float speed = std::sqrt(vel_x * vel_x + vel_y * vel_y);
    const bool dominant = 2 * std::fabs(ddy) <= std::fabs(ddx) || 2 * std::fabs(ddx) <= std::fabs(ddy);
    if (distance < config_.swipe_min_mm * config_.px_per_mm ||
        speed < config_.px_per_mm * config_.swipe_min_mm_per_s || !dominant)
        return;
    Gesture swipe = end;
    swipe.kind = GestureKind::Swipe;
    if (std::fabs(ddx) > std::fabs(ddy))
        swipe.swipe = ddx < 0 ? SwipeDirection::Left : SwipeDirection::Right;
    else
        swipe.swipe = ddy < 0 ? SwipeDirection::Up : SwipeDirection::Down;
    out.push_back(swipe);
}

void GestureRecognizer::release(Pointer& p, uint32_t t, std::vector<Gesture>& out) {
    p.active = false;
    if (active_count() != 0) return;
    if (multi_ && !multi_broken_ && t - seq_start_ms_ <= config_.multi_tap_ms) {
        Gesture g = make(p, max_fingers_ > 2 ? GestureKind::ThreeFingerTap : GestureKind::TwoFingerTap, t);
        g.fingers = static_cast<uint8_t>(std::min(max_fingers_, kGesturePointers));
        g.duration_ms = t - seq_start_ms_;
        out.push_back(g);
    }
    seq_active_ = false;
    multi_ = false;
}

void GestureRecognizer::on_cancel(const TouchEvent& e, std::vector<Gesture>& out) {
    Pointer* p = find(e.pointer);
    if (!p) return;
    if (!multi_ && (p->dragging || p->long_pressed)) out.push_back(make(*p, GestureKind::Cancel, e.t_ms));
    p->active = false;
    if (active_count() == 0) {
        seq_active_ = false;
        multi_ = false;
    }
}

void GestureRecognizer::advance(uint32_t now_ms, std::vector<Gesture>& out) {
    if (multi_) return;
    for (Pointer& p : slots_) {
        if (!p.active || p.moved || p.long_pressed) continue;
        const uint32_t held = now_ms - p.down_ms;
        if (held >= config_.long_press_ms && static_cast<int32_t>(held) >= 0) {
            p.long_pressed = true;
            out.push_back(make(p, GestureKind::LongPress, now_ms));
        }
    }
}

void GestureRecognizer::cancel_all(uint32_t now_ms, std::vector<Gesture>& out) {
    for (Pointer& p : slots_) {
        if (!p.active) continue;
        if (!multi_ && (p.dragging || p.long_pressed)) out.push_back(make(p, GestureKind::Cancel, now_ms));
    }
    for (Pointer& p : slots_)
        p.active = false;
    seq_active_ = false;
    multi_ = false;
}

} // namespace tovaquarn
