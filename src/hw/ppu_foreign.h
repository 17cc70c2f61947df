// Foreign presentation layers: a background image, an object-focus transform and a screen overlay that
// code outside the console model can lay over the picture without touching guest memory.
#pragma once

#include <cstdint>

namespace tova {

// Moves, scales or hides objects around a point of interest; optionally lifts a rectangle of background
// tiles above the foreign background image. Screen coordinates in pixels.
struct TovaForeignObjFocusTransform {
    uint32_t version = 0;      // must be 9
    int16_t source_x = 0;      // centre of the focus rectangle
    int16_t source_y = 0;
    int16_t target_x = 0;      // where the source point is moved to
    int16_t target_y = 0;
    uint16_t half_width = 0;   // at most 240
    uint16_t half_height = 0;  // at most 160
    uint32_t flags = 0;        // at most 63; bits 1-5 as named by kFocus... below
    uint16_t tile_first = 0;   // first tile range (with the tile filter: count >= 1, end <= 1,024)
    uint16_t tile_count = 0;
    uint16_t tile2_first = 0;  // optional second range (count 0 = none)
    uint16_t tile2_count = 0;
    uint16_t scale = 0;        // 0, or 128-256 in 1/256 units (needs the tile filter); regular objects only
    int16_t reserved0 = 0;     // must be 0
    uint64_t slot_mask[2] = {0, 0}; // bit n of word n / 64: attribute slot n is kept (flag bit 5)
    uint8_t bg_layers = 0;     // backgrounds 0-3 whose tiles may be lifted (at most 15)
    uint8_t bg_enable = 0;     // 0 or 1
    int16_t reserved1 = 0;     // must be 0
    uint16_t bg_tile_x = 0;    // map tile rectangle (x, y below 64; x + w, y + h at most 64)
    uint16_t bg_tile_y = 0;
    uint16_t bg_tile_w = 0;
    uint16_t bg_tile_h = 0;
    uint16_t bg_screen_x = 0;  // screen rectangle (inside 240 x 160)
    uint16_t bg_screen_y = 0;
    uint16_t bg_screen_w = 0;
    uint16_t bg_screen_h = 0;
};

// Flag bits of TovaForeignObjFocusTransform::flags.
inline constexpr uint32_t kFocusCornerOnly = 1u << 1;   // inside only by the top-left corner
inline constexpr uint32_t kFocusTileFilter = 1u << 2;   // focus objects by tile number; allows scaling
inline constexpr uint32_t kFocusHideLarge = 1u << 3;    // hide non-focus objects of 32 px or more inside
inline constexpr uint32_t kFocusHideInside = 1u << 4;   // hide all non-focus objects inside
inline constexpr uint32_t kFocusSlotMask = 1u << 5;     // hide non-focus objects not in slot_mask

// A small alpha-blended picture laid over background 2's window area.
struct TovaForeignScreenOverlay {
    uint32_t version = 0;             // must be 1
    const uint16_t* pixels = nullptr; // console colours, height x stride
    const uint8_t* alpha = nullptr;   // 0-16 per pixel, height x stride
    int16_t x = 0;                    // screen position of the top-left pixel
    int16_t y = 0;
    uint16_t width = 0;  // 1-64
    uint16_t height = 0; // 1-64
    uint16_t stride = 0; // width-64 elements a row
    uint16_t reserved0 = 0;
    uint32_t reserved1 = 0;
};

// The three hooks (not owned: whoever sets one keeps the data alive and unchanged while it is set).
extern const uint16_t* g_foreign_background;                     // 240 x 160 console colours, row-major
extern const TovaForeignObjFocusTransform* g_foreign_obj_focus;
extern const TovaForeignScreenOverlay* g_foreign_screen_overlay;

namespace foreign_presentation_internal {
// Sets (or, with null, switches off) the background image.
void set_background(const uint16_t* image);
const uint16_t* background();
// Sets (or, with null, switches off) the object-focus transform.
void set_obj_focus(const TovaForeignObjFocusTransform* transform);
const TovaForeignObjFocusTransform* obj_focus();
// Sets (or, with null, switches off) the screen overlay.
void set_screen_overlay(const TovaForeignScreenOverlay* overlay);
const TovaForeignScreenOverlay* screen_overlay();
// Switches all three off.
void clear();
} // namespace foreign_presentation_internal

// True when `transform` is non-null and satisfies every limit of its fields.
bool valid_foreign_obj_focus(const TovaForeignObjFocusTransform* transform);
// True when `overlay` is non-null, has both arrays and satisfies every limit of its fields.
bool valid_foreign_screen_overlay(const TovaForeignScreenOverlay* overlay);
// True when any of the three hooks is set (the renderers then take their foreign-aware path).
inline bool foreign_presentation_active() {
    return g_foreign_background || g_foreign_obj_focus || g_foreign_screen_overlay;
}

// What the object-focus hook does to one object.
struct FocusResult {
    int action = 0;     // 0 draw unchanged, 1 drawn at the new position, 2 hidden
    uint32_t scale = 256; // 256 = 1.0; below 256 only for regular objects under a scaling transform
};

// Applies the installed transform to an object at screen (x, y) of `width` x `height` pixels (the
// double-size box for affine objects) with tile number `tile`; `regular` is true for non-affine objects.
// x and y are updated when the object moves.
FocusResult apply_foreign_obj_focus(int32_t& x, int32_t& y, int32_t width, int32_t height, uint32_t tile,
                                    bool regular, uint32_t slot);

} // namespace tova
