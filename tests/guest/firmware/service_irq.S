@ The guest's interrupt handler for the firmware-calls program (ARM, called by the firmware's
@ interrupt entry with r0 = 0x04000000): acknowledges the served requests, records them for the
@ interrupt waits in the word at 0x03007FF8 and counts the interrupts at 0x02030F00.
    .syntax unified
    .arm
    .text
    .global irq_handler
    .type irq_handler, %function
irq_handler:
    add     r0, r0, #0x200
    ldr     r1, [r0]
    and     r1, r1, r1, lsr #16
    strh    r1, [r0, #2]
    ldr     r2, =0x03007FF8
    ldrh    r3, [r2]
    orr     r3, r3, r1
    strh    r3, [r2]
    ldr     r2, =0x02030F00
    ldr     r3, [r2]
    add     r3, r3, #1
    str     r3, [r2]
    bx      lr
    .size irq_handler, . - irq_handler
    .pool
