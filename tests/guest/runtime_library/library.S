@ Guest reference code of the runtime library's division, call-through-register, memory copy and fill
@ routines, written from their documented steps and placed at their guest entries, so tests can run
@ the same inputs through the reference interpreter and through the host functions.
    .syntax unified
    .text
    .thumb
    .global _start
_start:
    .equ base, 0x080A3400

@ Shifts r1 (divisor) and r3 (quotient bit) up until r1 reaches r0.
.macro NORMALISE
    movs r4, #1
    lsls r4, r4, #28
.Lm\@_1:  cmp r1, r4
    bhs .Lm\@_2
    cmp r1, r0
    bhs .Lm\@_2
    lsls r1, r1, #4
    lsls r3, r3, #4
    b .Lm\@_1
.Lm\@_2:  lsls r4, r4, #3
.Lm\@_3:  cmp r1, r4
    bhs .Lm\@_4
    cmp r1, r0
    bhs .Lm\@_4
    lsls r1, r1, #1
    lsls r3, r3, #1
    b .Lm\@_3
.Lm\@_4:
.endm

.macro DIVSTEP k
    lsrs r4, r1, #\k
    cmp r0, r4
    bcc .Lm\@_6
    subs r0, r0, r4
    lsrs r4, r3, #\k
    orrs r2, r4
.Lm\@_6:
.endm

@ Division passes into r2; ends at label \done.
.macro DIVPASSES done
.Lm\@_5:  cmp r0, r1
    bcc .Lm\@_7
    subs r0, r0, r1
    orrs r2, r3
.Lm\@_7:  DIVSTEP 1
    DIVSTEP 2
    DIVSTEP 3
    cmp r0, #0
    beq \done
    lsrs r3, r3, #4
    beq \done
    lsrs r1, r1, #4
    b .Lm\@_5
.endm

.macro REMSTEP k
    lsrs r4, r1, #\k
    cmp r0, r4
    bcc .Lm\@_6
    subs r0, r0, r4
    mov r12, r3
    movs r4, #\k
    rors r3, r4
    orrs r2, r3
    mov r3, r12
.Lm\@_6:
.endm

.macro CORRSTEP k
    movs r4, #\k
    mov r3, r12
    rors r3, r4
    tst r3, r2
    beq .Lm\@_6
    lsrs r4, r1, #\k
    adds r0, r0, r4
.Lm\@_6:
.endm

@ Remainder passes and the correction; ends at label \done.
.macro REMPASSES done
.Lm\@_5:  movs r2, #0
    cmp r0, r1
    bcc .Lm\@_7
    subs r0, r0, r1
.Lm\@_7:  REMSTEP 1
    REMSTEP 2
    REMSTEP 3
    mov r12, r3
    cmp r0, #0
    beq .Lm\@_8
    lsrs r3, r3, #4
    beq .Lm\@_8
    lsrs r1, r1, #4
    b .Lm\@_5
.Lm\@_8:  movs r4, #14
    lsls r4, r4, #28
    ands r2, r4
    beq \done
    CORRSTEP 3
    CORRSTEP 2
    CORRSTEP 1
.endm

.macro ZEROPATH
    push {lr}
    bl DivideByZeroHook
    movs r0, #0
    pop {pc}
.endm

    .org 0x080A342C - base
    bx r0
    .org 0x080A3430 - base
    bx r1
    .org 0x080A3438 - base
    bx r3
    .org 0x080A343C - base
    bx r4

    .org 0x080A3468 - base
DivideSigned:
    cmp r1, #0
    beq 9f
    push {r4}
    movs r4, r0
    eors r4, r1
    mov r12, r4
    movs r3, #1
    movs r2, #0
    cmp r1, #0
    bpl 1f
    rsbs r1, r1, #0
1:  cmp r0, #0
    bpl 2f
    rsbs r0, r0, #0
2:  cmp r0, r1
    bcc 3f
    NORMALISE
    DIVPASSES 3f
3:  movs r0, r2
    mov r4, r12
    cmp r4, #0
    bpl 4f
    rsbs r0, r0, #0
4:  pop {r4}
    mov pc, lr
    .org 0x080A34F0 - base
9:  ZEROPATH

    .org 0x080A34FC - base
DivideByZeroHook:
    mov pc, lr

    .org 0x080A3544 - base
ModuloSigned:
    movs r3, #1
    cmp r1, #0
    beq 9f
    bpl 1f
    rsbs r1, r1, #0
1:  push {r4}
    push {r0}
    cmp r0, #0
    bpl 2f
    rsbs r0, r0, #0
2:  cmp r0, r1
    bcc 3f
    NORMALISE
    REMPASSES 3f
3:  pop {r4}
    cmp r4, #0
    bpl 4f
    rsbs r0, r0, #0
4:  pop {r4}
    mov pc, lr
    .org 0x080A3608 - base
9:  ZEROPATH

    .org 0x080A3614 - base
DivideUnsigned:
    cmp r1, #0
    beq 9f
    movs r3, #1
    movs r2, #0
    push {r4}
    cmp r0, r1
    bcc 3f
    NORMALISE
    DIVPASSES 3f
3:  movs r0, r2
    pop {r4}
    mov pc, lr
    .org 0x080A3682 - base
9:  ZEROPATH

    .org 0x080A368C - base
ModuloUnsigned:
    cmp r1, #0
    beq 9f
    movs r3, #1
    cmp r0, r1
    bcc 4f
    push {r4}
    NORMALISE
    REMPASSES 3f
3:  pop {r4}
4:  mov pc, lr
    .org 0x080A3742 - base
9:  ZEROPATH

    .org 0x080A4EF0 - base
MemoryCopy:
    push {r4, r5, lr}
    movs r5, r0
    cmp r2, #15
    bls 3f
    movs r3, r1
    orrs r3, r0
    movs r4, #3
    tst r3, r4
    bne 3f
1:  ldmia r1!, {r3}
    stmia r0!, {r3}
    ldmia r1!, {r3}
    stmia r0!, {r3}
    ldmia r1!, {r3}
    stmia r0!, {r3}
    ldmia r1!, {r3}
    stmia r0!, {r3}
    subs r2, #16
    cmp r2, #15
    bhi 1b
    cmp r2, #3
    bls 3f
2:  ldmia r1!, {r3}
    stmia r0!, {r3}
    subs r2, #4
    cmp r2, #3
    bhi 2b
3:  b 5f
4:  ldrb r3, [r1]
    strb r3, [r0]
    adds r1, #1
    adds r0, #1
5:  subs r2, #1
    bcs 4b
    movs r0, r5
    pop {r4, r5}
    pop {r1}
    bx r1

    .org 0x080A4F50 - base
MemoryFill:
    push {r4, r5, lr}
    movs r5, r0
    cmp r2, #3
    bls 3f
    movs r3, #3
    tst r3, r0
    bne 3f
    movs r3, #0xFF
    movs r4, r1
    ands r4, r3
    lsls r3, r4, #8
    orrs r4, r3
    lsls r3, r4, #16
    orrs r4, r3
    cmp r2, #15
    bls 2f
1:  stmia r0!, {r4}
    stmia r0!, {r4}
    stmia r0!, {r4}
    stmia r0!, {r4}
    subs r2, #16
    cmp r2, #15
    bhi 1b
2:  cmp r2, #3
    bls 3f
6:  stmia r0!, {r4}
    subs r2, #4
    cmp r2, #3
    bhi 6b
3:  b 5f
4:  strb r1, [r0]
    adds r0, #1
5:  subs r2, #1
    bcs 4b
    movs r0, r5
    pop {r4, r5}
    pop {r1}
    bx r1
