/* Draws a band in the bitmap mode, then waits for every frame by polling the line counter (no halt, no
   interrupt): between frames the CPU does nothing but read VCOUNT, as a cartridge does that polls instead
   of halting. Each frame it moves one pixel of the band and counts the frame in work RAM. */
#include "../common/guest.h"

#define REG16(offset) (*(volatile u16*)(0x04000000 + (offset)))
#define VCOUNT REG16(0x006)
#define VRAM ((volatile u16*)0x06000000)

volatile u32 frames_seen;

int main(void) {
    REG16(0x000) = 0x0403; /* mode 3, background 2 */
    for (u32 i = 0; i < 240 * 16; ++i)
        VRAM[i] = (u16)(0x001F + ((i & 31) << 10));
    u32 x = 0;
    for (;;) {
        while (VCOUNT != 160) {
        }
        VRAM[240 * 20 + x] = 0;
        x = x == 239 ? 0 : x + 1;
        VRAM[240 * 20 + x] = 0x7FFF;
        frames_seen = frames_seen + 1;
        while (VCOUNT == 160) {
        }
    }
}
