/* Guest program of the runtime's resume tests (Thumb): calls, recursion, software interrupts into
   the test firmware, a halt that waits for the timer interrupt, and an endless frame loop variant. */
#include "guest.h"

#define REG16(a) (*(volatile u16*)(a))
#define REG32(a) (*(volatile u32*)(a))

volatile u32 g_ticks;
volatile u32 g_vblanks;
u32 g_log[16];

void irq_handler(void);

__attribute__((noinline)) static u32 fib(u32 n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

/* Firmware service 2: r0 = r0 * r1 + r2. */
__attribute__((noinline)) static u32 swi_mla(u32 a, u32 b, u32 c) {
    register u32 r0 asm("r0") = a;
    register u32 r1 asm("r1") = b;
    register u32 r2 asm("r2") = c;
    asm volatile("swi 2" : "+r"(r0) : "r"(r1), "r"(r2) : "memory");
    return r0;
}

/* Firmware service 1: halts until an interrupt is requested. */
__attribute__((noinline)) static void swi_halt(void) { asm volatile("swi 1" ::: "r0", "r1", "r2", "r3", "memory"); }

__attribute__((noinline)) static u32 frame_work(u32 seed) {
    u32 sum = seed;
    for (u32 i = 0; i < 8; i++) sum = sum * 33u + fib(i);
    return sum;
}

int main(void) {
    REG32(0x03007FFC) = (u32)irq_handler;
    REG16(0x04000004) = 0x0008; /* vertical-blank interrupt */
    REG16(0x04000200) = 0x0009; /* IE: vertical blank and timer 0 */
    REG16(0x04000208) = 1;      /* IME */
    if (REG32(0x02000000) == 0x464F5245u) { /* "FORE": run frames for ever */
        u32 seed = 1;
        for (;;) {
            seed = frame_work(seed);
            REG32(0x02000004) = seed;
            u32 seen = g_vblanks;
            while (g_vblanks == seen) {
            }
        }
    }
    u32 sum = 0;
    u32 phase = 0;
    for (u32 i = 0; i < 12; i++) {
        sum += fib(i + 2);
        sum = swi_mla(sum, 3, i);
        if (++phase == 3) {
            phase = 0;
            swi_halt();
        }
        sum ^= g_ticks;
        g_log[i] = sum;
    }
    return (int)(sum + g_vblanks * 1000u);
}
