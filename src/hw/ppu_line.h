// Private line buffers and layer passes of the scanline renderer, shared by its source files.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "hw/ppu.h"

// The passes that do vector work on every pixel are compiled twice where the platform can choose between
// versions when the program loads: for processors with 256-bit vectors and for the baseline. The choice runs
// before the thread sanitizer's runtime has started, so that build keeps the baseline only.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__) && !defined(__SANITIZE_THREAD__)
#define TOVA_LOAD_TIME_DISPATCH 1
#else
#define TOVA_LOAD_TIME_DISPATCH 0
#endif
#if TOVA_LOAD_TIME_DISPATCH
#define TOVA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TOVA_VECTOR_CLONES
#endif

namespace tova::detail {

// Flag bits of a packed line pixel: bits 0-15 hold the console colour as read (bit 15 kept); bits 21-23
// hold the depth once the composition stacks it (kDepthShift).
inline constexpr uint32_t kPxFirstTarget = 1u << 16;     // may start a colour effect
inline constexpr uint32_t kPxSecondTarget = 1u << 17;    // may be the lower partner of alpha blending
inline constexpr uint32_t kPxObject = 1u << 18;          // comes from an object
inline constexpr uint32_t kPxValid = 1u << 19;           // holds a pixel (transparent pixels are 0)
inline constexpr uint32_t kPxSemiTransparent = 1u << 20; // object row only: a semi-transparent object

// Depth of a stacked pixel as an object sees it: a background pixel's priority 0-3, 4 for the backdrop
// and the foreign layers, 7 for objects already inserted and for the empty entry. An object of priority
// p goes in front of an entry exactly when p <= its depth.
inline constexpr uint32_t kDepthShift = 21;
inline constexpr uint32_t kEmptyEntry = 7u << kDepthShift;

// Window control bits of one column.
inline constexpr uint8_t kWinObjects = 0x10;
inline constexpr uint8_t kWinEffects = 0x20;
inline constexpr uint8_t kWinAll = 0x3F;
// Set in every column's control while windows are active: the composition tests a row that applied the
// windows itself (a background under a position hook, the foreign rows) against this bit, which always
// passes.
inline constexpr uint8_t kWinAlways = 0x40;

// Object keys are priority x 256 + slot; this one means "no object".
inline constexpr uint16_t kNoObjectKey = 0xFFFF;

// Little-endian 16-bit value at byte offset `offset` of `base`.
inline uint16_t load16(const uint8_t* base, uint32_t offset) {
    uint16_t value;
    std::memcpy(&value, base + offset, 2);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap16(value);
    return value;
}
// Little-endian 32-bit value at byte offset `offset` of `base`.
inline uint32_t load32(const uint8_t* base, uint32_t offset) {
    uint32_t value;
    std::memcpy(&value, base + offset, 4);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
    return value;
}
// A 28-bit register value with bit 27 taken as the sign.
inline int32_t sign_extend_28(uint32_t value) {
    return static_cast<int32_t>(value << 4) >> 4;
}

// Columns a line buffer holds: the widest frame, a whole number of 16-column blocks.
inline constexpr uint32_t kLineColumns = kMaxFrameWidth;
static_assert(kLineColumns % 16 == 0, "line buffers are processed 16 columns at a time");

// What every pass of one line reads. Column j of the line shows screen x = j - left; the native picture
// is the line with width 240 and left 0.
struct LineInput {
    int32_t line = 0;    // -top to 159 + bottom
    bool visible = true; // line 0-159
    uint16_t dispcnt = 0;
    const uint8_t* io = nullptr;
    const uint8_t* vram = nullptr;
    const uint8_t* oam = nullptr;
    const uint8_t* palette = nullptr;
    uint32_t width = kScreenWidth; // columns drawn, 240-576
    int32_t left = 0;              // columns left of screen x 0
    // The extended-view hooks are consulted (false for the native picture, which ignores them).
    bool hooks = false;
    // Packed pixels of the 16-colour background palettes (colour | kPxValid; every 16th entry, colour 0
    // of a bank, is 0 = transparent); set for modes 0 and 1, where text backgrounds are drawn.
    const uint32_t* text_pixels = nullptr;

