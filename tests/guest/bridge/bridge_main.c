/* Guest program of the bridge tests (Thumb), run on the stand-in firmware: calls and nested calls,
   frames that wait for vertical blank either in the firmware (software interrupt 5) or in a spin
   loop on a counter the interrupt handler bumps, timer interrupts throughout, and firmware
   division by software interrupt 6 (native when high-level firmware calls are on). The tests take
   `mix` or `spin_until_vblank` out of the host-function table to send them through the bridge. */
#include "guest.h"

#define REG16(a) (*(volatile u16*)(a))
#define REG32(a) (*(volatile u32*)(a))

volatile u32 g_ticks;
volatile u32 g_vblanks;
u32 g_log[16];

void irq_handler(void);

__attribute__((noinline)) static u32 fib(u32 n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

__attribute__((noinline)) u32 mix(u32 a, u32 b) {
    u32 s = a;
    for (u32 i = 0; i < 5; i++) s = s * 2654435761u + fib(i + (b & 3));
    return s ^ (s >> 13);
}

__attribute__((noinline)) void spin_until_vblank(void) {
    u32 seen = g_vblanks;
    while (g_vblanks == seen) {
    }
}

__attribute__((noinline)) static void firmware_vblank_wait(void) {
    asm volatile("swi 5" ::: "r0", "r1", "r2", "r3", "memory");
}

__attribute__((noinline)) static s32 firmware_divide(s32 n, s32 d) {
    register s32 r0 asm("r0") = n;
    register s32 r1 asm("r1") = d;
    asm volatile("swi 6" : "+r"(r0), "+r"(r1) : : "r2", "r3", "memory");
    return r0;
}

int main(void) {
    REG32(0x03007FFC) = (u32)irq_handler;
    REG16(0x04000004) = 0x0008; /* vertical-blank interrupt */
    REG16(0x04000200) = 0x0009; /* IE: vertical blank and timer 0 */
    REG16(0x04000208) = 1;      /* IME */
    u32 acc = 7;
    for (u32 frame = 0; frame < 8; frame++) {
        acc = mix(acc, frame);
        g_log[frame] = acc ^ g_ticks;
        if (frame & 1)
            firmware_vblank_wait();
        else
            spin_until_vblank();
    }
    if (REG32(0x02000000) == 0x44495644u) /* "DVID": also use the firmware's division */
        g_log[8] = (u32)firmware_divide(-1000003, 77);
    return (int)(acc + g_vblanks * 1000u + g_ticks);
}
