@ ARM TST, TEQ, CMP and CMN with the S bit and destination field 15, checked by the program itself.
@ On the console's CPU such a test never writes r15 and execution goes on at the next instruction; in a
@ privileged mode it copies the SPSR into the CPSR (the mode and the register bank change), in user and
@ system mode it sets the flags like the ordinary test.
@
@ The program first runs a short routine that leaves FIQ mode through such a CMP and returns through the
@ system-mode lr; then every case of the family: the four operations with a register and an immediate
@ operand in FIQ, IRQ, supervisor, abort and undefined mode (CPSR and banked registers afterwards) and in
@ system and user mode (flags compared with those of the same test with destination field 0).
@
@ Results at 0x03004000: word 0 = number of failed checks, word 1 = number of result words, then per
@ privileged case the CPSR, r8 and r13 after the test, per unprivileged case the CPSR after the test.
@ The program ends in the loop `pc_compare_good` (0x080000C0) when every check passed, else in
@ `pc_compare_bad` (0x080000C4), so the final r15 alone tells the verdict.
    .syntax unified
    .arm
    .section .text.header, "ax"
    .global _cart_header
_cart_header:
    b       _start                  @ 0x00: entry branch to the start-up code
    .fill   0x9C, 1, 0              @ 0x04-0x9F: logo area (left blank)
    .ascii  "TOVAQUARNPCC"          @ 0xA0: title, 12 bytes
    .ascii  "TQPC"                  @ 0xAC: game code
    .ascii  "01"                    @ 0xB0: maker code
    .byte   0x96                    @ 0xB2: fixed value
    .byte   0x00                    @ 0xB3: main unit code
    .fill   8, 1, 0                 @ 0xB4-0xBB: reserved
    .byte   0x00                    @ 0xBC: version
    .byte   0x21                    @ 0xBD: header check: -(sum of 0xA0..0xBC) - 0x19
    .byte   0x00, 0x00              @ 0xBE-0xBF: reserved
    .global pc_compare_good
pc_compare_good:                    @ 0xC0
    b       pc_compare_good
    .global pc_compare_bad
pc_compare_bad:                     @ 0xC4
    b       pc_compare_bad

    .equ    RESULTS, 0x03004000
    .equ    SPSR_VALUE, 0x9000001F  @ N and V set, system mode, interrupts enabled

@ One privileged case: r1 = r2 = 0x80000000, r8 = 32 in system mode, then r8 = 64 and r13 = 0x100 in the
@ mode; SPSR = SPSR_VALUE. Afterwards the CPSR must be SPSR_VALUE, r8 32 after FIQ mode (banked) and 64
@ after the others (shared), and r13 the system stack pointer (kept in r7).
    .macro  PRIVILEGED mode, word
    mov     r8, #32
    mov     r1, #0x80000000
    mov     r2, #0x80000000
    msr     cpsr_fc, #(\mode | 0xC0)
    mov     r8, #64
    mov     r13, #0x100
    ldr     r0, =SPSR_VALUE
    msr     spsr_fc, r0
    .word   \word
    mrs     r0, cpsr
    stmia   r4!, {r0, r8, r13}
    msr     cpsr_fc, #0xDF          @ back to system mode whatever happened
    ldr     r3, [r4, #-12]
    ldr     r0, =SPSR_VALUE
    cmp     r3, r0
    addne   r5, r5, #1
    ldr     r3, [r4, #-8]
    .if \mode == 0x11
    cmp     r3, #32                 @ FIQ's own r8 was banked out
    .else
    cmp     r3, #64                 @ r8 is shared outside FIQ mode
    .endif
    addne   r5, r5, #1
    ldr     r3, [r4, #-4]
    cmp     r3, r7
    addne   r5, r5, #1
    add     r6, r6, #3
    .endm

@ One unprivileged case: the flags after `word` (destination field 15) must equal those after `plain`
@ (the same test with destination field 0) on the same operands, starting from C set.
    .macro  UNPRIVILEGED word, plain
    mov     r1, #0x80000000
    mov     r2, #0x80000000
    msr     cpsr_f, #0x20000000
    .word   \plain
    mrs     r3, cpsr
    msr     cpsr_f, #0x20000000
    .word   \word
    mrs     r0, cpsr
    str     r0, [r4], #4
    cmp     r0, r3
    addne   r5, r5, #1
    add     r6, r6, #1
    .endm

@ All eight tests of a privileged mode.
    .macro  PRIVILEGED_ALL mode
    PRIVILEGED \mode, 0xE111F002    @ TST r1, r2
    PRIVILEGED \mode, 0xE131F002    @ TEQ r1, r2
    PRIVILEGED \mode, 0xE151F002    @ CMP r1, r2
    PRIVILEGED \mode, 0xE171F002    @ CMN r1, r2
    PRIVILEGED \mode, 0xE311F001    @ TST r1, #1
    PRIVILEGED \mode, 0xE331F001    @ TEQ r1, #1
    PRIVILEGED \mode, 0xE351F001    @ CMP r1, #1
    PRIVILEGED \mode, 0xE371F001    @ CMN r1, #1
    .endm

    .macro  UNPRIVILEGED_ALL
    UNPRIVILEGED 0xE111F002, 0xE1110002
    UNPRIVILEGED 0xE131F002, 0xE1310002
    UNPRIVILEGED 0xE151F002, 0xE1510002
    UNPRIVILEGED 0xE171F002, 0xE1710002
    UNPRIVILEGED 0xE311F001, 0xE3110001
    UNPRIVILEGED 0xE331F001, 0xE3310001
    UNPRIVILEGED 0xE351F001, 0xE3510001
    UNPRIVILEGED 0xE371F001, 0xE3710001
    .endm

    .text
    .global main
    .type   main, %function
main:
    msr     cpsr_fc, #0xDF          @ system mode, interrupts masked
    mov     r7, sp
    ldr     r4, =RESULTS + 8
    mov     r5, #0
    mov     r6, #0

    @ The routine that leaves FIQ mode through CMP with destination r15.
    bl      sub
    cmp     r8, #32
    addne   r5, r5, #1

    PRIVILEGED_ALL 0x11
    PRIVILEGED_ALL 0x12
    PRIVILEGED_ALL 0x13
    b       1f
    .ltorg                          @ keeps the literals of the cases within reach
1:
    PRIVILEGED_ALL 0x17
    PRIVILEGED_ALL 0x1B
    UNPRIVILEGED_ALL
    msr     cpsr_fc, #0xD0          @ user mode: no way back, so its cases come last
    UNPRIVILEGED_ALL

    ldr     r0, =RESULTS
    str     r5, [r0]
    str     r6, [r0, #4]
    cmp     r5, #0
    bne     pc_compare_bad
    b       pc_compare_good

sub:
    mov     r8, #32
    msr     cpsr_fc, #0x11          @ FIQ mode, r8 banked
    mov     r8, #64
    msr     spsr_fc, #0x1f          @ SPSR = system mode
    .word   0xe15ff000              @ CMP with destination r15
    nop
    nop
    mov     pc, lr
    .size   main, . - main
    .pool
