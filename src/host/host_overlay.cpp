// Host overlay drawing: geometry from the last presentation and shapes tessellated for the SDL renderer.
#include "host/host_overlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/window_backend.h"

namespace tovaquarn {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;

SDL_Color sdl_color(OverlayColor c) {
    return SDL_Color{static_cast<Uint8>(c & 0xFF), static_cast<Uint8>(c >> 8 & 0xFF),
                     static_cast<Uint8>(c >> 16 & 0xFF), static_cast<Uint8>(c >> 24 & 0xFF)};
}

} // namespace

int fill_circle_segments(float r) {
    return std::clamp(static_cast<int>(0.8f * r), 12, 64);
}
int stroke_circle_segments(float r) {
    return std::clamp(static_cast<int>(r), 8, 96);
}
int arc_segments(float r, float sweep) {
    return std::clamp(static_cast<int>(r * sweep), 8, 96);
}

int OverlayBase::drawable_width() const {
    return backend_.drawable_w;
}
int OverlayBase::drawable_height() const {
    return backend_.drawable_h;
}
OverlayRect OverlayBase::game_rect() const {
    const PresentationLayout& l = backend_.layout;
    return {l.x, l.y, l.w, l.h, l.scale};
}
int OverlayBase::view_width() const {
    return backend_.view_w;
}
int OverlayBase::view_height() const {
    return backend_.view_h;
}
float OverlayBase::drawable_px_per_mm() const {
    return backend_.touch_px_per_mm;
}
OverlayInsets OverlayBase::safe_insets() const {
    return {backend_.inset_left, backend_.inset_top, backend_.inset_right, backend_.inset_bottom};
}

bool OverlayBase::view_mappable() const {
    const PresentationLayout& l = backend_.layout;
    return l.w > 0 && l.h > 0 && backend_.view_w > 0 && backend_.view_h > 0;
}

float OverlayBase::length_scale(OverlaySpace space) const {
    if (space == OverlaySpace::Drawable || backend_.view_w <= 0) return 1.0f;
    return static_cast<float>(backend_.layout.w) / static_cast<float>(backend_.view_w);
}

void OverlayBase::to_drawable(float x, float y, OverlaySpace space, float* out_x, float* out_y) const {
    float dx = 0, dy = 0;
    if (space == OverlaySpace::Drawable) {
        dx = x;
        dy = y;
    } else if (view_mappable()) {
        const PresentationLayout& l = backend_.layout;
        dx = static_cast<float>(l.w) * x / static_cast<float>(backend_.view_w) + static_cast<float>(l.x);
        dy = static_cast<float>(l.h) * y / static_cast<float>(backend_.view_h) + static_cast<float>(l.y);
    }
    if (out_x) *out_x = dx;
    if (out_y) *out_y = dy;
}

OverlayPoint SdlOverlay::shape_point(float x, float y, OverlaySpace space) const {
    OverlayPoint p{0, 0};
    to_drawable(x, y, space, &p.x, &p.y);
    return p;
}

void SdlOverlay::segment(OverlayPoint p0, OverlayPoint p1, float width, OverlayColor color) {
    const float vx = p1.x - p0.x, vy = p1.y - p0.y;
    const float len = std::sqrt(vx * vx + vy * vy);
    if (len == 0) return;
    const float w = std::max(width, 1.0f);
    const float ox = -vy / len * w / 2, oy = vx / len * w / 2;
    const SDL_Color c = sdl_color(color);
    const SDL_Vertex v[4] = {{{p0.x + ox, p0.y + oy}, c, {0, 0}},
                             {{p1.x + ox, p1.y + oy}, c, {0, 0}},
                             {{p1.x - ox, p1.y - oy}, c, {0, 0}},
                             {{p0.x - ox, p0.y - oy}, c, {0, 0}}};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, kIndices, 6);
    ++geometry_calls_;
}

