// The per-byte recolouring of font pixels shared by the glyph renderers: ink values 2 and 3 move
// by twice the colour, and (for the AND and copy renderers) empty pixels become 15.
#pragma once

#include <cstdint>

namespace tovaquarn::game::text_engine {

// One font byte for the OR renderer: colour 0 copies the byte unchanged.
constexpr uint32_t recolour_or(uint32_t byte, uint32_t colour) {
    if (colour == 0) return byte;
    uint32_t low = byte & 0x0F;
    uint32_t high = byte & 0xF0;
    if (low - 2 <= 1) low += 2 * colour;
    if (high == 0x20 || high == 0x30) high += 32 * colour;
    return (low | high) & 0xFF;
}

// One font byte for the AND and copy renderers: empty pixels become 15 whatever the colour.
constexpr uint32_t recolour_filled(uint32_t byte, uint32_t colour) {
    uint32_t low = byte & 0x0F;
    uint32_t high = byte & 0xF0;
    if (colour != 0 && low - 2 <= 1)
        low += 2 * colour;
    else if (low == 0)
        low = 0x0F;
    if (colour != 0 && (high == 0x20 || high == 0x30))
        high += 32 * colour;
    else if (high == 0)
        high = 0xF0;
    return (low | high) & 0xFF;
}

} // namespace tovaquarn::game::text_engine
