@ Thumb callers of the firmware services: svc_N(r0, r1, r2, r3, out) raises software interrupt N
@ with the four argument registers and stores the r0, r1 and r3 it gets back at out[0..2].
    .syntax unified
    .thumb
    .text

    .macro SERVICE n
    .global svc_\n
    .type svc_\n, %function
    .thumb_func
svc_\n:
    push    {r4, lr}
    ldr     r4, [sp, #8]
    swi     \n
    str     r0, [r4]
    str     r1, [r4, #4]
    str     r3, [r4, #8]
    pop     {r4}
    pop     {r2}
    bx      r2
    .size svc_\n, . - svc_\n
    .endm

    SERVICE 2
    SERVICE 5
    SERVICE 6
    SERVICE 7
    SERVICE 8
    SERVICE 9
    SERVICE 10
    SERVICE 11
    SERVICE 12
    SERVICE 16
    SERVICE 17
    SERVICE 18
    SERVICE 19
    SERVICE 20
    SERVICE 21
    SERVICE 22
    SERVICE 23
    SERVICE 24
