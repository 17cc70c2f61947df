// The extended view's line policy and hook variables, and the per-pixel scanline engine for lines drawn
// under a background position hook or a foreign presentation layer: windows over the wide line, the
// foreign background and overlay, colour effects with pillarbox and margin blanking. Every other line goes
// to the tile renderer.
#include "hw/ppu_wide.h"

#include <algorithm>
#include <cstring>

#include "hw/ppu_foreign.h"
#include "hw/ppu_line.h"
#include "hw/ppu_render.h"
#include "hw/ppu_wide_line.h"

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

} // namespace tova

namespace tova::wide {
namespace {

// Whether a window with vertical register `v` (top in the high byte) covers `line`; margin lines never.
bool covers_line(uint16_t v, int32_t line) {
    const int32_t top = v >> 8;
    int32_t bottom = v & 0xFF;
    if (bottom > static_cast<int32_t>(kScreenHeight) || bottom < top) bottom = kScreenHeight;
    return line >= top && line < bottom;
}

// Whether screen x lies inside a window's horizontal register `h` (left in the high byte).
bool covers_column(uint16_t h, int32_t x) {
    const int32_t left = h >> 8;
    int32_t right = h & 0xFF;
    if (right > static_cast<int32_t>(kScreenWidth) || right < left) right = kScreenWidth;
    return x >= left && x < right;
}

bool native_x(int32_t x) {
    return x >= 0 && x < static_cast<int32_t>(kScreenWidth);
}

void setup_windows(WideLine& ln) {
    ln.windows_active = (ln.dispcnt & 0xE000) != 0;
    if (!ln.windows_active) {
        std::memset(ln.window, kWinAll, ln.width);
        return;
    }
    ln.win0_line = (ln.dispcnt & 0x2000) && covers_line(ln.reg(0x44), ln.line);
    ln.win1_line = (ln.dispcnt & 0x4000) && covers_line(ln.reg(0x46), ln.line);
    if ((ln.dispcnt & 0x8000) && ln.visible) {
        mark_obj_window_scanline(ln.objwin, static_cast<uint32_t>(ln.line), ln.dispcnt, ln.vram, ln.oam);
        ln.objwin_on = true;
    }
    for (uint32_t j = 0; j < ln.width; ++j)
        ln.window[j] = ln.window_at(static_cast<int32_t>(j) - ln.left);
    const bool has_margins = ln.width != kScreenWidth;
    if (ln.native || !has_margins || !g_ws_tilemap_provider || g_ws_authored_margin_layers != 0) return;
    // Under the tile-map hook without authored margins the margins copy a window control that is the same
    // over the whole native line; otherwise they stay blank.
    const uint8_t first = ln.window[ln.left];
    bool uniform = true;
    for (uint32_t x = 1; x < kScreenWidth && uniform; ++x)
        uniform = ln.window[ln.left + x] == first;
    for (uint32_t j = 0; j < ln.width; ++j) {
        if (!native_x(static_cast<int32_t>(j) - ln.left)) ln.window[j] = uniform ? first : 0;
    }
    ln.margin_blank = !uniform;
}

// The foreign background image (native mode): captured pixels or the image replace the backgrounds.
void draw_foreign_background(WideLine& ln, const uint16_t* image) {
    const uint8_t second = (ln.bldcnt & 0x400) ? kSecond : 0;
    for (uint32_t x = 0; x < kScreenWidth; ++x) {
        if (ln.focus[x].flags & kValid) {
            ln.top[x] = ln.focus[x];
        } else {
            const uint8_t first = ((ln.bldcnt & 4) && (ln.window[x] & kWinEffects)) ? kFirst : 0;
            ln.top[x] = Px{kForeignKey, image[static_cast<uint32_t>(ln.line) * kScreenWidth + x], 2,
                           static_cast<uint8_t>(kValid | first | second)};
        }
        ln.below[x] = Px{};
    }
}

// 6-bit green of a console colour (bit 15 is its lowest bit).
uint32_t green6(uint16_t c) {
    return (((c >> 5) & 31u) << 1) | (c >> 15);
}
uint16_t pack(uint32_t r, uint32_t g6, uint32_t b) {
    return static_cast<uint16_t>(b << 10 | r | (g6 >> 1) << 5);
}

// The screen overlay mixed over the front pixels of the background-2 window area.
void draw_overlay(WideLine& ln, const TovaForeignScreenOverlay& o) {
    const int32_t r = ln.line - o.y;
    if (r < 0 || r >= o.height) return;
    const uint8_t second = (ln.bldcnt & 0x400) ? kSecond : 0;
    for (int32_t c = 0; c < o.width; ++c) {
        const int32_t column = o.x + c + ln.left;
        if (column < 0 || column >= static_cast<int32_t>(ln.width)) continue;
        if (ln.native && !native_x(o.x + c)) continue;
        const auto j = static_cast<uint32_t>(column);
        const uint32_t a = o.alpha[r * o.stride + c];
        if (!(ln.window[j] & 4) || a < 1 || a > 16) continue;
        const uint16_t t = ln.top[j].colour;
        const uint16_t p = o.pixels[r * o.stride + c];
        const auto mix = [a](uint32_t tv, uint32_t ov, uint32_t limit) {
            return std::min<uint32_t>(limit, (tv * (16 - a) + ov * a + 8) >> 4);
        };
        const uint16_t mixed = pack(mix(t & 31, p & 31, 31), mix(green6(t), green6(p), 63),
                                    mix((t >> 10) & 31, (p >> 10) & 31, 31));
        const uint8_t first = ((ln.bldcnt & 4) && (ln.window[j] & kWinEffects)) ? kFirst : 0;
        ln.below[j] = ln.top[j];
        ln.top[j] = Px{kForeignKey, mixed, 2, static_cast<uint8_t>(kValid | first | second)};
    }
}

// Effect parameters of the line.
struct Effects {
    uint32_t effect, eva, evb, evy;
    bool brightness;
};

uint16_t alpha_blend(uint16_t t, uint16_t b, const Effects& fx) {
    const auto mix = [&](uint32_t tv, uint32_t bv, uint32_t limit) {
        return std::min<uint32_t>(limit, (tv * fx.eva + bv * fx.evb + 8) >> 4);
    };
    return pack(mix(t & 31, b & 31, 31), mix(green6(t), green6(b), 63), mix((t >> 10) & 31, (b >> 10) & 31, 31));
}

uint16_t brighten(uint16_t t, const Effects& fx) {
    const auto f = [&](uint32_t v, uint32_t m) {
        return fx.effect == 2 ? v + (((m - v) * fx.evy + 8) >> 4) : v - ((v * fx.evy + 7) >> 4);
    };
    return pack(f(t & 31, 31), f(green6(t), 63), f((t >> 10) & 31, 31));
}

// The final colour of a column from its two frontmost candidates.
uint16_t resolve(const Px& t, const Px& b, const Effects& fx) {
    const bool partner = (b.flags & kValid) && (b.flags & kSecond);
    if (fx.effect == 1) {
        if ((t.flags & kFirst) && partner && !(t.layer == kLayerObject && b.layer == kLayerObject))
            return alpha_blend(t.colour, b.colour, fx);
        return t.colour;
    }
    if (t.layer == kLayerObject && (t.flags & kFirst)) {
        if (partner && b.layer != kLayerObject) return alpha_blend(t.colour, b.colour, fx);
        if (fx.brightness) return brighten(t.colour, fx);
        return t.colour;
    }
    if (fx.brightness && (t.flags & kFirst)) return brighten(t.colour, fx);
    return t.colour;
}

uint8_t expand5(uint32_t v) {
    return static_cast<uint8_t>((v << 3) | (v >> 2));
}

void write_output(const WideLine& ln, uint8_t* row) {
    Effects fx;
    fx.effect = (ln.bldcnt >> 6) & 3;
    const uint16_t bldalpha = ln.reg(0x52);
    fx.eva = std::min<uint32_t>(bldalpha & 31, 16);
    fx.evb = std::min<uint32_t>((bldalpha >> 8) & 31, 16);
    fx.evy = std::min<uint32_t>(ln.reg(0x54) & 31, 16);
    fx.brightness = (fx.effect == 2 || fx.effect == 3) && fx.evy != 0;
    const bool any_bg = (ln.dispcnt & 0x0F00) != 0;
    for (uint32_t j = 0; j < ln.width; ++j, row += 3) {
        const int32_t x = static_cast<int32_t>(j) - ln.left;
        bool black = ln.margin_blank && !native_x(x);
        if (!ln.native && any_bg) {
            black = black || (g_ws_pillarbox ? !native_x(x)
                                             : (g_ws_pillarbox_left && x < 0) ||
                                                   (g_ws_pillarbox_right && x >= static_cast<int32_t>(kScreenWidth)));
        }
        if (black) {
            row[0] = row[1] = row[2] = 0;
            continue;
        }
        const uint16_t c = resolve(ln.top[j], ln.below[j], fx);
        row[0] = expand5(c & 31);
        row[1] = expand5((c >> 5) & 31);
        row[2] = expand5((c >> 10) & 31);
    }
}

} // namespace

bool needs_pixel_engine() {
    return foreign_presentation_active() || (g_ws_bg_xy_provider && (g_ws_bg_xy_provider_layers & 0x0F) != 0) ||
           (g_ws_bg_x_provider && (g_ws_bg_x_provider_layers & 0x0F) != 0);
}

uint8_t WideLine::window_at(int32_t x) const {
    if (!windows_active) return kWinAll;
    if (win0_line && covers_column(reg(0x40), x)) return reg(0x48) & 0x3F;
    if (win1_line && covers_column(reg(0x42), x)) return (reg(0x48) >> 8) & 0x3F;
    if (objwin_on && native_x(x) && objwin[x]) return (reg(0x4A) >> 8) & 0x3F;
    return reg(0x4A) & 0x3F;
}

uint8_t WideLine::window_at_line(int32_t x, int32_t y, bool& dropped) const {
    if (!windows_active) return kWinAll;
    if (dispcnt & 0x8000) dropped = true;
    if ((dispcnt & 0x2000) && covers_line(reg(0x44), y) && covers_column(reg(0x40), x)) return reg(0x48) & 0x3F;
    if ((dispcnt & 0x4000) && covers_line(reg(0x46), y) && covers_column(reg(0x42), x))
        return (reg(0x48) >> 8) & 0x3F;
    return reg(0x4A) & 0x3F;
}

// Draws one line with the engine into `row` (ln.width x 3 bytes); forced blank is handled by the caller.
void render_engine_line(WideLine& ln, uint8_t* row) {
    ln.bldcnt = ln.reg(0x50);
    setup_windows(ln);
    const Px backdrop{kBackdropKey, ln.bg_colour(0), kLayerBackdrop,
                      static_cast<uint8_t>(kValid | ((ln.bldcnt & 0x2000) ? kSecond : 0))};
    const bool backdrop_first = ln.bldcnt & 0x20;
    for (uint32_t j = 0; j < ln.width; ++j) {
        ln.top[j] = backdrop;
        if (backdrop_first && (ln.window[j] & kWinEffects)) ln.top[j].flags |= kFirst;
        ln.below[j] = Px{};
    }
    const auto enabled = [&](uint32_t bg) { return (ln.dispcnt >> (8 + bg)) & 1; };
    switch (ln.dispcnt & 7) {
    case 0:
        for (uint32_t bg = 4; bg-- > 0;)
            if (enabled(bg)) draw_text(ln, bg);
        break;
    case 1:
        if (enabled(2) && ln.visible) draw_affine(ln, 2);
        if (enabled(1)) draw_text(ln, 1);
        if (enabled(0)) draw_text(ln, 0);
        break;
    case 2:
        if (enabled(3) && ln.visible) draw_affine(ln, 3);
        if (enabled(2) && ln.visible) draw_affine(ln, 2);
        break;
    case 3:
    case 4:
    case 5:
        if (enabled(2) && ln.visible) draw_bitmap(ln);
        break;
    default:
        break;
    }
    if (ln.native && g_foreign_background) {
        draw_foreign_background(ln, g_foreign_background);
    } else if (!g_foreign_background && valid_foreign_screen_overlay(g_foreign_screen_overlay)) {
        draw_overlay(ln, *g_foreign_screen_overlay);
    }
    if ((ln.dispcnt & 0x1000) && ln.visible) draw_objects(ln);
    if (!ln.native && (ln.dispcnt & 0x1000) && g_ws_obj_margin_provider && !g_ws_pillarbox)
        draw_margin_objects(ln);
    write_output(ln, row);
}

} // namespace tova::wide

namespace tova {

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
    if (wide::needs_pixel_engine()) {
        wide::WideLine ln;
        ln.line = line;
        ln.visible = visible;
        ln.dispcnt = dispcnt;
        ln.io = io;
        ln.vram = vram;
        ln.oam = oam;
        ln.palette = palette;
        ln.width = width;
        ln.left = static_cast<int32_t>(left);
        ln.native = false;
        wide::render_engine_line(ln, row);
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

namespace detail {

void render_foreign_line_row(uint8_t* out_row, uint32_t line, uint16_t dispcnt, const uint8_t* io,
                             const uint8_t* vram, const uint8_t* oam, const uint8_t* palette) {
    wide::WideLine ln;
    ln.line = static_cast<int32_t>(line);
    ln.visible = true;
    ln.dispcnt = dispcnt;
    ln.io = io;
    ln.vram = vram;
    ln.oam = oam;
    ln.palette = palette;
    ln.width = kScreenWidth;
    ln.left = 0;
    ln.native = true;
    wide::render_engine_line(ln, out_row);
}

} // namespace detail
} // namespace tova
