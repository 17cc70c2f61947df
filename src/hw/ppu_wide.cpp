// The extended view's line policy and hook variables; the scanline renderer draws its lines.
#include "hw/ppu_wide.h"

#include <algorithm>
#include <cstring>

#include "hw/ppu_line.h"
#include "hw/ppu_render.h"

namespace tova {

WsBgXyProvider g_ws_bg_xy_provider = nullptr;
uint32_t g_ws_bg_xy_provider_layers = 0x0F;
WsBgXProvider g_ws_bg_x_provider = nullptr;
uint32_t g_ws_bg_x_provider_layers = 0x0F;
WsTilemapProvider g_ws_tilemap_provider = nullptr;
uint32_t g_ws_authored_margin_layers = 0;
uint32_t g_ws_affine_filter_enabled = 0;
WsAffineFilterProvider g_ws_affine_filter_provider = nullptr;
WsObjAttrXProvider g_ws_obj_attr_x_provider = nullptr;
WsObjXProvider g_ws_obj_x_provider = nullptr;
uint32_t g_ws_obj_native_clip = 0;
WsObjMarginProvider g_ws_obj_margin_provider = nullptr;
uint32_t g_ws_pillarbox = 0;
uint32_t g_ws_pillarbox_left = 0;
uint32_t g_ws_pillarbox_right = 0;

void ws_reset_hooks() {
    g_ws_bg_xy_provider = nullptr;
    g_ws_bg_xy_provider_layers = 0x0F;
    g_ws_bg_x_provider = nullptr;
    g_ws_bg_x_provider_layers = 0x0F;
    g_ws_tilemap_provider = nullptr;
    g_ws_authored_margin_layers = 0;
    g_ws_affine_filter_enabled = 0;
    g_ws_affine_filter_provider = nullptr;
    g_ws_obj_attr_x_provider = nullptr;
    g_ws_obj_x_provider = nullptr;
    g_ws_obj_native_clip = 0;
    g_ws_obj_margin_provider = nullptr;
    g_ws_pillarbox = 0;
    g_ws_pillarbox_left = 0;
    g_ws_pillarbox_right = 0;
}

void render_scanline_wide(uint8_t* out_base, int32_t line, uint16_t dispcnt, const uint8_t* io,
                          const uint8_t* vram, const uint8_t* oam, const uint8_t* palette, uint32_t width,
                          uint32_t left, uint32_t top) {
    width = std::clamp<uint32_t>(width, kScreenWidth, kMaxFrameWidth);
    left = std::min(left, width - kScreenWidth);
    const int64_t row_index = int64_t{top} + line;
    if (row_index < 0) return;
    uint8_t* row = out_base + static_cast<size_t>(row_index) * width * 3;
    const bool visible = line >= 0 && line < static_cast<int32_t>(kScreenHeight);
    if (!visible && !(g_ws_authored_margin_layers != 0 && g_ws_tilemap_provider && g_ws_pillarbox == 0)) {
        std::memset(row, 0, size_t{width} * 3);
        return;
    }
    if (dispcnt & 0x80) {
        std::memset(row, 0xFF, size_t{width} * 3);
        return;
    }
    detail::LineInput in;
    in.line = line;
    in.visible = visible;
    in.dispcnt = dispcnt;
    in.io = io;
    in.vram = vram;
    in.oam = oam;
    in.palette = palette;
    in.width = width;
    in.left = static_cast<int32_t>(left);
    in.hooks = true;
    detail::render_line_row(row, in);
}

} // namespace tova
