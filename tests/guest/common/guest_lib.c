/* The few C library functions the compiler may call on its own in freestanding guest programs. */
#include "guest.h"

void* memcpy(void* dst, const void* src, size_t n) {
    u8* d = dst;
    const u8* s = src;
    while (n--) *d++ = *s++;
    return dst;
}

void* memset(void* dst, int value, size_t n) {
    u8* d = dst;
    while (n--) *d++ = (u8)value;
    return dst;
}
