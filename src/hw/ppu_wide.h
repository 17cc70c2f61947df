// The extended-view (wider) scanline renderer and the process-wide hooks through which game-specific code
// fills the view margins.
#pragma once

#include <cstdint>

namespace tova {

// Remaps a text-background sample position; out values preset to (x, y). Negative: transparent; positive:
// sample at the out position; zero: no remap.
using WsBgXyProvider = int (*)(int layer, int x, int y, int* out_x, int* out_y);
// Remaps only the x of a text-background sample; out preset to the screen x. Same result convention.
using WsBgXProvider = int (*)(int layer, int column, int line, int* out_x);
// Supplies a text-background map entry at a screen position outside the native area: 1 use `out_entry`,
// 2 keep the map's own entry, anything else transparent.
using WsTilemapProvider = int (*)(int layer, int x, int y, uint16_t* out_entry);
// Non-zero: filter affine layer `layer` bilinearly on `line` (BGxCNT bits 8-15, 28-bit reference X).
using WsAffineFilterProvider = int (*)(int layer, int line, uint8_t bgcnt_high, int32_t reference_x);
// Non-zero: the object in `slot` is placed at screen x `*out_x`.
using WsObjAttrXProvider = int (*)(int slot, uint16_t attr0, uint16_t attr1, uint16_t attr2, int* out_x);
// Non-zero: an object whose 9-bit x is `x9` is placed at screen x `*out_x`.
using WsObjXProvider = int (*)(int x9, int* out_x);

// One object pixel for the margins (4 bytes).
struct WsMarginObject {
    uint16_t colour = 0;  // console colour; bit 15 set = transparent
    uint8_t priority = 0; // 0-3; larger values are skipped
    uint8_t order = 0;    // bits 0-6: order within the priority (smaller in front)
};
static_assert(sizeof(WsMarginObject) == 4, "margin object records are 4 bytes");
// Object pixels of a drawn line: returns `*out_count` records for screen x `*out_start` onwards, or null.
using WsObjMarginProvider = const WsMarginObject* (*)(int line, int* out_start, int* out_count, int reserved);

// The extended-view hooks; absent means null or 0 (see ws_reset_hooks for the start values).
extern WsBgXyProvider g_ws_bg_xy_provider;
extern uint32_t g_ws_bg_xy_provider_layers; // backgrounds that consult g_ws_bg_xy_provider
extern WsBgXProvider g_ws_bg_x_provider;
extern uint32_t g_ws_bg_x_provider_layers; // backgrounds that consult g_ws_bg_x_provider
extern WsTilemapProvider g_ws_tilemap_provider;
extern uint32_t g_ws_authored_margin_layers; // non-zero: the margins hold authored content
extern uint32_t g_ws_affine_filter_enabled;  // the session's affine-filter setting
extern WsAffineFilterProvider g_ws_affine_filter_provider;
extern WsObjAttrXProvider g_ws_obj_attr_x_provider;
extern WsObjXProvider g_ws_obj_x_provider;
extern uint32_t g_ws_obj_native_clip; // objects only at screen x 0-239
extern WsObjMarginProvider g_ws_obj_margin_provider;
extern uint32_t g_ws_pillarbox;       // black bars over both side margins
extern uint32_t g_ws_pillarbox_left;  // black bar over the left margin
extern uint32_t g_ws_pillarbox_right; // black bar over the right margin

// Providers absent, both layer masks 0x0F, all flags 0 (what the session loop sets at start).
void ws_reset_hooks();

// Draws line `line` (-top to 159 + bottom) of a picture `width` (240 + left + right) pixels wide into row
// top + line of `out_base` (RGB888, width x 3 bytes a row), with screen x = column - left. Memories as for
// the native renderer.
void render_scanline_wide(uint8_t* out_base, int32_t line, uint16_t dispcnt, const uint8_t* io,
                          const uint8_t* vram, const uint8_t* oam, const uint8_t* palette, uint32_t width,
                          uint32_t left, uint32_t top);

} // namespace tova
