// Host overlay drawing: the per-frame drawing interface handed to the host overlay callback and used for
// the touch pad, and its SDL renderer implementation (shapes tessellated into untextured triangles).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/host_window.h"

namespace tovaquarn {

// Colour: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31 (bytes in memory: r, g, b, a).
using OverlayColor = uint32_t;
// Coordinate space of a drawing call; any value other than Drawable is treated as View.
enum class OverlaySpace : uint8_t { View = 0, Drawable = 1 };
// Horizontal alignment of text (1 centres on x).
enum class OverlayAlign : uint8_t { Left = 0, Center = 1, Right = 2 };

struct OverlayPoint {
    float x, y;
};
// The game rectangle in drawable pixels and the integer presentation scale.
struct OverlayRect {
    int32_t x, y, w, h, scale;
};
// Safe-area insets, drawable pixels.
struct OverlayInsets {
    int32_t left, top, right, bottom;
};

// Builds an OverlayColor from its channels.
constexpr OverlayColor overlay_rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return static_cast<OverlayColor>(r) | static_cast<OverlayColor>(g) << 8 |
           static_cast<OverlayColor>(b) << 16 | static_cast<OverlayColor>(a) << 24;
}

// The drawing interface. Coordinates are view pixels (mapped into the game rectangle) or drawable pixels.
class HostOverlay {
  public:
    virtual ~HostOverlay() = default;
    virtual int drawable_width() const = 0;
    virtual int drawable_height() const = 0;
    virtual OverlayRect game_rect() const = 0;
    virtual int view_width() const = 0;
    virtual int view_height() const = 0;
    virtual float drawable_px_per_mm() const = 0;
    virtual OverlayInsets safe_insets() const = 0;
    // The host time fixed for this pass, touch-clock milliseconds.
    virtual uint32_t host_ms() const = 0;
    // Converts a point to drawable pixels; null outputs are skipped (0 when the view cannot be mapped).
    virtual void to_drawable(float x, float y, OverlaySpace space, float* out_x, float* out_y) const = 0;
    virtual void line(float x0, float y0, float x1, float y1, float width, OverlayColor color,
                      OverlaySpace space) = 0;
    virtual void polyline(const OverlayPoint* points, uint64_t count, float width, OverlayColor color,
                          OverlaySpace space) = 0;
    // `radius` is a corner radius (the SDL overlay draws square corners).
    virtual void fill_rect(float x, float y, float w, float h, float radius, OverlayColor color,
                           OverlaySpace space) = 0;
    virtual void stroke_rect(float x, float y, float w, float h, float radius, float width,
                             OverlayColor color, OverlaySpace space) = 0;
    virtual void fill_circle(float cx, float cy, float r, OverlayColor color, OverlaySpace space) = 0;
    virtual void stroke_circle(float cx, float cy, float r, float width, OverlayColor color,
                               OverlaySpace space) = 0;
    // start and end in turns: 0 is 12 o'clock, growing clockwise on screen.
    virtual void arc(float cx, float cy, float r, float width, float start, float end, OverlayColor color,
                     OverlaySpace space) = 0;
    virtual bool text_supported() const = 0;
    virtual void text(float x, float y, float size, OverlayColor color, const char* text, OverlayAlign align,
                      OverlaySpace space) = 0;
    virtual float text_width(const char* text, float size, OverlaySpace space) const = 0;
};

// Geometry queries answered from the window's last presentation.
class OverlayBase : public HostOverlay {
  public:
    OverlayBase(const HostWindow::Backend& backend, uint32_t host_ms)
        : backend_(backend), host_ms_(host_ms) {}
    int drawable_width() const override;
    int drawable_height() const override;
    OverlayRect game_rect() const override;
    int view_width() const override;
    int view_height() const override;
    float drawable_px_per_mm() const override;
    OverlayInsets safe_insets() const override;
    uint32_t host_ms() const override { return host_ms_; }
    void to_drawable(float x, float y, OverlaySpace space, float* out_x, float* out_y) const override;

  protected:
    // Length scale of view space (game rectangle width / view width), 1 in drawable space or without a view.
    float length_scale(OverlaySpace space) const;
    // True when view coordinates can be mapped (rectangle and view sizes all positive).
    bool view_mappable() const;

    const HostWindow::Backend& backend_;
    uint32_t host_ms_;
};

// Segment counts of the tessellated circles (r in drawable pixels, sweep in turns).
int fill_circle_segments(float r);
int stroke_circle_segments(float r);
int arc_segments(float r, float sweep);

// The overlay on the SDL renderer; lives for one overlay pass.
class SdlOverlay final : public OverlayBase {
  public:
    SdlOverlay(const HostWindow::Backend& backend, uint32_t host_ms, SDL_Renderer* renderer)
        : OverlayBase(backend, host_ms), renderer_(renderer) {}
    void line(float x0, float y0, float x1, float y1, float width, OverlayColor color,
              OverlaySpace space) override;
    void polyline(const OverlayPoint* points, uint64_t count, float width, OverlayColor color,
                  OverlaySpace space) override;
    void fill_rect(float x, float y, float w, float h, float radius, OverlayColor color,
                   OverlaySpace space) override;
    void stroke_rect(float x, float y, float w, float h, float radius, float width, OverlayColor color,
                     OverlaySpace space) override;
    void fill_circle(float cx, float cy, float r, OverlayColor color, OverlaySpace space) override;
    void stroke_circle(float cx, float cy, float r, float width, OverlayColor color,
                       OverlaySpace space) override;
    void arc(float cx, float cy, float r, float width, float start, float end, OverlayColor color,
             OverlaySpace space) override;
    bool text_supported() const override { return false; }
    void text(float, float, float, OverlayColor, const char*, OverlayAlign, OverlaySpace) override {}
    float text_width(const char*, float, OverlaySpace) const override { return 0; }

    // Geometry calls submitted so far (one per thick segment, one per filled circle).
    int geometry_calls() const { return geometry_calls_; }

  private:
    // Converts a point for a shape: view space through the game rectangle, (0, 0) when not mappable.
    OverlayPoint shape_point(float x, float y, OverlaySpace space) const;
    // One thick segment in drawable pixels (width at least 1).
    void segment(OverlayPoint p0, OverlayPoint p1, float width, OverlayColor color);
    // Ring of n segments from angle a0 (turns) sweeping `sweep` turns around c, in drawable pixels.
    void ring(OverlayPoint c, float r, float width, float a0, float sweep, int n, OverlayColor color);

    SDL_Renderer* renderer_;
    int geometry_calls_ = 0;
};

} // namespace tovaquarn
