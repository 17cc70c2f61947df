// The foreign background image and the screen overlay laid over a line's resolved backgrounds: the image
// (native picture only) replaces them except where the focus transform lifts map tiles above it; the
// overlay mixes its pixels into the front pixels of background 2's window area.
#include <algorithm>

#include "hw/ppu_foreign.h"
#include "hw/ppu_line.h"

namespace tova::detail {
namespace {

// Depth of the foreign pixels: in front of nothing but the backdrop, so every object covers them.
constexpr uint32_t kForeignDepth = 4u << kDepthShift;

bool native_x(int32_t x) {
    return x >= 0 && x < static_cast<int32_t>(kScreenWidth);
}

// The text pixels of the transform's lifted map tiles on this native line, stacked as the composition
// stacks them (flags and depth); 0 where none. Where several backgrounds lift a pixel, the lowest
// numbered one wins.
void capture_lifted_tiles(const LineInput& in, const LineLayers& layers, uint32_t* lifted) {
    std::fill(lifted, lifted + kScreenWidth, 0u);
    const TovaForeignObjFocusTransform* t = g_foreign_obj_focus;
    if (!valid_foreign_obj_focus(t) || t->bg_enable != 1) return;
    if (in.line < t->bg_screen_y || in.line >= t->bg_screen_y + t->bg_screen_h) return;
    const uint16_t bldcnt = in.reg(0x50);
    const uint32_t text = (in.dispcnt & 7) == 0 ? 0x0F : (in.dispcnt & 7) == 1 ? 0x03 : 0;
    for (uint32_t bg = 4; bg-- > 0;) {
        const uint32_t bit = 1u << bg;
        if (!(text & bit) || !layers.bg_drawn[bg] || !((t->bg_layers >> bg) & 1)) continue;
        const uint16_t control = in.reg(0x08 + 2 * bg);
        const uint32_t hofs = in.reg(0x10 + 4 * bg) & 0x1FF;
        const uint32_t vofs = in.reg(0x12 + 4 * bg) & 0x1FF;
        const uint32_t map_w = (control & 0x4000) ? 512 : 256;
        const uint32_t map_h = (control & 0x8000) ? 512 : 256;
        const uint32_t ty = ((vofs + static_cast<uint32_t>(in.line)) & (map_h - 1)) / 8;
        if (ty < t->bg_tile_y || ty >= uint32_t{t->bg_tile_y} + t->bg_tile_h) continue;
        const uint32_t flags = ((bldcnt & (0x100u << bg)) ? kPxSecondTarget : 0) | (control & 3u)
                                                                                       << kDepthShift;
        const uint32_t first = (bldcnt & bit) ? kPxFirstTarget : 0;
        const BackgroundRow& row = layers.bg[bg];
        for (uint32_t x = t->bg_screen_x; x < uint32_t{t->bg_screen_x} + t->bg_screen_w; ++x) {
            const uint32_t tx = ((hofs + x) & (map_w - 1)) / 8;
            if (tx < t->bg_tile_x || tx >= uint32_t{t->bg_tile_x} + t->bg_tile_w) continue;
            const uint32_t px = row.px[x + row.shift];
            const uint8_t window = layers.windows_active ? layers.window[x] : kWinAll;
            if (!(px & kPxValid) || !(window & bit)) continue;
            lifted[x] = px | flags | ((window & kWinEffects) ? first : 0);
        }
    }
}

// 6-bit green of a console colour (bit 15 is its lowest bit).
uint32_t green6(uint32_t c) {
    return (((c >> 5) & 31u) << 1) | ((c >> 15) & 1);
}

} // namespace

void apply_foreign_layers(const LineInput& in, const LineLayers& layers, uint32_t* top, uint32_t* below) {
    const uint16_t bldcnt = in.reg(0x50);
    const uint32_t second = (bldcnt & 0x400) ? kPxSecondTarget : 0;
    // A foreign pixel is a first target as background 2 is.
    const auto foreign = [&](uint32_t colour, uint8_t window) {
        const uint32_t first = ((bldcnt & 4) && (window & kWinEffects)) ? kPxFirstTarget : 0;
        return colour | kPxValid | first | second | kForeignDepth;
    };
    if (!in.hooks && g_foreign_background) {
        uint32_t lifted[kScreenWidth];
        capture_lifted_tiles(in, layers, lifted);
        const uint16_t* image = g_foreign_background + static_cast<size_t>(in.line) * kScreenWidth;
        for (uint32_t x = 0; x < kScreenWidth; ++x) {
            const uint8_t window = layers.windows_active ? layers.window[x] : kWinAll;
            top[x] = lifted[x] ? lifted[x] : foreign(image[x], window);
            below[x] = kEmptyEntry;
        }
        return;
    }
    const TovaForeignScreenOverlay* o = g_foreign_screen_overlay;
    if (g_foreign_background || !valid_foreign_screen_overlay(o)) return;
    const int32_t r = in.line - o->y;
    if (r < 0 || r >= o->height) return;
    for (int32_t c = 0; c < o->width; ++c) {
        const int32_t column = o->x + c + in.left;
        if (column < 0 || column >= static_cast<int32_t>(in.width)) continue;
        if (!in.hooks && !native_x(o->x + c)) continue;
        const auto j = static_cast<uint32_t>(column);
        const uint8_t window = layers.windows_active ? column_window(in, layers, j) : kWinAll;
        const uint32_t a = o->alpha[r * o->stride + c];
        if (!(window & 4) || a < 1 || a > 16) continue;
        const uint32_t t = top[j] & 0xFFFF;
        const uint32_t p = o->pixels[r * o->stride + c];
        const auto mix = [a](uint32_t tv, uint32_t ov, uint32_t limit) {
            return std::min<uint32_t>(limit, (tv * (16 - a) + ov * a + 8) >> 4);
        };
        const uint32_t g6 = mix(green6(t), green6(p), 63);
        const uint32_t mixed =
            mix((t >> 10) & 31, (p >> 10) & 31, 31) << 10 | mix(t & 31, p & 31, 31) | (g6 >> 1) << 5;
        below[j] = top[j];
        top[j] = foreign(mixed, window);
    }
}

} // namespace tova::detail
