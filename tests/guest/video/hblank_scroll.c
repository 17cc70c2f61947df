/* Scrolls background 0 line by line: a 161-entry table of horizontal offsets is copied into BG0HOFS by
   horizontal-blank DMA (channel 0, repeat, fixed destination), armed in vertical blank with entry 0 set
   directly. The program draws one whole frame that way and ends at the next vertical blank. The host
   compares the latched frame with rows computed from the same formulas. */
#include "guest.h"

#define REG16(offset) (*(volatile u16*)(0x04000000u + (offset)))
#define REG32(offset) (*(volatile u32*)(0x04000000u + (offset)))
#define VCOUNT REG16(0x06)

static u16 scroll[161];

int main(void) {
    volatile u16* palette = (volatile u16*)0x05000000;
    for (u32 i = 0; i < 256; ++i)
        palette[i] = (u16)(i * 0x0421u ^ (i << 7));
    /* Tile 1: every row shows colours 1 to 8 from left to right. */
    volatile u32* tiles = (volatile u32*)0x06000000;
    for (u32 row = 0; row < 8; ++row)
        tiles[8 + row] = 0x87654321u;
    /* Map in screen block 8: tile 1 everywhere, palette bank = map column modulo 16. */
    volatile u16* map = (volatile u16*)(0x06000000 + 8 * 0x800);
    for (u32 i = 0; i < 1024; ++i)
        map[i] = (u16)(1u | ((i % 32) % 16) << 12);
    for (u32 y = 0; y < 161; ++y)
        scroll[y] = (u16)((y * 7 + (y >> 2) * 3) & 0x1FF);

    REG16(0x08) = 8 << 8; /* BG0CNT: screen block 8, character block 0, 16 colours, 256 x 256 */
    REG16(0x00) = 0x0100; /* mode 0, background 0 */
    while (VCOUNT != 160) {
    }
    REG16(0x10) = scroll[0];
    REG32(0xB0) = (u32)&scroll[1];
    REG32(0xB4) = 0x04000010;
    REG16(0xB8) = 1;
    REG16(0xBA) = 0xA240; /* enable, horizontal blank, repeat, 16-bit, destination fixed */
    while (VCOUNT != 0) {
    }
    while (VCOUNT != 160) {
    }
    return 0;
}
