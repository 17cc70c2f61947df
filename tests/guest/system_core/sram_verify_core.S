@ The save-memory compare loop as the cartridge holds it at 0x08004C94 (48 bytes): r0 buffer,
@ r1 save address, r2 size; r0 = 0 or the save address of the first differing byte (the save
@ byte is loaded first). Runs only as a copy.
    .syntax unified
    .thumb
    .text
    .global _start
_start:
verify_core:
    push    {r4, r5, lr}
    subs    r2, #1
    movs    r3, #1
    rsbs    r3, r3, #0
    cmp     r2, r3
    beq     3f
1:  ldrb    r4, [r1]
    ldrb    r5, [r0]
    cmp     r4, r5
    bne     2f
    adds    r0, #1
    adds    r1, #1
    subs    r2, #1
    cmp     r2, r3
    bne     1b
3:  movs    r0, #0
    b       4f
2:  movs    r0, r1
4:  pop     {r4, r5}
    pop     {r1}
    bx      r1
    .space  48 - (. - verify_core), 0
