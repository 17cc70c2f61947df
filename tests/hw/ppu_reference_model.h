// A naive per-pixel model of the console's scanline picture, written straight from the drawing rules, used
// to check the renderer byte for byte.
#pragma once

#include <cstdint>

namespace ppu_reference {

// Draws line `line` (0-159) into 720 bytes of RGB888 at `out_row` from the same arguments the renderer
// takes: DISPCNT, the I/O register block, video RAM (96 KiB), object memory and palette RAM (1 KiB each).
void render_line(uint8_t* out_row, uint32_t line, uint16_t dispcnt, const uint8_t* io, const uint8_t* vram,
                 const uint8_t* oam, const uint8_t* palette);

} // namespace ppu_reference
