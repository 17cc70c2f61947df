/* A spread of firmware services raised by software interrupt from Thumb code: arithmetic, copies and
 * fills, bit unpacking and every decompressor. Register results go to RESULTS, decoded data to work
 * RAM and video RAM; the test compares the end state under the translated firmware and the native
 * services. */
#include "guest.h"

#define RESULTS ((u32*)0x02030000)
#define OUT ((u8*)0x02031000)
#define VRAM_OUT ((u8*)0x06008000)

typedef void service_fn(u32, u32, u32, u32, u32*);
void irq_handler(void);
service_fn svc_2, svc_5, svc_6, svc_7, svc_8, svc_9, svc_10, svc_11, svc_12, svc_16, svc_17, svc_18, svc_19, svc_20, svc_21,
    svc_22, svc_23, svc_24;

static const u8 lz77[] __attribute__((aligned(4))) = {0x10, 12, 0, 0, 0x08, 'A', 'B', 'C', 'D', 0x50, 0x03};
static const u8 huffman[] __attribute__((aligned(4))) = {0x08, 8, 0, 0, 0x01, 0xC0, 0x41, 0x42,
                                                         0x5A, 0x5A, 0x5A, 0x5A, 0xA5, 0x0F, 0xF0, 0x33};
static const u8 run_length[] __attribute__((aligned(4))) = {0x30, 16, 0, 0, 0x83, 0x11, 0x03, 1, 2, 3, 4, 0x83, 0x22};
static const u8 diff8[] __attribute__((aligned(4))) = {0x81, 6, 0, 0, 1, 2, 3, 4, 5, 6};
static const u8 diff16[] __attribute__((aligned(4))) = {0x82, 8, 0, 0, 1, 0, 2, 0, 3, 0, 0xFF, 0xFF};
static const u8 packed[] __attribute__((aligned(4))) = {0xA5, 0x3C};
static const u8 unpack_header[] __attribute__((aligned(4))) = {2, 0, 1, 4, 0, 0, 0, 0};

int main(void) {
    u32* r = RESULTS;
    static const s32 dividends[] = {7, -7, 100000, -2147483647 - 1, 12345678, 5};
    static const s32 divisors[] = {2, 2, -33, -1, 1000, 7};
    for (int i = 0; i < 6; ++i, r += 3) svc_6((u32)dividends[i], (u32)divisors[i], 0, 0, r);
    svc_7(3, 12, 0, 0, r), r += 3;
    static const u32 roots[] = {0, 1, 99, 0x80000000u, 0xFFFFFFFFu};
    for (int i = 0; i < 5; ++i, r += 3) svc_8(roots[i], 0, 0, 0, r);
    static const s32 tangents[] = {0x1000, -0x3000, 0x4000, 1};
    for (int i = 0; i < 4; ++i, r += 3) svc_9((u32)tangents[i], 0, 0, 0, r);
    static const s32 xs[] = {100, -100, 3, -3, 1}, ys[] = {50, 50, 4, -4, 0};
    for (int i = 0; i < 5; ++i, r += 3) svc_10((u32)xs[i], (u32)ys[i], 0, 0, r);

    u32* words = (u32*)(OUT + 0x100);
    for (int i = 0; i < 16; ++i) words[i] = 0x01020304u * (u32)(i + 1);
    svc_11((u32)words, (u32)(OUT + 0x200), 0x04000010, 0, r), r += 3;  /* 32-bit copy of 16 */
    svc_11((u32)words, (u32)(OUT + 0x280), 0x01000005, 0, r), r += 3;  /* 16-bit fill of 5 */
    svc_12((u32)words, (u32)(OUT + 0x300), 0x00000010, 0, r), r += 3;  /* fast copy of 16 */
    svc_12((u32)(words + 3), (u32)(OUT + 0x380), 0x01000008, 0, r), r += 3;

    svc_16((u32)packed, (u32)(OUT + 0x400), (u32)unpack_header, 0, r), r += 3;
    svc_17((u32)lz77, (u32)(OUT + 0x500), 0, 0, r), r += 3;
    svc_18((u32)lz77, (u32)VRAM_OUT, 0, 0, r), r += 3;
    svc_19((u32)huffman, (u32)(OUT + 0x600), 0, 0, r), r += 3;
    svc_20((u32)run_length, (u32)(OUT + 0x700), 0, 0, r), r += 3;
    svc_21((u32)run_length, (u32)(VRAM_OUT + 0x100), 0, 0, r), r += 3;
    svc_22((u32)diff8, (u32)(OUT + 0x800), 0, 0, r), r += 3;
    svc_23((u32)diff8, (u32)(VRAM_OUT + 0x200), 0, 0, r), r += 3;
    svc_24((u32)diff16, (u32)(VRAM_OUT + 0x300), 0, 0, r), r += 3;

    /* Waits: two vertical-blank waits and a halt, each followed by the line it woke on. */
    *(volatile u32*)0x03007FFC = (u32)irq_handler;
    *(volatile u16*)0x04000004 = 0x0008;
    *(volatile u16*)0x04000200 = 0x0001;
    *(volatile u16*)0x04000208 = 1;
    for (int i = 0; i < 2; ++i, r += 3) {
        svc_5(0, 0, 0, 0, r);
        r[1] = *(volatile u16*)0x04000006;
    }
    svc_2(0, 0, 0, 0, r);
    r[0] = *(volatile u16*)0x04000006;
    r[1] = *(volatile u32*)0x02030F00;
    r += 3;
    return (int)(r - RESULTS);
}
