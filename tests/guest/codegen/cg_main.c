/* Guest program of the code generator tests (Thumb), run on the stand-in firmware: switch statements
   compiled to jump tables in both instruction sets, recursion in both, calls across the instruction
   sets, divisions through the compiler's helpers, firmware waits for vertical blank (software
   interrupt 5) and timer and vertical-blank interrupts throughout. `main` returns a digest. */
#include "guest.h"

#define REG16(a) (*(volatile u16*)(a))
#define REG32(a) (*(volatile u32*)(a))

volatile u32 g_ticks;
volatile u32 g_vblanks;
u32 g_out[16];

void irq_handler(void);
u32 arm_switch(u32 op, u32 a, u32 b);
u32 arm_ackermann(u32 m, u32 n);
u32 arm_long_mix(u32 a, u32 b);

__attribute__((noinline)) static u32 thumb_switch(u32 k, u32 x) {
    switch (k) {
    case 0: return x + 1;
    case 1: return x ^ 0x5A5A;
    case 2: return x << 3;
    case 3: return x - 77;
    case 4: return x * 3;
    case 5: return x >> 2;
    case 6: return ~x;
    case 7: return x | 0x100;
    case 8: return x & 0xFFF0;
    case 9: return x + k * 11;
    case 10: return (x << 16) | (x >> 16);
    case 11: return x - (x >> 4);
    default: return x;
    }
}

__attribute__((noinline)) static u32 thumb_fact(u32 n) { return n <= 1 ? 1 : n * thumb_fact(n - 1); }

__attribute__((noinline)) static void thumb_sort(s32* a, int lo, int hi) {
    if (lo >= hi) return;
    s32 pivot = a[(lo + hi) / 2];
    int i = lo, j = hi;
    while (i <= j) {
        while (a[i] < pivot) i++;
        while (a[j] > pivot) j--;
        if (i <= j) {
            s32 t = a[i];
            a[i] = a[j];
            a[j] = t;
            i++;
            j--;
        }
    }
    thumb_sort(a, lo, j);
    thumb_sort(a, i, hi);
}

__attribute__((noinline)) static void firmware_vblank_wait(void) {
    asm volatile("swi 5" ::: "r0", "r1", "r2", "r3", "memory");
}

int main(void) {
    REG32(0x03007FFC) = (u32)irq_handler;
    REG16(0x04000004) = 0x0008; /* vertical-blank interrupt */
    REG16(0x04000200) = 0x0009; /* IE: vertical blank and timer 0 */
    REG16(0x04000208) = 1;      /* IME */
    u32 acc = 12345;
    s32 values[24];
    for (u32 round = 0; round < 3; round++) {
        for (u32 i = 0; i < 40; i++) {
            acc = arm_switch(i % 14, acc, i);
            acc = thumb_switch((i * 7) % 13, acc);
        }
        acc += arm_ackermann(2, 3 + round);
        acc ^= thumb_fact(6 + round);
        acc = arm_long_mix(acc, round * 0x9E3779B9u);
        for (int k = 0; k < 24; k++) values[k] = (s32)((acc >> (k & 7)) * (k + 1)) - 5000 * k;
        thumb_sort(values, 0, 23);
        acc += (u32)values[0] + (u32)values[23] + (acc / (round + 3)) + (u32)((s32)acc % -7);
        g_out[round] = acc ^ g_ticks;
        firmware_vblank_wait();
    }
    return (int)(acc + g_vblanks * 1000u + g_ticks);
}
