// Layer passes of the per-pixel scanline engine: text backgrounds with the position and tile-map hooks and
// the foreign capture, affine backgrounds with the bilinear filter, bitmaps, objects and margin objects.
#include <algorithm>

#include "hw/ppu_foreign.h"
#include "hw/ppu_wide.h"
#include "hw/ppu_wide_line.h"

namespace tova::wide {
namespace {

constexpr uint32_t kVramLastByte = 0x17FFF;
constexpr uint32_t kObjTileBase = 0x10000;
constexpr uint32_t kObjTileEnd = 0x18000;

// Width and height in pixels by shape (row) and size (column).
constexpr uint8_t kSpriteWH[3][4][2] = {
    {{8, 8}, {16, 16}, {32, 32}, {64, 64}},
    {{16, 8}, {32, 8}, {32, 16}, {64, 32}},
    {{8, 16}, {8, 32}, {16, 32}, {32, 64}},
};

bool native_x(int32_t x) {
    return x >= 0 && x < static_cast<int32_t>(kScreenWidth);
}
bool native_y(int32_t y) {
    return y >= 0 && y < static_cast<int32_t>(kScreenHeight);
}

// Stores a finished text-background pixel for the foreign background when the focus transform lifts
// its map tile at this screen position.
void capture(WideLine& ln, uint32_t bg, int32_t x, uint32_t mx, uint32_t my, const Px& px) {
    const TovaForeignObjFocusTransform* t = g_foreign_obj_focus;
    if (!valid_foreign_obj_focus(t) || t->bg_enable != 1 || !((t->bg_layers >> bg) & 1)) return;
    const uint32_t tx = mx / 8, ty = my / 8;
    if (tx < t->bg_tile_x || tx >= uint32_t{t->bg_tile_x} + t->bg_tile_w) return;
    if (ty < t->bg_tile_y || ty >= uint32_t{t->bg_tile_y} + t->bg_tile_h) return;
    const int32_t y = ln.line;
    if (x < t->bg_screen_x || x >= t->bg_screen_x + t->bg_screen_w) return;
    if (y < t->bg_screen_y || y >= t->bg_screen_y + t->bg_screen_h) return;
    ln.focus[x] = px;
}

} // namespace

void draw_text(WideLine& ln, uint32_t bg) {
    const uint16_t control = ln.reg(0x08 + 2 * bg);
    const uint32_t hofs = ln.reg(0x10 + 4 * bg) & 0x1FF;
    const uint32_t vofs = ln.reg(0x12 + 4 * bg) & 0x1FF;
    const uint32_t map_w = (control & 0x4000) ? 512 : 256;
    const uint32_t map_h = (control & 0x8000) ? 512 : 256;
    const uint32_t screen_base = ((control >> 8) & 0x1F) * 0x800;
    const uint32_t char_base = ((control >> 2) & 3) * 0x4000;
    const bool colour_256 = control & 0x80;
    const auto key = static_cast<int32_t>((control & 3) * 256 + 128 + bg);
    const uint32_t bit = 1u << bg;
    const bool first_layer = ln.bldcnt & bit;
    const uint8_t second = (ln.bldcnt & (0x100u << bg)) ? kSecond : 0;

    const bool hooks = !ln.native;
    const WsBgXyProvider xy = hooks && (g_ws_bg_xy_provider_layers & bit) ? g_ws_bg_xy_provider : nullptr;
    const WsBgXProvider xp = hooks && (g_ws_bg_x_provider_layers & bit) ? g_ws_bg_x_provider : nullptr;
    const WsTilemapProvider tilemap = hooks ? g_ws_tilemap_provider : nullptr;
    const bool authored = hooks && g_ws_authored_margin_layers != 0;
    const bool capturing = ln.native && g_foreign_obj_focus;
    for (uint32_t j = 0; j < ln.width; ++j) {
        const int32_t x = static_cast<int32_t>(j) - ln.left;
        int32_t sx = x, sy = ln.line;
        uint8_t control_here = ln.window[j];
        const bool margin_pixel = authored && (!ln.visible || !native_x(x));
        bool remapped = false;
        if (xy) {
            int ox = x, oy = ln.line;
            const int r = xy(static_cast<int>(bg), x, ln.line, &ox, &oy);
            if (r < 0) continue;
            if (r > 0) {
                bool dropped = false;
                control_here = oy == ln.line ? ln.window_at(ox) : ln.window_at_line(ox, oy, dropped);
                if (dropped || !(control_here & bit)) continue;
                sx = ox;
                sy = oy;
                remapped = true;
            }
        }
        if (!remapped) {
            if (!(control_here & bit) && !margin_pixel) continue;
            if (xp) {
                int ox = x;
                const int r = xp(static_cast<int>(bg), static_cast<int>(j), ln.line, &ox);
                if (r < 0) continue;
                if (r > 0) {
                    if (!native_x(x) && native_x(ox) && !(ln.window[static_cast<uint32_t>(ox + ln.left)] & bit))
                        continue;
                    sx = ox;
                }
            }
        }
        const uint32_t mx = (hofs + static_cast<uint32_t>(sx)) & (map_w - 1);
        const uint32_t my = (vofs + static_cast<uint32_t>(sy)) & (map_h - 1);
        const uint32_t block = (mx >= 256 ? 1 : 0) + (my >= 256 ? (map_w == 512 ? 2 : 1) : 0);
        uint16_t entry =
            detail::load16(ln.vram, screen_base + 2 * (block * 1024 + ((my / 8) % 32) * 32 + (mx / 8) % 32));
        if (tilemap && (!native_x(sx) || !native_y(sy))) {
            uint16_t supplied = 0;
            const int r = tilemap(static_cast<int>(bg), sx, sy, &supplied);
            if (r == 1) {
                entry = supplied;
            } else if (r != 2) {
                continue;
            }
        }
        const uint32_t tile = entry & 0x3FF;
        const uint32_t row = (entry & 0x800) ? 7 - my % 8 : my % 8;
        const uint32_t column = (entry & 0x400) ? 7 - mx % 8 : mx % 8;
        uint32_t index;
        if (colour_256) {
            const uint32_t at = char_base + tile * 64 + row * 8 + column;
            if (at > kVramLastByte) continue;
            index = ln.vram[at];
            if (index == 0) continue;
        } else {
            const uint8_t byte = ln.vram[char_base + tile * 32 + row * 4 + column / 2];
            const uint32_t nibble = (column & 1) ? byte >> 4 : byte & 0xF;
            if (nibble == 0) continue;
            index = (entry >> 12) * 16 + nibble;
        }
        const uint8_t first = (first_layer && (control_here & kWinEffects)) ? kFirst : 0;
        const Px px{key, ln.bg_colour(index), static_cast<uint8_t>(bg), static_cast<uint8_t>(kValid | first | second)};
        if (capturing && native_x(x)) capture(ln, bg, x, mx, my, px);
        ln.insert(j, px);
    }
}

namespace {

// Start of an affine or bitmap line at screen x = -left, in 1/256 pixel.
struct Walk {
    int32_t x, y, pa, pc;
};

Walk start_walk(const WideLine& ln, uint32_t bg) {
    const uint32_t base = bg == 2 ? 0x20 : 0x30;
    const int32_t pa = static_cast<int16_t>(ln.reg(base + 0));
    const int32_t pb = static_cast<int16_t>(ln.reg(base + 2));
    const int32_t pc = static_cast<int16_t>(ln.reg(base + 4));
    const int32_t pd = static_cast<int16_t>(ln.reg(base + 6));
    const int32_t ref_x = detail::sign_extend_28(detail::load32(ln.io, base + 8));
    const int32_t ref_y = detail::sign_extend_28(detail::load32(ln.io, base + 12));
    return Walk{ref_x + ln.line * pb - ln.left * pa, ref_y + ln.line * pd - ln.left * pc, pa, pc};
}

} // namespace

void draw_affine(WideLine& ln, uint32_t bg) {
    const uint16_t control = ln.reg(0x08 + 2 * bg);
    const int32_t size = 128 << ((control >> 14) & 3);
    const uint32_t screen_base = ((control >> 8) & 0x1F) * 0x800;
    const uint32_t char_base = ((control >> 2) & 3) * 0x4000;
    const bool wrap = control & 0x2000;
    const int32_t tiles_per_row = size / 8;
    const auto key = static_cast<int32_t>((control & 3) * 256 + 128 + bg);
    const uint32_t bit = 1u << bg;
    const bool first_layer = ln.bldcnt & bit;
    const uint8_t second = (ln.bldcnt & (0x100u << bg)) ? kSecond : 0;
    Walk walk = start_walk(ln, bg);
    const bool filter = !ln.native && g_ws_affine_filter_enabled != 0 && g_ws_affine_filter_provider &&
                        g_ws_affine_filter_provider(static_cast<int>(bg), ln.line, static_cast<uint8_t>(control >> 8),
                                                    detail::sign_extend_28(detail::load32(ln.io, bg == 2 ? 0x28 : 0x38))) != 0;

    // Palette index of texel (u, v), or -1 outside the map without wraparound.
    const auto texel = [&](int32_t u, int32_t v) -> int32_t {
        if (wrap) {
            u &= size - 1;
            v &= size - 1;
        } else if (u < 0 || u >= size || v < 0 || v >= size) {
            return -1;
        }
        const uint32_t map = ln.vram[screen_base + static_cast<uint32_t>((v / 8) * tiles_per_row + u / 8)];
        return ln.vram[char_base + map * 64 + static_cast<uint32_t>((v % 8) * 8 + (u % 8))];
    };
    for (uint32_t j = 0; j < ln.width; ++j, walk.x += walk.pa, walk.y += walk.pc) {
        if (!(ln.window[j] & bit)) continue;
        const int32_t u = walk.x >> 8, v = walk.y >> 8;
        const int32_t index = texel(u, v);
        if (index <= 0) continue;
        uint16_t colour = ln.bg_colour(static_cast<uint32_t>(index));
        if (filter) {
            const int32_t i10 = texel(u + 1, v), i01 = texel(u, v + 1), i11 = texel(u + 1, v + 1);
            if (i10 > 0 && i01 > 0 && i11 > 0) {
                const uint32_t fx = static_cast<uint32_t>(walk.x) & 0xFF, fy = static_cast<uint32_t>(walk.y) & 0xFF;
                const uint32_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
                const uint16_t c[4] = {colour, ln.bg_colour(static_cast<uint32_t>(i10)),
                                       ln.bg_colour(static_cast<uint32_t>(i01)), ln.bg_colour(static_cast<uint32_t>(i11))};
                uint32_t mixed = 0;
                for (uint32_t shift = 0; shift <= 10; shift += 5) {
                    uint32_t sum = 0x8000;
                    for (uint32_t k = 0; k < 4; ++k)
                        sum += ((c[k] >> shift) & 31u) * w[k];
                    mixed |= (sum >> 16) << shift;
                }
                colour = static_cast<uint16_t>(mixed);
            }
        }
        const uint8_t first = (first_layer && (ln.window[j] & kWinEffects)) ? kFirst : 0;
        ln.insert(j, Px{key, colour, static_cast<uint8_t>(bg), static_cast<uint8_t>(kValid | first | second)});
    }
}

void draw_bitmap(WideLine& ln) {
    const uint32_t mode = ln.dispcnt & 7;
    const int32_t width = mode == 5 ? 160 : 240;
    const int32_t height = mode == 5 ? 128 : 160;
    const uint32_t bytes = mode == 4 ? 1 : 2;
    const uint32_t frame_base = (mode != 3 && (ln.dispcnt & 0x10)) ? 0xA000 : 0;
    const uint16_t control = ln.reg(0x0C);
    const auto key = static_cast<int32_t>((control & 3) * 256 + 130);
    const bool first_layer = ln.bldcnt & 4;
    const uint8_t second = (ln.bldcnt & 0x400) ? kSecond : 0;
    Walk walk = start_walk(ln, 2);
    for (uint32_t j = 0; j < ln.width; ++j, walk.x += walk.pa, walk.y += walk.pc) {
        if (!(ln.window[j] & 4)) continue;
        const int32_t u = walk.x >> 8, v = walk.y >> 8;
        if (u < 0 || u >= width || v < 0 || v >= height) continue;
        const uint32_t at = frame_base + static_cast<uint32_t>(u + width * v) * bytes;
        if (at + bytes > kVramLastByte + 1) continue;
        uint16_t colour;
        if (mode == 4) {
            const uint32_t index = ln.vram[at];
            if (index == 0) continue;
            colour = ln.bg_colour(index);
        } else {
            colour = detail::load16(ln.vram, at);
        }
        const uint8_t first = (first_layer && (ln.window[j] & kWinEffects)) ? kFirst : 0;
        ln.insert(j, Px{key, colour, 2, static_cast<uint8_t>(kValid | first | second)});
    }
}

namespace {

// On-screen size of a regular object of `size` pixels at scale `scale` (256 = 1.0).
int32_t scaled_size(int32_t size, uint32_t scale) {
    const auto product = static_cast<int32_t>(size * static_cast<int32_t>(scale));
    return product < 384 ? 1 : (product + 128) >> 8;
}

} // namespace

void draw_objects(WideLine& ln) {
    const bool one_d = ln.dispcnt & 0x40;
    const uint32_t display_mode = ln.dispcnt & 7;
    const bool bitmap_mode = display_mode >= 3 && display_mode <= 5;
    const uint8_t second = (ln.bldcnt & 0x1000) ? kSecond : 0;
    const bool hooks = !ln.native;
    const bool clip = hooks && g_ws_obj_native_clip != 0;
    for (uint32_t slot = 128; slot-- > 0;) {
        const uint16_t a0 = detail::load16(ln.oam, slot * 8);
        const uint16_t a1 = detail::load16(ln.oam, slot * 8 + 2);
        const uint16_t a2 = detail::load16(ln.oam, slot * 8 + 4);
        const bool affine = a0 & 0x100;
        if (!affine && (a0 & 0x200)) continue;
        const uint32_t shape = a0 >> 14;
        if (shape == 3) continue;
        const uint32_t mode = (a0 >> 10) & 3;
        if (mode >= 2) continue;
        const uint32_t tile = a2 & 0x3FF;
        if (bitmap_mode && tile < 512) continue;
        const int32_t w = kSpriteWH[shape][a1 >> 14][0];
        const int32_t h = kSpriteWH[shape][a1 >> 14][1];
        const bool double_size = affine && (a0 & 0x200);
        const int32_t box_w = double_size ? 2 * w : w, box_h = double_size ? 2 * h : h;
        int32_t y = a0 & 0xFF;
        if (y >= static_cast<int32_t>(kScreenHeight)) y -= 256;
        int32_t x = static_cast<int32_t>((a1 & 0x1FF) ^ 0x100) - 0x100;
        if (hooks) {
            int out = 0;
            if (g_ws_obj_attr_x_provider && g_ws_obj_attr_x_provider(static_cast<int>(slot), a0, a1, a2, &out)) {
                x = out;
            } else if (g_ws_obj_x_provider && g_ws_obj_x_provider(a1 & 0x1FF, &out)) {
                x = out;
            }
        }
        const FocusResult focus = apply_foreign_obj_focus(x, y, box_w, box_h, tile, !affine, slot);
        if (focus.action == 2) continue;
        const bool scaled = !affine && focus.scale != 256;
        const int32_t screen_w = scaled ? scaled_size(w, focus.scale) : box_w;
        const int32_t screen_h = scaled ? scaled_size(h, focus.scale) : box_h;
        const int32_t row = ln.line - y;
        if (row < 0 || row >= screen_h) continue;

        const bool colour_256 = a0 & 0x2000;
        const uint32_t bank = a2 >> 12;
        const auto key = static_cast<int32_t>(((a2 >> 10) & 3) * 256 + slot);
        // Palette index (0 = transparent, bank added for 16 colours) of picture texel (sx, sy).
        const auto texel = [&](uint32_t sx, uint32_t sy) -> uint32_t {
            if (colour_256) {
                const uint32_t stride = one_d ? static_cast<uint32_t>(w / 8) * 2 : 32;
                const uint32_t t = tile + (sx / 8) * 2 + (sy / 8) * stride;
                const uint32_t at = kObjTileBase + t * 32 + (sy % 8) * 8 + sx % 8;
                return at < kObjTileEnd ? ln.vram[at] : 0;
            }
            const uint32_t stride = one_d ? static_cast<uint32_t>(w / 8) : 32;
            const uint32_t t = tile + sx / 8 + (sy / 8) * stride;
            const uint32_t at = kObjTileBase + t * 32 + (sy % 8) * 4 + (sx % 8) / 2;
            if (at >= kObjTileEnd) return 0;
            const uint32_t nibble = (ln.vram[at] >> ((sx & 1) * 4)) & 0xF;
            return nibble ? bank * 16 + nibble : 0;
        };
        int32_t pa = 0, pb = 0, pc = 0, pd = 0;
        if (affine) {
            const uint32_t group = (a1 >> 9) & 0x1F;
            pa = static_cast<int16_t>(detail::load16(ln.oam, group * 32 + 6));
            pb = static_cast<int16_t>(detail::load16(ln.oam, group * 32 + 14));
            pc = static_cast<int16_t>(detail::load16(ln.oam, group * 32 + 22));
            pd = static_cast<int16_t>(detail::load16(ln.oam, group * 32 + 30));
        }
        int32_t sy_regular = scaled ? h * (2 * row + 1) / (2 * screen_h) : row;
        if (a1 & 0x2000) sy_regular = h - 1 - sy_regular;
        for (int32_t j = 0; j < screen_w; ++j) {
            const int32_t sx_screen = x + j;
            const int32_t column = sx_screen + ln.left;
            if (column < 0 || column >= static_cast<int32_t>(ln.width)) continue;
            if (clip && !native_x(sx_screen)) continue;
            const auto c = static_cast<uint32_t>(column);
            if (!(ln.window[c] & kWinObjects)) continue;
            uint32_t index;
            if (affine) {
                const int32_t iy = row - box_h / 2, jx = j - box_w / 2;
                const int32_t tx = w / 2 + ((iy * pb + jx * pa) >> 8);
                const int32_t ty = h / 2 + ((iy * pd + jx * pc) >> 8);
                if (tx < 0 || tx >= w || ty < 0 || ty >= h) continue;
                index = texel(static_cast<uint32_t>(tx), static_cast<uint32_t>(ty));
            } else {
                int32_t sx = scaled ? w * (2 * j + 1) / (2 * screen_w) : j;
                if (a1 & 0x1000) sx = w - 1 - sx;
                index = texel(static_cast<uint32_t>(sx), static_cast<uint32_t>(sy_regular));
            }
            if (index == 0) continue;
            const uint8_t first = (mode == 1 && (ln.window[c] & kWinEffects)) ? kFirst : 0;
            ln.insert(c, Px{key, ln.obj_colour(index), kLayerObject, static_cast<uint8_t>(kValid | first | second)});
        }
    }
}

void draw_margin_objects(WideLine& ln) {
    int start = 0, count = 0;
    const WsMarginObject* records = g_ws_obj_margin_provider(ln.line, &start, &count, 0);
    if (!records || count < 1 || count > static_cast<int>(kMaxFrameWidth) || start < -576 || start > 576) return;
    const uint8_t second = (ln.bldcnt & 0x1000) ? kSecond : 0;
    for (int k = 0; k < count; ++k) {
        const int32_t x = start + k;
        if (ln.visible && native_x(x)) continue;
        const int32_t column = x + ln.left;
        if (column < 0 || column >= static_cast<int32_t>(ln.width)) continue;
        const WsMarginObject& rec = records[k];
        if ((rec.colour & 0x8000) || rec.priority > 3) continue;
        const auto c = static_cast<uint32_t>(column);
        if (!(ln.window[c] & kWinObjects) && g_ws_authored_margin_layers == 0) continue;
        ln.insert(c, Px{static_cast<int32_t>(rec.priority * 256 + (rec.order & 0x7F)), rec.colour, kLayerObject,
                        static_cast<uint8_t>(kValid | second)});
    }
}

} // namespace tova::wide
