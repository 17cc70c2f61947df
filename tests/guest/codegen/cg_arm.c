/* ARM part of the code generator test program: the interrupt handler, a switch compiled to a jump
   table, recursion and long multiplies. */
#include "guest.h"

#define REG16(a) (*(volatile u16*)(a))

extern volatile u32 g_ticks;
extern volatile u32 g_vblanks;

void irq_handler(void) {
    u16 flags = REG16(0x04000200) & REG16(0x04000202);
    if (flags & 0x0008) g_ticks++;
    if (flags & 0x0001) g_vblanks++;
    REG16(0x03007FF8) |= flags;
    REG16(0x04000202) = flags;
}

__attribute__((noinline)) u32 arm_switch(u32 op, u32 a, u32 b) {
    switch (op) {
    case 0: return a + b;
    case 1: return a - b * 3;
    case 2: return a ^ (b << 5);
    case 3: return (a >> 3) | (a << 29);
    case 4: return a * (b | 1);
    case 5: return a & ~b;
    case 6: return a | (b << 12);
    case 7: return (u32)((s32)a >> 2);
    case 8: return a + 0x12345678u;
    case 9: return a - (a >> 7);
    case 10: return b ? a / b : a;
    case 11: return a % (b + 2);
    case 12: return (a << (b & 15)) ^ a;
    case 13: return a + (u32)(u16)(a >> 8) * 5;
    default: return a;
    }
}

__attribute__((noinline)) u32 arm_ackermann(u32 m, u32 n) {
    if (m == 0) return n + 1;
    if (n == 0) return arm_ackermann(m - 1, 1);
    return arm_ackermann(m - 1, arm_ackermann(m, n - 1));
}

__attribute__((noinline)) u32 arm_long_mix(u32 a, u32 b) {
    unsigned long long u = (unsigned long long)a * (b | 3);
    long long s = (long long)(s32)a * (s32)(b ^ 0x80000001u);
    s += (long long)(s32)b * 77;
    return (u32)(u >> 32) ^ (u32)u ^ (u32)(s >> 29) ^ (u32)s;
}
