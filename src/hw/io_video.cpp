// The I/O unit's view of the video unit: live DISPSTAT and VCOUNT, and affine reference-point notes.
#include "hw/io.h"
#include "hw/ppu.h"

namespace tova {

uint16_t TovaIo::video_vcount() const {
    return ppu->vcount;
}

// Stored DISPSTAT with bits 0-2 computed: vertical blank (line > 159), horizontal blank (dot > 251) and
// line match (high byte equals VCOUNT). Without a video unit the stored value.
uint16_t TovaIo::live_dispstat() const {
    const uint16_t stored = reg16(0x004);
    if (ppu == nullptr) return stored;
    uint16_t value = stored & 0xFFF8;
    if (ppu->line > 159) value |= 0x1;
    if (ppu->dot > 251) value |= 0x2;
    if ((stored >> 8) == ppu->vcount) value |= 0x4;
    return value;
}

// Writes to the background 2 and 3 reference points (0x028-0x02F, 0x038-0x03F) tell the video unit,
// which restarts its per-line reference latch for that coordinate.
void TovaIo::note_affine(uint32_t offset) {
    if (ppu == nullptr) return;
    if (offset >= 0x028 && offset <= 0x02F) ppu->note_affine_reference_write(2, offset > 0x2B);
    if (offset >= 0x038 && offset <= 0x03F) ppu->note_affine_reference_write(3, offset > 0x3B);
}

} // namespace tova
