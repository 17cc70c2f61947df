/* Draws a picture into the 8-bit bitmap mode (mode 4) without touching the rotation registers: it relies
   on the identity matrix that the firmware's boot leaves in background 2's registers. A palette of 16
   colours, vertical stripes over a diagonal band; then it waits in a busy loop. */
#include "../common/guest.h"

#define REG16(offset) (*(volatile u16*)(0x04000000 + (offset)))
#define VRAM16 ((volatile u16*)0x06000000)
#define PALETTE ((volatile u16*)0x05000000)

void spin_forever(void) __attribute__((noreturn));

int main(void) {
    for (u32 i = 1; i < 16; ++i)
        PALETTE[i] = (u16)((i * 2) | ((31 - i * 2) << 5) | ((i & 3) << 12));
    /* Two pixels per halfword: colour index (x / 15) + 1, or 15 on the band where x and y nearly meet. */
    for (u32 y = 0; y < 160; ++y) {
        for (u32 x = 0; x < 240; x += 2) {
            u32 left = (x + 16 > y && x < y + 16) ? 15 : x / 16 + 1;
            u32 right = (x + 17 > y && x + 1 < y + 16) ? 15 : (x + 1) / 16 + 1;
            VRAM16[(y * 240 + x) / 2] = (u16)(left | (right << 8));
        }
    }
    REG16(0x000) = 0x0404; /* mode 4, background 2 */
    spin_forever();
}