void SdlOverlay::ring(OverlayPoint c, float r, float width, float a0, float sweep, int n,
                      OverlayColor color) {
    OverlayPoint previous{};
    for (int i = 0; i <= n; ++i) {
        const float angle =
            (a0 + static_cast<float>(i) * sweep / static_cast<float>(n)) * kTwoPi - kQuarterTurn;
        const OverlayPoint p{c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
        if (i > 0) segment(previous, p, width, color);
        previous = p;
    }
}

void SdlOverlay::line(float x0, float y0, float x1, float y1, float width, OverlayColor color,
                      OverlaySpace space) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (space != OverlaySpace::Drawable && !view_mappable()) return; // collapses to a point: nothing to draw
    segment(shape_point(x0, y0, space), shape_point(x1, y1, space), width * length_scale(space), color);
}

void SdlOverlay::polyline(const OverlayPoint* points, uint64_t count, float width, OverlayColor color,
                          OverlaySpace space) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (!points || count < 2) return;
    if (space != OverlaySpace::Drawable && !view_mappable()) return; // every segment collapses
    const float w = width * length_scale(space);
    for (uint64_t i = 0; i + 1 < count; ++i)
        segment(shape_point(points[i].x, points[i].y, space),
                shape_point(points[i + 1].x, points[i + 1].y, space), w, color);
    if (count > 2)
        for (uint64_t i = 1; i + 1 < count; ++i)
            fill_circle(points[i].x, points[i].y, width / 2, color, space);
}

void SdlOverlay::fill_rect(float x, float y, float w, float h, float, OverlayColor color,
                           OverlaySpace space) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const OverlayPoint p = shape_point(x, y, space);
    const float k = length_scale(space);
    const SDL_Color c = sdl_color(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect rect{p.x, p.y, w * k, h * k};
    SDL_RenderFillRectF(renderer_, &rect);
}

void SdlOverlay::stroke_rect(float x, float y, float w, float h, float, float width, OverlayColor color,
                             OverlaySpace space) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (space != OverlaySpace::Drawable && !view_mappable()) return;
    const float lw = width * length_scale(space);
    const OverlayPoint corners[5] = {shape_point(x, y, space), shape_point(x + w, y, space),
                                     shape_point(x + w, y + h, space), shape_point(x, y + h, space),
                                     shape_point(x, y, space)};
    for (int i = 0; i < 4; ++i)
        segment(corners[i], corners[i + 1], lw, color);
}

void SdlOverlay::fill_circle(float cx, float cy, float r, OverlayColor color, OverlaySpace space) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const OverlayPoint c = shape_point(cx, cy, space);
    const float radius = r * length_scale(space);
    const int n = fill_circle_segments(radius);
    const SDL_Color col = sdl_color(color);
    std::vector<SDL_Vertex> v;
    v.reserve(static_cast<size_t>(n) * 3);
    for (int i = 0; i < n; ++i) {
        const float a0 = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
        const float a1 = kTwoPi * static_cast<float>(i + 1) / static_cast<float>(n);
        v.push_back({{c.x, c.y}, col, {0, 0}});
        v.push_back({{c.x + radius * std::cos(a0), c.y + radius * std::sin(a0)}, col, {0, 0}});
        v.push_back({{c.x + radius * std::cos(a1), c.y + radius * std::sin(a1)}, col, {0, 0}});
    }
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
    ++geometry_calls_;
}

void SdlOverlay::stroke_circle(float cx, float cy, float r, float width, OverlayColor color,
                               OverlaySpace space) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const float k = length_scale(space);
    const float radius = r * k;
    ring(shape_point(cx, cy, space), radius, width * k, 0.0f, 1.0f, stroke_circle_segments(radius), color);
}

void SdlOverlay::arc(float cx, float cy, float r, float width, float start, float end, OverlayColor color,
                     OverlaySpace space) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const float k = length_scale(space);
    const float radius = r * k;
    const float sweep = end - start;
    ring(shape_point(cx, cy, space), radius, width * k, start, sweep, arc_segments(radius, sweep), color);
}

} // namespace tovaquarn
