/* Interrupt handler of the interrupt-schedule cartridge (ARM state: the firmware enters it with LDR pc):
   acknowledges what it finds and counts the interrupts. */
#include "guest.h"

#define REG16(a) (*(volatile u16*)(a))

volatile u32 g_interrupts;

void schedule_irq_handler(void) {
    REG16(0x04000202) = REG16(0x04000200) & REG16(0x04000202);
    g_interrupts++;
}
