/* Plays a square note on channel 1 and streams a ramp through timer 0, DMA 1 and FIFO A, then spins. */
#include "guest.h"

#define REG16(address) (*(volatile u16*)(address))
#define REG32(address) (*(volatile u32*)(address))

#define RAMP_BYTES 8192
#define SPIN_ITERATIONS 120000

static signed char ramp[RAMP_BYTES] __attribute__((aligned(4)));

int main(void) {
    for (u32 i = 0; i < RAMP_BYTES; ++i) ramp[i] = (signed char)(i * 3 - 128);
    REG16(0x04000084) = 0x0080;             /* master enable */
    REG16(0x04000080) = 0x1177;             /* volume 7 left and right; channel 1 on both sides */
    REG16(0x04000082) = 0x0B02;             /* ratio /1, FIFO A half volume, both sides, timer 0, reset */
    REG16(0x04000062) = 0xC080;             /* 50 % duty, volume 12, envelope off */
    REG32(0x040000BC) = (u32)ramp;          /* DMA 1 source */
    REG32(0x040000C0) = 0x040000A0;         /* DMA 1 destination: FIFO A */
    REG16(0x040000C6) = 0xB640;             /* enable, sound timing, 32-bit, repeat, fixed destination */
    REG16(0x04000100) = 0xFE00;             /* timer 0 reload: overflow every 512 cycles */
    REG16(0x04000064) = 0x8000 | 1750;      /* trigger channel 1 at frequency 1750 */
    REG16(0x04000102) = 0x0080;             /* start timer 0, prescaler 1 */
    for (volatile u32 i = 0; i < SPIN_ITERATIONS; ++i) {
    }
    return 0;
}
