/* The demo cartridge: draws a landscape in the bitmap mode, moves a square across the sky every frame
   (red, or blue while button A is held), plays a tone on the first square-wave channel whose note changes every half second, and counts its
   boots in the battery-backed SRAM. It waits for each frame with the firmware's vertical-blank wait, woken
   by its own interrupt handler. */
#include "../common/guest.h"

#define REG16(offset) (*(volatile u16*)(0x04000000 + (offset)))
#define VRAM ((volatile u16*)0x06000000)
#define SRAM ((volatile u8*)0x0E000000)

enum { kWidth = 240, kHeight = 160, kSquare = 16, kSquareY = 24 };

static const char kSaveMagic[8] = "TQDEMO1";
/* Note periods for 131072 / (2048 - n) Hz: A4, C5, E5, A5. */
static const u16 kNotes[4] = {1750, 1797, 1849, 1899};

/* ARM interrupt handler in cart_header.S; the firmware calls the address stored at 0x03007FFC. */
void demo_irq_handler(void);
#define IRQ_HANDLER (*(volatile u32*)0x03007FFC)

/* The firmware's vertical-blank wait (software interrupt 5). */
static void wait_for_vblank(void) {
    __asm__ volatile("swi 0x05" ::: "r0", "r1", "r2", "r3", "memory");
}

static u16 rgb(u32 r, u32 g, u32 b) {
    return (u16)(r | (g << 5) | (b << 10));
}

/* The landscape colour at (x, y): sky gradient, a sun and a ridge of hills. */
static u16 landscape(u32 x, u32 y) {
    s32 dx = (s32)x - 190, dy = (s32)y - 40;
    if (dx * dx + dy * dy < 18 * 18) return rgb(31, 28, 6);
    u32 ridge = 112 + ((x * 7) & 31) / 2 - ((x >> 3) & 7);
    if (y >= ridge) return rgb(4, 12 + (y >> 4), 5);
    return rgb(x >> 3, (y * 205) >> 10, 20);
}

/* Draws the square at `left` in `colour`, or restores the landscape under it when `on` is 0. */
static void fill_square(u32 left, int on, u16 colour) {
    for (u32 y = kSquareY; y < kSquareY + kSquare; ++y)
        for (u32 x = left; x < left + kSquare; ++x)
            VRAM[y * kWidth + x] = on ? colour : landscape(x, y);
}

/* The square's colour: blue while button A is held (key input bit 0, active low), else red. */
static u16 square_colour(void) {
    return (REG16(0x130) & 0x0001) ? rgb(31, 4, 4) : rgb(4, 4, 31);
}

/* Boot counter in SRAM after an 8-byte magic; a blank or foreign SRAM starts at 0. */
static u32 count_boot(void) {
    int valid = 1;
    for (u32 i = 0; i < 8; ++i)
        if (SRAM[i] != (u8)kSaveMagic[i]) valid = 0;
    u32 boots = 0;
    if (valid)
        for (u32 i = 0; i < 4; ++i)
            boots |= (u32)SRAM[8 + i] << (8 * i);
    ++boots;
    for (u32 i = 0; i < 8; ++i)
        SRAM[i] = (u8)kSaveMagic[i];
    for (u32 i = 0; i < 4; ++i)
        SRAM[8 + i] = (u8)(boots >> (8 * i));
    return boots;
}

static void play_note(u32 index) {
    REG16(0x064) = (u16)(0x8000 | kNotes[index & 3]);
}

int main(void) {
    REG16(0x000) = 0x0403; /* bitmap mode 3, background 2 on */
    REG16(0x020) = 0x0100; /* background 2 drawn unscaled: x step 1.0 */
    REG16(0x026) = 0x0100; /* and line step 1.0 */
    for (u32 y = 0; y < kHeight; ++y)
        for (u32 x = 0; x < kWidth; ++x)
            VRAM[y * kWidth + x] = landscape(x, y);
    count_boot();

    REG16(0x084) = 0x0080; /* sound on */
    REG16(0x080) = 0x1177; /* tone channel 1 left and right, full volume */
    REG16(0x082) = 0x0002; /* tone channels at 100 % */
    REG16(0x060) = 0x0000; /* no sweep */
    REG16(0x062) = 0xF080; /* envelope volume 15, 50 % duty */
    play_note(0);

    IRQ_HANDLER = (u32)demo_irq_handler;
    REG16(0x004) = 0x0008; /* vertical-blank interrupt request */
    REG16(0x200) = 0x0001; /* enable the vertical-blank interrupt */
    REG16(0x208) = 0x0001; /* master interrupt enable */
    u32 frame = 0, left = 0;
    for (;;) {
        wait_for_vblank();
        ++frame;
        fill_square(left, 0, 0);
        left = (frame * 2) % (kWidth - kSquare);
        fill_square(left, 1, square_colour());
        if (frame % 30 == 0) play_note(frame / 30);
    }
}
