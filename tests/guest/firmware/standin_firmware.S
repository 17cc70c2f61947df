@ A small stand-in for the console firmware, so guest programs run with no firmware dump: the
@ exception vectors, a reset path into the cartridge that clears the I/O registers as the firmware's
@ boot does (with the clearing's data words at 0x0B3C), the interrupt path that calls the guest's
@ handler word, and a software-interrupt dispatcher with the waiting services. Linked at 0 and
@ padded to 16 KiB.
@
@ Services: 0x00 stops the machine (interrupts off, halted for good: test programs end with SWI 0),
@ 0x02 halt, 0x04 wait for interrupt (r0 = discard old flags, r1 = flags), 0x05 wait for vertical
@ blank; every other number returns at once with no change. Interrupt flags for the waits are the
@ guest's word at 0x03007FF8, which its handler sets.
    .syntax unified
    .arm
    .section .text.start, "ax"

    .equ IO_BASE,        0x04000000
    .equ REG_IE,         0x200
    .equ REG_IME,        0x208
    .equ REG_HALTCNT,    0x301
    .equ INTR_FLAGS,     0x03007FF8
    .equ IRQ_HANDLER,    0x03007FFC
    .equ SERVICE_COUNT,  6

    .global _start
_start:
vectors:
    b       reset               @ 0x00 reset
    b       hang                @ 0x04 undefined instruction
    b       swi_entry           @ 0x08 software interrupt
    b       hang                @ 0x0C prefetch abort
    b       hang                @ 0x10 data abort
    b       hang                @ 0x14 reserved
    b       irq_entry           @ 0x18 interrupt
    b       hang                @ 0x1C fast interrupt

    .type   reset, %function
reset:
    msr     cpsr_c, #0xD2       @ interrupt mode, masked
    ldr     sp, =0x03007FA0
    msr     cpsr_c, #0xD3       @ supervisor mode, masked
    ldr     sp, =0x03007FE0
    msr     cpsr_c, #0xDF       @ system mode, masked
    ldr     sp, =0x03007F00
    bl      boot_clear
    ldr     r1, =IRQ_HANDLER
    mov     r0, #0
    str     r0, [r1]            @ no guest handler yet
    str     r0, [r1, #-4]       @ no interrupt flags
    msr     cpsr_c, #0x1F       @ system mode, interrupts on
    mov     lr, #0x08000000
    bx      lr
    .size   reset, . - reset

@ The I/O part of the firmware's register clearing as its boot runs it (memory is zero at power-on and
@ is left alone): display control forced blank; interrupt registers, display and rotation registers,
@ DMA and timers zeroed, every interrupt request acknowledged, 0xFF to 0x04000410, the key-control
@ word 0 and the identity matrix (0x0100 on the diagonal) for backgrounds 2 and 3; the register group
@ at the address in the word at 0x0B40 zeroed with 0x8000 four bytes after it; the sound master
@ registers from the word at 0x0B44 and both banks of wave memory zeroed.
    .type   boot_clear, %function
boot_clear:
    stmfd   sp!, {r4, r5, lr}
    mov     r4, #IO_BASE
    mov     r0, #0x80
    strh    r0, [r4]            @ display control: forced blank
    add     r1, r4, #0x200
    mov     r2, #8
    bl      zero_words          @ 0x04000200-0x0400021F
    ldr     r0, =0xFFFF
    add     r1, r4, #0x200
    strh    r0, [r1, #2]        @ acknowledge every interrupt request
    mov     r0, #0xFF
    add     r1, r4, #0x400
    strb    r0, [r1, #0x10]     @ 0x04000410
    add     r1, r4, #0x004
    mov     r2, #8
    bl      zero_words          @ 0x04000004-0x04000023
    add     r1, r4, #0x020
    mov     r2, #16
    bl      zero_words          @ 0x04000020-0x0400005F
    add     r1, r4, #0x0B0
    mov     r2, #24
    bl      zero_words          @ 0x040000B0-0x0400010F
    mov     r0, #0
    add     r1, r4, #0x130
    str     r0, [r1]            @ key input and key control
    mov     r0, #0x100
    strh    r0, [r4, #0x20]     @ identity matrices of backgrounds 2 and 3
    strh    r0, [r4, #0x30]
    strh    r0, [r4, #0x26]
    strh    r0, [r4, #0x36]
    mov     r5, #0x0B00
    ldr     r1, [r5, #0x40]     @ the register group's address
    mov     r2, #8
    bl      zero_words
    mov     r0, #0x8000
    strh    r0, [r1, #4]
    mov     r0, #7
    strb    r0, [r1, #16]
    add     r1, r1, #16
    mov     r2, #8
    bl      zero_words          @ overwrites the 7 just written
    ldr     r0, [r5, #0x44]     @ sound master value
    strb    r0, [r4, #0x84]
    mov     r1, #0x80
    strb    r1, [r4, #0x84]
    str     r0, [r4, #0x80]
    ldrh    r1, [r4, #0x88]
    mov     r1, r1, lsl #22
    mov     r1, r1, lsr #22
    strh    r1, [r4, #0x88]     @ sound bias: level kept, bits 10-15 cleared
    mov     r1, #0x70
    strb    r1, [r4, #0x70]
    add     r1, r4, #0x90
    mov     r2, #8
    bl      zero_words          @ one wave bank
    mov     r1, #0
    strb    r1, [r4, #0x70]
    add     r1, r4, #0x90
    mov     r2, #8
    bl      zero_words          @ the other
    mov     r1, #0
    strb    r1, [r4, #0x84]
    ldmfd   sp!, {r4, r5, pc}
    .size   boot_clear, . - boot_clear

@ Zeroes r2 words from r1; r1 ends after them, r0 and r2 end 0.
    .type   zero_words, %function
zero_words:
    mov     r0, #0
1:  str     r0, [r1], #4
    subs    r2, r2, #1
    bne     1b
    bx      lr
    .size   zero_words, . - zero_words

    .type   hang, %function
hang:
    b       hang
    .size   hang, . - hang

@ Interrupt: save the caller-saved registers, call the guest's ARM handler whose address is the
@ word at 0x03007FFC (read through the top mirror of internal work RAM), then return.
    .type   irq_entry, %function
irq_entry:
    stmfd   sp!, {r0-r3, r12, lr}
    mov     r0, #IO_BASE
    add     lr, pc, #0
    ldr     pc, [r0, #-4]
    ldmfd   sp!, {r0-r3, r12, lr}
    subs    pc, lr, #4
    .size   irq_entry, . - irq_entry

@ Software interrupt: the service number is bits 16-23 of an ARM comment, the low byte of a Thumb one.
    .type   swi_entry, %function
swi_entry:
    stmfd   sp!, {r11, r12, lr}
    mrs     r11, spsr
    tst     r11, #0x20
    ldrhne  r12, [lr, #-2]
    andne   r12, r12, #0xFF
    ldreq   r12, [lr, #-4]
    moveq   r12, r12, lsr #16
    andeq   r12, r12, #0xFF
    cmp     r12, #SERVICE_COUNT
    ldrlo   pc, [pc, r12, lsl #2]
    b       swi_return
    .word   service_stop, swi_return, service_halt, swi_return, service_intr_wait, service_vblank_wait
swi_return:
    ldmfd   sp!, {r11, r12, lr}
    movs    pc, lr
    .size   swi_entry, . - swi_entry

    .type   service_stop, %function
service_stop:
    ldr     r12, =IO_BASE + REG_IE
    mov     r11, #0
    strh    r11, [r12]
    strh    r11, [r12, #REG_IME - REG_IE]
1:  strb    r11, [r12, #REG_HALTCNT - REG_IE]
    b       1b
    .size   service_stop, . - service_stop

    .type   service_halt, %function
service_halt:
    mov     r12, #IO_BASE
    mov     r11, #0
    strb    r11, [r12, #REG_HALTCNT]
    b       swi_return
    .size   service_halt, . - service_halt

    .type   service_vblank_wait, %function
service_vblank_wait:
    mov     r0, #1
    mov     r1, #1
    @ falls through
    .size   service_vblank_wait, . - service_vblank_wait

@ Halts until one of the flags in r1 is set in the guest's flag word, taking interrupts in between
@ (in supervisor mode); r0 non-zero first discards those flags. The flags found are cleared.
    .type   service_intr_wait, %function
service_intr_wait:
    stmfd   sp!, {r2-r4}
    ldr     r3, =IO_BASE + REG_IE
    mov     r2, #1
    strh    r2, [r3, #REG_IME - REG_IE]
    ldr     r4, =INTR_FLAGS
    cmp     r0, #0
    beq     2f
    ldrh    r2, [r4]
    bic     r2, r2, r1
    strh    r2, [r4]
1:  mov     r2, #0
    strb    r2, [r3, #REG_HALTCNT - REG_IE]
    msr     cpsr_c, #0x13       @ let the pending interrupt in
    msr     cpsr_c, #0x93
2:  ldrh    r2, [r4]
    ands    r0, r2, r1
    beq     1b
    bic     r2, r2, r1
    strh    r2, [r4]
    ldmfd   sp!, {r2-r4}
    b       swi_return
    .size   service_intr_wait, . - service_intr_wait

    .pool

@ The data words of the register clearing, where the firmware keeps them: the fill control word (bit 24,
@ no count bits), the register group's address, the sound master value and the work RAM word count.
    .org    0x0B3C
    .word   0x01000000
    .word   0x04000110
    .word   0x00000000
    .word   0x00001F80
