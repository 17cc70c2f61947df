@ The save-memory read loop as the cartridge holds it at 0x08004BCC (36 bytes): r0 source,
@ r1 destination, r2 size; counts size - 1 down to -1, one byte at a time. Runs only as a copy.
    .syntax unified
    .thumb
    .text
    .global _start
_start:
read_core:
    push    {r4, lr}
    subs    r2, #1
    movs    r3, #1
    rsbs    r3, r3, #0
    cmp     r2, r3
    beq     2f
1:  ldrb    r4, [r0]
    strb    r4, [r1]
    adds    r0, #1
    adds    r1, #1
    subs    r2, #1
    cmp     r2, r3
    bne     1b
2:  pop     {r4}
    pop     {r0}
    bx      r0
    .space  36 - (. - read_core), 0
