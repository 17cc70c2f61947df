/* Shared declarations of the guest test programs (freestanding, no C library). */
#ifndef TOVAQUARN_GUEST_H
#define TOVAQUARN_GUEST_H

typedef unsigned int u32;
typedef signed int s32;
typedef unsigned short u16;
typedef signed short s16;
typedef unsigned char u8;
typedef unsigned long size_t;

void* memcpy(void* dst, const void* src, size_t n);
void* memset(void* dst, int value, size_t n);

/* Ends the program at once: SWI 0 with r0 = result (the start-up code does the same when main returns). */
void guest_exit(u32 result) __attribute__((noreturn));

#endif