    // Columns the passes fill: the width rounded up to whole 16-column blocks.
    uint32_t span() const { return (width + 15) & ~15u; }
    // 16-bit register at I/O offset `offset` (0x00-0x5E).
    uint16_t reg(uint32_t offset) const { return load16(io, offset); }
    // Background palette colour `index` (0-255).
    uint16_t bg_colour(uint32_t index) const { return load16(palette, index * 2); }
    // Object palette colour `index` (0-255).
    uint16_t obj_colour(uint32_t index) const { return load16(palette, 512 + index * 2); }
};

// One background's candidate pixels: column j lives at px[j + shift]; 0 is transparent, otherwise the
// colour ORed with kPxValid.
struct BackgroundRow {
    uint32_t px[kLineColumns + 8];
    uint32_t shift;
};

// The front object (colour | kPxValid | kPxSemiTransparent) and the keys of the two frontmost objects of
// each column; a third object can never show, so it is not kept. Objects are inserted only where the
// column's window control lets objects show.
struct ObjectRow {
    uint32_t px[kLineColumns];
    uint16_t key[kLineColumns];
    uint16_t key2[kLineColumns];
};

// All candidate layers of one line, filled by the layer passes and read by the composition pass.
struct LineLayers {
    BackgroundRow bg[4];
    bool bg_drawn[4] = {false, false, false, false};
    ObjectRow obj;
    uint32_t obj_priorities = 0; // bit p: an object pixel of priority p landed
    bool any_semi = false;       // a semi-transparent object pixel landed
    bool windows_active = false; // any of DISPCNT bits 13-15
    // Window control of each column (kWinAll without windows). In margins that hold authored content
    // the text backgrounds' bits are set as well, since those pixels ignore the windows.
    uint8_t window[kLineColumns];
    // Side margins painted black: non-uniform windows under the tile-map hook.
    bool margin_blank = false;
    // The text backgrounds' bits were set in margin columns (all columns of a margin line) for authored
    // content.
    bool margin_bypass = false;
    // Backgrounds whose rows were drawn under a position hook: their pixels passed the window control
    // where they were sampled and carry their own first-target flag, so the composition takes them as
    // they are.
    uint8_t own_window = 0;
    // A foreign presentation layer is set: the composition resolves the backgrounds first and lays the
    // foreign background image or the screen overlay over them.
    bool foreign = false;
};

// Text background `bg` (0-3) over the line's columns by 8-pixel tile rows; in the extended view the
// tile-map hook supplies the entry of each map tile's margin pixels.
void draw_text_background(const LineInput& in, uint32_t bg, BackgroundRow& row);
// Text background `bg` (0-3) pixel by pixel, for a line of the extended view on which a background position
// hook (whose answers differ pixel by pixel) applies to it; the windows are applied here, the tile-map hook
// asked per pixel. Sets the layer's bit in layers.own_window.
void draw_text_background_remapped(const LineInput& in, uint32_t bg, LineLayers& layers);
// Affine background `bg` (2 or 3) of the line, sampled from the register reference point from screen
// x = -left, bilinearly filtered when the extended view's filter hook asks for it.
void draw_affine_background(const LineInput& in, uint32_t bg, BackgroundRow& row);
// Bitmap background 2 of modes 3-5.
void draw_bitmap_background(const LineInput& in, BackgroundRow& row);
// Objects of a visible line into layers.obj (cleared first), with the extended-view object hooks when
// in.hooks; sets layers.obj_priorities and layers.any_semi.
void draw_objects(const LineInput& in, LineLayers& layers);
// Object pixels of the margin provider (extended view) into layers.obj.
void draw_margin_objects(const LineInput& in, LineLayers& layers);
// Window control of every column (and the object-window mask it needs).
void evaluate_windows(const LineInput& in, LineLayers& layers);
// Window control of column `column` with the margin rules but without the authored-content bits.
uint8_t column_window(const LineInput& in, const LineLayers& layers, uint32_t column);
// Window control at screen x of the line straight from the windows (margins lie outside every window).
uint8_t screen_window(const LineInput& in, const LineLayers& layers, int32_t x);
// Window control at screen (x, y) of any line from the registers alone; `dropped` is set when the object
// window is enabled, since its mask exists only for the drawn line.
uint8_t window_at_line(const LineInput& in, int32_t x, int32_t y, bool& dropped);
// Lays the foreign background image (native picture) or the screen overlay over the resolved front and
// second background pixels of the line.
void apply_foreign_layers(const LineInput& in, const LineLayers& layers, uint32_t* top, uint32_t* below);
// The whole line (windows, layers by mode, objects, composition) into in.width x 3 bytes at `out_row`;
// the caller has handled forced blank and the margin-line policy.
void render_line_row(uint8_t* out_row, LineInput& in);
// Priority resolution, colour effects and RGB888 output of in.width pixels into `out_row`.
void compose_line(const LineInput& in, const LineLayers& layers, uint8_t* out_row);

} // namespace tova::detail
