/* ARM half of the function-finder program: a dense switch dispatched by a load into pc, recursion and a call
   through a function pointer back into Thumb code. */
#include "../common/guest.h"

__attribute__((noinline)) u32 arm_switch(u32 op, u32 value) {
    switch (op) {
    case 0: return value + 5;
    case 1: return value * 3;
    case 2: return value - 9;
    case 3: return value ^ 0xAA;
    case 4: return value << 1;
    case 5: return value >> 3;
    case 6: return value & 0xF0;
    default: return 1;
    }
}

__attribute__((noinline)) u32 arm_sum_to(u32 n) {
    if (n == 0) return 0;
    return n + arm_sum_to(n - 1);
}

__attribute__((noinline)) u32 arm_apply(u32 (*fn)(u32), u32 value) {
    return fn(value) + fn(value + 1);
}
