@ Cartridge header of the demo cartridge: the entry branch, the blank logo area and the identity fields.
    .syntax unified
    .arm
    .section .text.header, "ax"
    .global _cart_header
_cart_header:
    b       _start                  @ 0x00: entry branch to the start-up code
    .fill   0x9C, 1, 0              @ 0x04-0x9F: logo area (left blank)
    .ascii  "TOVAQUARNDMO"          @ 0xA0: title, 12 bytes
    .ascii  "TQDE"                  @ 0xAC: game code
    .ascii  "01"                    @ 0xB0: maker code
    .byte   0x96                    @ 0xB2: fixed value
    .byte   0x00                    @ 0xB3: main unit code
    .fill   8, 1, 0                 @ 0xB4-0xBB: reserved
    .byte   0x00                    @ 0xBC: version
    .byte   0x21                    @ 0xBD: header check: -(sum of 0xA0..0xBC) - 0x19
    .byte   0x00, 0x00              @ 0xBE-0xBF: reserved
    .ascii  "SRAM_V113\0\0\0"       @ 0xC0: the save library's signature, so save-type detection finds SRAM

@ The demo's interrupt handler (ARM, called by the firmware's interrupt path): acknowledges the requests
@ and adds them to the interrupt flag word at 0x03007FF8 that the firmware's waits read.
    .text
    .global demo_irq_handler
    .type   demo_irq_handler, %function
demo_irq_handler:
    ldr     r0, =0x04000200
    ldrh    r1, [r0, #2]            @ IF
    strh    r1, [r0, #2]            @ acknowledge what was requested
    ldr     r2, =0x03007FF8
    ldrh    r3, [r2]
    orr     r3, r3, r1
    strh    r3, [r2]
    bx      lr
    .size   demo_irq_handler, . - demo_irq_handler
    .pool
