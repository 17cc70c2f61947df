/* Interrupt handler of the bridge tests (ARM state: the firmware enters it with LDR pc): counts
   vertical blanks and timer interrupts and sets the firmware's interrupt-wait flags. */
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
