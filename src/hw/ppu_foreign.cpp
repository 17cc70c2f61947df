// The foreign presentation hooks, their validation and the object-focus transform.
#include "hw/ppu_foreign.h"

namespace tova {

const uint16_t* g_foreign_background = nullptr;
const TovaForeignObjFocusTransform* g_foreign_obj_focus = nullptr;
const TovaForeignScreenOverlay* g_foreign_screen_overlay = nullptr;

namespace foreign_presentation_internal {
void set_background(const uint16_t* image) { g_foreign_background = image; }
const uint16_t* background() { return g_foreign_background; }
void set_obj_focus(const TovaForeignObjFocusTransform* transform) { g_foreign_obj_focus = transform; }
const TovaForeignObjFocusTransform* obj_focus() { return g_foreign_obj_focus; }
void set_screen_overlay(const TovaForeignScreenOverlay* overlay) { g_foreign_screen_overlay = overlay; }
const TovaForeignScreenOverlay* screen_overlay() { return g_foreign_screen_overlay; }
void clear() {
    g_foreign_background = nullptr;
    g_foreign_obj_focus = nullptr;
    g_foreign_screen_overlay = nullptr;
}
} // namespace foreign_presentation_internal

namespace {

// A tile range [first, first + count) that lies within the 1,024 tile numbers.
bool tile_range_ok(uint32_t first, uint32_t count) {
    return first < 1024 && first + count <= 1024;
}

// Rounds v / 256 to the nearest integer, halves away from zero.
int32_t round_256(int32_t v) {
    return v >= 0 ? (v + 128) >> 8 : -((128 - v) >> 8);
}

bool in_range(uint32_t tile, uint32_t first, uint32_t count) {
    return tile >= first && tile < first + count;
}

} // namespace

bool valid_foreign_obj_focus(const TovaForeignObjFocusTransform* t) {
    if (!t || t->version != 9) return false;
    if (t->half_width > 240 || t->half_height > 160 || t->flags > 63) return false;
    if (t->reserved0 != 0 || t->reserved1 != 0) return false;
    const bool tile_filter = t->flags & kFocusTileFilter;
    if (tile_filter) {
        if (t->tile_count < 1 || !tile_range_ok(t->tile_first, t->tile_count)) return false;
        if (t->tile2_count != 0 && !tile_range_ok(t->tile2_first, t->tile2_count)) return false;
    }
    if (t->scale != 0 && (t->scale < 128 || t->scale > 256 || !tile_filter)) return false;
    if ((t->flags & kFocusSlotMask) && !tile_filter) return false;
    if (t->bg_layers > 15 || t->bg_enable > 1) return false;
    if (t->bg_enable == 0) {
        return t->bg_layers == 0 && t->bg_tile_x == 0 && t->bg_tile_y == 0 && t->bg_tile_w == 0 &&
               t->bg_tile_h == 0 && t->bg_screen_x == 0 && t->bg_screen_y == 0 && t->bg_screen_w == 0 &&
               t->bg_screen_h == 0;
    }
    return t->bg_tile_x < 64 && t->bg_tile_y < 64 && t->bg_tile_w >= 1 && t->bg_tile_h >= 1 &&
           t->bg_tile_x + t->bg_tile_w <= 64 && t->bg_tile_y + t->bg_tile_h <= 64 && t->bg_screen_x < 240 &&
           t->bg_screen_y < 160 && t->bg_screen_w >= 1 && t->bg_screen_h >= 1 &&
           t->bg_screen_x + t->bg_screen_w <= 240 && t->bg_screen_y + t->bg_screen_h <= 160;
}

bool valid_foreign_screen_overlay(const TovaForeignScreenOverlay* o) {
    return o && o->version == 1 && o->pixels && o->alpha && o->width >= 1 && o->width <= 64 &&
           o->height >= 1 && o->height <= 64 && o->stride >= o->width && o->stride <= 64 &&
           o->reserved0 == 0 && o->reserved1 == 0;
}

FocusResult apply_foreign_obj_focus(int32_t& x, int32_t& y, int32_t width, int32_t height, uint32_t tile,
                                    bool regular, uint32_t slot) {
    const TovaForeignObjFocusTransform* t = g_foreign_obj_focus;
    if (!valid_foreign_obj_focus(t)) return {};
    const int32_t left = t->source_x - t->half_width, right = t->source_x + t->half_width;
    const int32_t top = t->source_y - t->half_height, bottom = t->source_y + t->half_height;
    const bool inside = x >= left && x <= right && y >= top && y <= bottom;
    const int32_t cx = x + width / 2, cy = y + height / 2;
    const bool centre_outside = cx < left || cx > right || cy < top || cy > bottom;
    const bool tile_filter = t->flags & kFocusTileFilter;
    const bool focus = !tile_filter || in_range(tile, t->tile_first, t->tile_count) ||
                       (t->tile2_count != 0 && in_range(tile, t->tile2_first, t->tile2_count));
    if (focus) {
        if (!inside && ((t->flags & kFocusCornerOnly) || centre_outside)) return {};
        const uint32_t scale = (tile_filter && regular && t->scale != 0) ? t->scale : 256;
        const auto s = static_cast<int32_t>(scale);
        x = t->target_x + round_256((x - t->source_x) * s);
        y = t->target_y + round_256((y - t->source_y) * s);
        return {1, scale};
    }
    if (t->flags & kFocusSlotMask) {
        const bool kept = (t->slot_mask[slot / 64 & 1] >> (slot % 64)) & 1;
        return {kept ? 0 : 2, 256};
    }
    if (inside || !centre_outside) {
        const bool large = width >= 32 || height >= 32;
        if ((t->flags & kFocusHideInside) || ((t->flags & kFocusHideLarge) && large)) return {2, 256};
    }
    return {};
}

} // namespace tova
