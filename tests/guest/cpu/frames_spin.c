/* Draws a band of colour in the bitmap mode, marks the save memory, then waits forever in a busy loop: no
   halt, no interrupt, nothing but the loop. A session must keep presenting frames while it runs. */
#include "../common/guest.h"

#define REG16(offset) (*(volatile u16*)(0x04000000 + (offset)))
#define VRAM ((volatile u16*)0x06000000)
#define SRAM ((volatile u8*)0x0E000000)

void spin_forever(void) __attribute__((noreturn));

int main(void) {
    REG16(0x000) = 0x0403; /* mode 3, background 2 */
    for (u32 i = 0; i < 240 * 16; ++i)
        VRAM[i] = (u16)(0x001F + ((i & 31) << 10));
    SRAM[0] = 'S';
    SRAM[1] = 'P';
    spin_forever();
}
