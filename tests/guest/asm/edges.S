@ Hand-written ARM and Thumb code over the instruction forms compilers rarely emit: register-amount
@ shifts, RRX, unaligned loads, every block-transfer mode, swaps, long multiplies, status transfers,
@ a mode change with banked registers, an exception return and interworking branches.
    .syntax unified
    .arm
    .text
    .global main
main:
    push    {r4-r11, lr}
    ldr     r10, =scratch
    mov     r11, #0                 @ running checksum
    @ Register-amount shifts at 0, 31, 32, 33 and 255, each with flags.
    ldr     r0, =0x80000001
    mov     r2, #0
1:  movs    r1, r0, lsl r2
    adc     r11, r11, r1
    movs    r1, r0, lsr r2
    adc     r11, r11, r1
    movs    r1, r0, asr r2
    adc     r11, r11, r1
    movs    r1, r0, ror r2
    adc     r11, r11, r1
    movs    r1, r0, rrx
    adc     r11, r11, r1
    add     r2, r2, #31
    cmp     r2, #300
    blo     1b
    @ Arithmetic flag corners.
    mvn     r0, #0x80000000
    adds    r1, r0, #1
    adcs    r2, r1, r1
    sbcs    r3, r2, r0
    rscs    r4, r3, #0
    mrs     r5, cpsr
    eor     r11, r11, r5
    add     r11, r11, r1
    add     r11, r11, r2
    add     r11, r11, r3
    add     r11, r11, r4
    @ Unaligned word loads rotate; byte and halfword stores.
    ldr     r0, =0x44332211
    str     r0, [r10]
    ldr     r1, =0x88776655
    str     r1, [r10, #4]
    ldr     r2, [r10, #1]
    ldr     r3, [r10, #3]
    add     r11, r11, r2
    eor     r11, r11, r3
    strb    r0, [r10, #9]
    strh    r1, [r10, #10]
    ldrsb   r4, [r10, #7]
    ldrsh   r5, [r10, #6]
    ldrh    r6, [r10, #10]
    add     r11, r11, r4
    add     r11, r11, r5
    add     r11, r11, r6
    @ Block transfers in all four modes, with and without write-back.
    mov     r0, #1
    mov     r1, #2
    mov     r2, #3
    mov     r3, #4
    add     r4, r10, #32
    stmia   r4!, {r0-r3}
    stmib   r4!, {r0, r2}
    stmdb   r4!, {r1, r3}
    stmda   r4, {r0-r2}
    ldmia   r4!, {r5-r7}
    ldmdb   r4, {r6, r8}
    ldmib   r4!, {r5}
    add     r11, r11, r4
    add     r11, r11, r5
    add     r11, r11, r6
    add     r11, r11, r7
    add     r11, r11, r8
    add     r4, r10, #64
    mov     r0, r4
    stmia   r0!, {r0, r1}           @ base first in the list: the old base is stored
    ldr     r5, [r4]
    add     r11, r11, r5
    @ Swaps.
    ldr     r0, =0xCAFEF00D
    swp     r1, r0, [r10]
    swpb    r2, r0, [r10]
    ldr     r3, [r10]
    add     r11, r11, r1
    add     r11, r11, r2
    add     r11, r11, r3
    @ Multiplies.
    ldr     r0, =0xFFFFFFF3
    ldr     r1, =0x12345679
    mul     r2, r0, r1
    mla     r3, r0, r1, r2
    umull   r4, r5, r0, r1
    smull   r6, r7, r0, r1
    umlal   r4, r5, r0, r1
    smlals  r6, r7, r0, r1
    add     r11, r11, r2
    add     r11, r11, r3
    add     r11, r11, r4
    add     r11, r11, r5
    add     r11, r11, r6
    add     r11, r11, r7
    @ A trip through IRQ mode with its own r13/r14, then back by an exception return.
    mrs     r0, cpsr
    mov     r9, sp
    bic     r1, r0, #0x1F
    orr     r1, r1, #0x12
    msr     cpsr_c, r1
    ldr     sp, =0x03007FA0
    mov     lr, #0x55
    msr     spsr_fsxc, r0
    adr     r2, 2f
    movs    pc, r2
2:  cmp     sp, r9
    addeq   r11, r11, #0x100
    @ Interworking: into Thumb code and back.
    adr     r0, thumb_part + 1
    mov     lr, pc
    bx      r0
    add     r11, r11, r0
    mov     r0, r11
    pop     {r4-r11, lr}
    bx      lr
    .pool

    .thumb
    .thumb_func
thumb_part:
    push    {r4, lr}
    movs    r0, #7
    movs    r1, #5
    lsls    r2, r0, #3
    lsrs    r3, r0, #1
    asrs    r4, r2, #2
    muls    r4, r1
    negs    r1, r1
    adcs    r0, r1
    bl      thumb_leaf
    adds    r0, r4
    pop     {r4}
    pop     {r1}
    bx      r1
    .thumb_func
thumb_leaf:
    add     r0, pc
    subs    r0, #12
    bx      lr

    .bss
    .align 2
scratch:
    .space  128
