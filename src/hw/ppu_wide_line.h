// Private line state of the per-pixel scanline engine. The tile renderer (ppu_line.h) draws every line,
// native or extended, except while a background position hook (whose answers differ pixel by pixel) or a
// foreign presentation layer is set; this engine draws those lines.
#pragma once

#include <cstdint>

#include "hw/ppu.h"
#include "hw/ppu_line.h"

namespace tova::wide {

using detail::kWinAll;
using detail::kWinEffects;
using detail::kWinObjects;

// Flag bits of a candidate pixel.
inline constexpr uint8_t kValid = 1;
inline constexpr uint8_t kFirst = 2;  // may start a colour effect
inline constexpr uint8_t kSecond = 4; // may be the lower partner of alpha blending

// Layer numbers of candidate pixels.
inline constexpr uint8_t kLayerObject = 4;
inline constexpr uint8_t kLayerBackdrop = 5;

// Keys of the sources that are not backgrounds or objects.
inline constexpr int32_t kForeignKey = 0x10000;
inline constexpr int32_t kBackdropKey = 0x70000000;
inline constexpr int32_t kEmptyKey = 0x7FFFFFFF;

// One candidate pixel: its console colour as read (bit 15 kept), priority key (smaller is in front),
// layer and flags.
struct Px {
    int32_t key = kEmptyKey;
    uint16_t colour = 0;
    uint8_t layer = kLayerBackdrop;
    uint8_t flags = 0;
};

// Everything one line of the engine reads and writes.
struct WideLine {
    // Inputs.
    int32_t line = 0;
    bool visible = false; // line 0-159
    uint16_t dispcnt = 0;
    const uint8_t* io = nullptr;
    const uint8_t* vram = nullptr;
    const uint8_t* oam = nullptr;
    const uint8_t* palette = nullptr;
    uint32_t width = kScreenWidth;
    int32_t left = 0;
    // Native mode: the extended-view hooks are not consulted; the foreign background image and the
    // background capture are drawn (the extended view draws neither).
    bool native = true;
    uint16_t bldcnt = 0;

    // Window state of the line.
    bool windows_active = false;
    bool win0_line = false; // window 0 covers the line
    bool win1_line = false;
    bool objwin_on = false; // DISPCNT bit 15 on a visible line: objwin holds the mask
    bool margin_blank = false; // side margins are painted black (non-uniform windows under the tile-map hook)
    uint8_t objwin[kScreenWidth] = {};
    uint8_t window[kMaxFrameWidth] = {};

    // Priority buffers (`width` entries used) and the captured background pixels of the foreign layer.
    Px top[kMaxFrameWidth];
    Px below[kMaxFrameWidth];
    Px focus[kScreenWidth];

    uint16_t reg(uint32_t offset) const { return detail::load16(io, offset); }
    uint16_t bg_colour(uint32_t index) const { return detail::load16(palette, index * 2); }
    uint16_t obj_colour(uint32_t index) const { return detail::load16(palette, 512 + index * 2); }

    // The insertion rule: into `top` when the key is smaller (the old top moves down), else into `below`
    // when smaller than that; equal keys never replace.
    void insert(uint32_t column, const Px& px) {
        Px& t = top[column];
        if (px.key < t.key) {
            below[column] = t;
            t = px;
        } else if (px.key < below[column].key) {
            below[column] = px;
        }
    }

    // Window control (6 bits) at screen x on this line, from the line's coverage and object-window mask.
    uint8_t window_at(int32_t x) const;
    // Window control at screen (x, y) of another line straight from the registers; `dropped` is set when
    // the object window is enabled (its mask exists only for the drawn line).
    uint8_t window_at_line(int32_t x, int32_t y, bool& dropped) const;
};

// Whether a line must be drawn by this per-pixel engine rather than the tile renderer: a foreign
// presentation layer is set or a background position hook is installed.
bool needs_pixel_engine();
// Text background `bg` (0-3) over the whole line, with the extended-view hooks outside native mode.
void draw_text(WideLine& ln, uint32_t bg);
// Affine background `bg` (2 or 3), optionally filtered bilinearly (extended view only).
void draw_affine(WideLine& ln, uint32_t bg);
// Bitmap background 2 of modes 3-5.
void draw_bitmap(WideLine& ln);
// Objects of the line (with the object-focus hook and the extended-view object hooks).
void draw_objects(WideLine& ln);
// Object pixels of the margin provider (extended view).
void draw_margin_objects(WideLine& ln);
// Draws the whole line (windows, backdrop, layers by mode, foreign layers, objects, output) into `row`
// (ln.width x 3 bytes); the caller has set the inputs and handled forced blank.
void render_engine_line(WideLine& ln, uint8_t* row);

} // namespace tova::wide
