// The native scanline renderer: draws one 240-pixel line of the console picture from its memories.
#pragma once

#include <cstdint>

namespace tova {

// Draws line `line` (0-159; other lines draw nothing) into row `line` of `out_base` (RGB888, 720 bytes a
// row) from DISPCNT, the I/O register block (offsets 0x00-0x5F), video RAM (96 KiB), object attribute
// memory (1 KiB) and palette RAM (1 KiB). Reads the reference points of backgrounds 2 and 3 straight
// from the register block.
void render_scanline_internal(uint8_t* out_base, uint32_t line, uint16_t dispcnt, const uint8_t* io,
                              const uint8_t* vram, const uint8_t* oam, const uint8_t* palette);

// Fills `mask` (240 bytes) with 1 where an opaque texel of an object in window mode covers line `line`,
// 0 elsewhere.
void mark_obj_window_scanline(uint8_t* mask, uint32_t line, uint16_t dispcnt, const uint8_t* vram,
                              const uint8_t* oam);

} // namespace tova
