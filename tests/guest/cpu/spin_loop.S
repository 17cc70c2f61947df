@ A busy wait that never ends and costs few instructions per frame: each block load reads seven words
@ from the cartridge (slow memory), so a frame passes in a few thousand interpreted instructions.
    .syntax unified
    .thumb
    .text
    .global spin_forever
    .type   spin_forever, %function
    .thumb_func
spin_forever:
1:  ldr     r0, =0x08000000
    ldmia   r0!, {r1-r7}
    ldmia   r0!, {r1-r7}
    ldmia   r0!, {r1-r7}
    ldmia   r0!, {r1-r7}
    ldmia   r0!, {r1-r7}
    ldmia   r0!, {r1-r7}
    ldmia   r0!, {r1-r7}
    ldmia   r0!, {r1-r7}
    b       1b
    .size   spin_forever, . - spin_forever
    .pool
