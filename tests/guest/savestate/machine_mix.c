/* Guest program of the savestate tests: keeps every console unit busy for ever. A text background scrolls
   and changes its palette each vertical blank, timer 0 streams a waveform through DMA 1 into FIFO A, both
   square channels retune every frame, timer 1 interrupts, save RAM and work RAM take a running checksum,
   and the main loop halts (firmware service 1) until the next interrupt. */
#include "guest.h"

#define REG16(offset) (*(volatile u16*)(0x04000000u + (offset)))
#define REG32(offset) (*(volatile u32*)(0x04000000u + (offset)))

#define WAVE_BYTES 2048

static signed char wave[WAVE_BYTES] __attribute__((aligned(4)));
volatile u32 g_vblanks;
volatile u32 g_timer_irqs;
static u32 g_seed = 0x1234567u;

static u32 next_random(void) {
    g_seed ^= g_seed << 13;
    g_seed ^= g_seed >> 17;
    g_seed ^= g_seed << 5;
    return g_seed;
}

void irq_handler(void) {
    u16 flags = REG16(0x200) & REG16(0x202);
    if (flags & 0x0001) {
        u32 v = ++g_vblanks;
        REG16(0x10) = (u16)(v * 3);
        REG16(0x12) = (u16)(v >> 1);
        ((volatile u16*)0x05000000)[1 + (v & 7)] = (u16)(v * 0x0421u);
    }
    if (flags & 0x0010) g_timer_irqs++;
    REG16(0x202) = flags;
}

/* Firmware service 1: halts until an interrupt is requested. */
__attribute__((noinline)) static void halt(void) { asm volatile("swi 1" ::: "r0", "r1", "r2", "r3", "memory"); }

int main(void) {
    *(volatile u32*)0x03007FFC = (u32)irq_handler;
    volatile u16* palette = (volatile u16*)0x05000000;
    for (u32 i = 0; i < 256; ++i) palette[i] = (u16)(i * 0x0421u ^ (i << 7));
    volatile u32* tiles = (volatile u32*)0x06000000;
    for (u32 row = 0; row < 8; ++row) tiles[8 + row] = 0x87654321u;
    volatile u16* map = (volatile u16*)(0x06000000 + 8 * 0x800);
    for (u32 i = 0; i < 1024; ++i) map[i] = (u16)(1u | ((i % 32) % 16) << 12);
    for (u32 i = 0; i < WAVE_BYTES; ++i) wave[i] = (signed char)((i * 5) ^ (i >> 3));
    REG16(0x08) = 8 << 8; /* BG0: screen block 8, 16 colours */
    REG16(0x00) = 0x0100; /* mode 0, background 0 */

    REG16(0x84) = 0x0080; /* sound on */
    REG16(0x80) = 0x3377; /* full volume, channels 1 and 2 both sides */
    REG16(0x82) = 0x0B06; /* tones at full ratio, FIFO A half volume on both sides from timer 0, reset */
    REG16(0x62) = 0xA080; /* channel 1: 50 % duty, volume 10 */
    REG16(0x68) = 0x7040; /* channel 2: 25 % duty, volume 7 */
    REG32(0xBC) = (u32)wave;
    REG32(0xC0) = 0x040000A0;
    REG16(0xC6) = 0xB640; /* DMA 1: sound timing, 32-bit, repeat, fixed destination */
    REG16(0x100) = 0xFC00; /* timer 0: overflow every 1,024 cycles */
    REG16(0x102) = 0x0080;
    REG16(0x104) = 0xFF00; /* timer 1: 256 counts of 64 cycles, interrupt */
    REG16(0x106) = 0x00C1;

    REG16(0x04) = 0x0008;  /* vertical-blank interrupt */
    REG16(0x200) = 0x0011; /* IE: vertical blank and timer 1 */
    REG16(0x208) = 1;

    volatile u8* sram = (volatile u8*)0x0E000000;
    volatile u32* work = (volatile u32*)0x02000000;
    u32 sum = 0;
    for (u32 frame = 0;; ++frame) {
        u32 r = next_random();
        REG16(0x64) = (u16)(0x8000 | (1400 + (r & 511)));
        REG16(0x6C) = (u16)(0x8000 | (1200 + ((r >> 9) & 511)));
        for (u32 i = 0; i < 64; ++i) {
            sum = sum * 31u + next_random();
            work[(frame * 64 + i) & 0xFFFF] = sum;
        }
        sram[frame & 0x7FFF] = (u8)sum;
        tiles[8 + (frame & 7)] = sum | 0x11111111u;
        while (g_vblanks == frame) halt();
    }
}
