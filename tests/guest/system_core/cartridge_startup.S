@ The game's cartridge entry as the test cartridges carry it, written from its steps so the assembler
@ derives every instruction word: the start vector, the start-up code (interrupt and system stacks,
@ the interrupt vector word pointed at the cartridge's handler, a plain exchange branch into the main
@ routine with the restart branch in lr), the restart branch and the four literal words. The header
@ bytes 0x04-0xBF are left zero for the test to fill.
    .syntax unified
    .arm
    .text
    .global _start
_start:
    b       startup
    .org    0xC0
startup:
    mov     r0, #0x12           @ interrupt mode, IRQ and FIQ on, flags clear
    msr     cpsr_fc, r0
    ldr     sp, irq_stack
    mov     r0, #0x1F           @ system mode
    msr     cpsr_fc, r0
    ldr     sp, system_stack
    ldr     r1, vector_word
    adr     r0, irq_handler
    str     r0, [r1]
    ldr     r1, main_entry
    mov     lr, pc              @ lr = the restart branch
    bx      r1
restart:
    b       startup
system_stack:
    .word   0x03007F00
irq_stack:
    .word   0x03007FA0
vector_word:
    .word   0x03007FFC
main_entry:
    .word   0x08000231
irq_handler:
