@ The short pieces of the console firmware's fixed frame, written out instruction for instruction at
@ their firmware addresses, for tests that interpret them in place of their host functions: the
@ vectors, the interrupt entry and return, the software-interrupt entry with its service-table
@ lookup and the service return, the two calls through a register and the Thumb veneers. Data
@ words (stack tops, service table) are placed by the test. Linked at 0, padded to 16 KiB.
    .syntax unified
    .arm
    .section .text.start, "ax"

    .global _start
_start:
    b       0x0068              @ 0x0000 reset
    b       .                   @ 0x0004
    b       swi_entry           @ 0x0008 software interrupt
    b       .                   @ 0x000C
    b       .                   @ 0x0010
    b       .                   @ 0x0014
    b       irq_entry           @ 0x0018 interrupt

    .org    0x0128
irq_entry:
    stmdb   sp!, {r0-r3, r12, lr}
    mov     r0, #0x04000000
    add     lr, pc, #0          @ lr = 0x0138
    ldr     pc, [r0, #-4]
    ldmia   sp!, {r0-r3, r12, lr}
    subs    pc, lr, #4

swi_entry:                      @ 0x0140
    stmdb   sp!, {r11, r12, lr}
    ldrb    r12, [lr, #-2]
    mov     r11, #0x01C8
    ldr     r12, [r11, r12, lsl #2]
    mrs     r11, spsr
    stmdb   sp!, {r11}
    and     r11, r11, #0x80
    orr     r11, r11, #0x1F
    msr     cpsr_fc, r11
    stmdb   sp!, {r2, lr}
    add     lr, pc, #0          @ lr = 0x0170
    bx      r12

service_return:                 @ 0x0170
    ldmia   sp!, {r2, lr}
    mov     r12, #0xD3
    msr     cpsr_fc, r12
    ldmia   sp!, {r11}
    msr     spsr_fc, r11
    ldmia   sp!, {r11, r12, lr}
    movs    pc, lr

    .org    0x13C0
    .thumb
    bx      r2                  @ 0x13C0 call through r2
    bx      r1                  @ 0x13C2 call through r1

    .macro  VENEER target
    .thumb
    bx      pc
    nop
    .arm
    b       \target
    .endm

    .org    0x3710
    VENEER  0x01A0
    VENEER  0x018C
    VENEER  0x03A8
    VENEER  0x0328
    VENEER  0x0CE0
