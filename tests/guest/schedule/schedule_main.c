/* Guest cartridge of the interrupt-schedule test (Thumb): arms a vertical-blank DMA of four words from
   external work RAM to video RAM, a timer-0 interrupt every 1,000 cycles and an 8-bit serial transfer,
   then halts by the byte write to 0x04000301 and halts again after every interrupt, for ever. The run
   is ended by the program's frame limit; the runtime's interrupt log holds the schedule. */
#include "guest.h"

#define REG8(a) (*(volatile u8*)(a))
#define REG16(a) (*(volatile u16*)(a))
#define REG32(a) (*(volatile u32*)(a))

void schedule_irq_handler(void);

int main(void) {
    for (u32 i = 0; i < 4; i++) REG32(0x02000100 + 4 * i) = 0xC0DE0000u + i;
    REG32(0x03007FFC) = (u32)schedule_irq_handler;
    REG32(0x040000B0) = 0x02000100; /* DMA 0 source: external work RAM */
    REG32(0x040000B4) = 0x06000000; /* DMA 0 destination: video RAM */
    REG32(0x040000B8) = 0x94000004; /* 4 words at the next vertical blank, no repeat */
    REG16(0x04000004) = 0x0008;     /* vertical-blank interrupt request */
    REG16(0x04000200) = 0x0089;     /* IE: vertical blank, timer 0, serial */
    REG16(0x04000208) = 1;          /* IME */
    /* The timer starts at line 2, whatever the boot took: its requests then stay clear of the
       vertical-blank handler's (a request arriving while that handler runs would be acknowledged with
       it, and the hand-computed schedule counts each request once). */
    while (REG16(0x04000006) != 2) {
    }
    REG16(0x04000100) = 0xFC18;     /* timer 0 reload: overflow every 1,000 counts */
    REG16(0x04000102) = 0x00C0;     /* timer 0 on, prescaler 1, interrupt */
    REG16(0x04000128) = 0x4083;     /* local 8-bit transfer at 2 MHz (64 cycles), interrupt */
    for (;;) REG8(0x04000301) = 0;  /* halt; again after every interrupt */
}
