@ A small interrupt handler for the system core's tests, placed where the cartridge keeps its own
@ (0x08000104) and copied to work RAM like it: acknowledges the pending enabled interrupts and runs
@ the vertical-blank, horizontal-blank and scanline-match call routines for them. Entered in ARM
@ state with r0 = 0x04000000 and the firmware's return address in lr; position-independent.
    .syntax unified
    .arm
    .text
    .global _start
_start:
irq_handler:
    add     r3, r0, #0x200      @ interrupt enable, then request flags at +2
    ldrh    r1, [r3]
    ldrh    r2, [r3, #2]
    and     r1, r1, r2
    strh    r1, [r3, #2]        @ acknowledge what is served
    stmfd   sp!, {r1, lr}
    tst     r1, #1
    ldrne   r2, vblank_call
    movne   lr, pc
    bxne    r2
    ldr     r1, [sp]
    tst     r1, #2
    ldrne   r2, hblank_call
    movne   lr, pc
    bxne    r2
    ldr     r1, [sp]
    tst     r1, #4
    ldrne   r2, vcount_call
    movne   lr, pc
    bxne    r2
    ldmfd   sp!, {r1, lr}
    bx      lr
vblank_call: .word 0x08000B5D
hblank_call: .word 0x08000BA5
vcount_call: .word 0x08000BE5
