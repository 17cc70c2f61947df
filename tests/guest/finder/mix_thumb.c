/* Thumb half of the function-finder program: a dense switch, recursion, calls into ARM code and through
   a table of function pointers; main returns a checksum of everything it computed. */
#include "../common/guest.h"

u32 arm_switch(u32 op, u32 value);
u32 arm_sum_to(u32 n);
u32 arm_apply(u32 (*fn)(u32), u32 value);

__attribute__((noinline)) static u32 thumb_switch(u32 op, u32 value) {
    switch (op) {
    case 0: return value + 11;
    case 1: return value * 7;
    case 2: return value - 3;
    case 3: return value ^ 0x55;
    case 4: return value << 3;
    case 5: return value >> 2;
    case 6: return value | 0x100;
    case 7: return ~value;
    default: return 0;
    }
}

__attribute__((noinline)) static u32 thumb_ackermann_small(u32 m, u32 n) {
    if (m == 0) return n + 1;
    if (n == 0) return thumb_ackermann_small(m - 1, 1);
    return thumb_ackermann_small(m - 1, thumb_ackermann_small(m, n - 1));
}

__attribute__((noinline)) u32 thumb_double(u32 x) { return x * 2; }
__attribute__((noinline)) u32 thumb_square(u32 x) { return x * x; }
__attribute__((noinline)) u32 thumb_negate(u32 x) { return 0 - x; }

static u32 (*const kThumbOps[3])(u32) = {thumb_double, thumb_square, thumb_negate};

__attribute__((noinline)) static u32 thumb_via_table(u32 index, u32 value) {
    return kThumbOps[index % 3](value);
}

static u8 buffer_a[32];
static u8 buffer_b[32];

int main(void) {
    u32 sum = 0;
    for (u32 op = 0; op < 10; ++op) sum += thumb_switch(op, 100 + op) + arm_switch(op, 50 + op);
    sum += thumb_ackermann_small(2, 3);
    sum += arm_sum_to(20);
    for (u32 i = 0; i < 6; ++i) sum += thumb_via_table(i, i + 3);
    sum += arm_apply(thumb_square, 9);
    memset(buffer_a, (int)(sum & 0xFF), sizeof buffer_a);
    memcpy(buffer_b, buffer_a, sizeof buffer_b);
    sum += buffer_b[31] + sum / 7;
    return (int)sum;
}
