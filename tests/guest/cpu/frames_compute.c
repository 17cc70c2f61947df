/* Computes for about 2,100 frames of console time (a long integer hash, no halt, no interrupt), then
   draws a band whose colours come from the result in the bitmap mode, marks the save memory with it and
   waits forever in a busy loop. */
#include "../common/guest.h"

#define REG16(offset) (*(volatile u16*)(0x04000000 + (offset)))
#define VRAM ((volatile u16*)0x06000000)
#define SRAM ((volatile u8*)0x0E000000)

void spin_forever(void) __attribute__((noreturn));

/* Rounds of the hash: with two cartridge reads per round, about 2,100 frames of console time. */
enum { kRounds = 16000000 };

/* Words the hash reads from the cartridge, two per round. */
static const u32 kTable[16] = {0x243F6A88u, 0x85A308D3u, 0x13198A2Eu, 0x03707344u, 0xA4093822u, 0x299F31D0u,
                               0x082EFA98u, 0xEC4E6C89u, 0x452821E6u, 0x38D01377u, 0xBE5466CFu, 0x34E90C6Cu,
                               0xC0AC29B7u, 0xC97C50DDu, 0x3F84D5B5u, 0xB5470917u};

static u32 compute(void) {
    u32 h = 0x811C9DC5u;
    for (u32 i = 0; i < kRounds; ++i) {
        h ^= kTable[i & 15];
        h = (h << 5) + (h >> 3) + kTable[(i >> 4) & 15];
    }
    return h;
}

int main(void) {
    const u32 h = compute();
    REG16(0x000) = 0x0403; /* mode 3, background 2 */
    for (u32 i = 0; i < 240 * 16; ++i)
        VRAM[i] = (u16)(0x8000 | ((h >> (i & 15)) & 0x7FFF) | 1); /* never 0: every pixel counts as drawn */
    for (u32 i = 0; i < 4; ++i)
        SRAM[i] = (u8)(h >> (8 * i));
    spin_forever();
}
