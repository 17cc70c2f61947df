/* Writes and re-reads the cartridge save memory through the bus: SRAM, flash (ID mode, chip and sector
   erase, programming, bank switching) and the EEPROM bit port. The host stores the save type to test in
   the word at 0x03007FF0 (1 SRAM, 2 flash 64 KiB, 3 flash 128 KiB, 4 EEPROM 8 KiB) and checks the save
   bytes afterwards. main returns 0 on success, else the number of the first failed check. */
#include "guest.h"

#define MODE (*(volatile u32*)0x03007FF0)
#define SAVE ((volatile u8*)0x0E000000)
#define EEPROM_PORT ((volatile u16*)0x0D000000)

static u8 pattern(u32 i, u32 seed) { return (u8)(i * 13u + seed); }

static int test_sram(void) {
    for (u32 i = 0; i < 256; ++i) SAVE[i] = pattern(i, 7);
    for (u32 i = 0; i < 256; ++i)
        if (SAVE[i] != pattern(i, 7)) return 1;
    /* The 32 KiB memory repeats through the save window. */
    if (SAVE[0x8000 + 5] != pattern(5, 7)) return 2;
    SAVE[0x8000 + 300] = 0x5A;
    if (SAVE[300] != 0x5A) return 3;
    return 0;
}

static void flash_command(u8 command) {
    SAVE[0x5555] = 0xAA;
    SAVE[0x2AAA] = 0x55;
    SAVE[0x5555] = command;
}

static void flash_program(u32 offset, u8 value) {
    flash_command(0xA0);
    SAVE[offset] = value;
}

static void flash_bank(u8 bank) {
    flash_command(0xB0);
    SAVE[0] = bank;
}

static void flash_erase_sector(u32 offset) {
    flash_command(0x80);
    SAVE[0x5555] = 0xAA;
    SAVE[0x2AAA] = 0x55;
    SAVE[offset] = 0x30;
}

static int test_flash(int banks) {
    flash_command(0x90);
    if (SAVE[0] != 0xC2 || SAVE[1] != 0x09) return 10;
    SAVE[0] = 0xF0;
    flash_command(0x80);
    flash_command(0x10); /* chip erase */
    if (SAVE[0] != 0xFF) return 11;
    for (u32 i = 0; i < 64; ++i) flash_program(0x100 + i, pattern(i, 1));
    for (u32 i = 0; i < 64; ++i)
        if (SAVE[0x100 + i] != pattern(i, 1)) return 12;
    /* Sector 1 gets a byte, then is erased; sector 0 keeps its bytes. */
    flash_program(0x1234, 0x42);
    if (SAVE[0x1234] != 0x42) return 13;
    flash_erase_sector(0x1000);
    if (SAVE[0x1234] != 0xFF || SAVE[0x100] != pattern(0, 1)) return 14;
    if (banks == 2) {
        flash_bank(1);
        if (SAVE[0x100] != 0xFF) return 15;
        for (u32 i = 0; i < 32; ++i) flash_program(0x200 + i, pattern(i, 9));
        for (u32 i = 0; i < 32; ++i)
            if (SAVE[0x200 + i] != pattern(i, 9)) return 16;
        flash_bank(0);
        if (SAVE[0x200] != 0xFF || SAVE[0x100] != pattern(0, 1)) return 17;
    } else {
        flash_bank(1); /* a single bank stays selected */
        if (SAVE[0x100] != pattern(0, 1)) return 18;
    }
    return 0;
}

static void eeprom_send(u32 value, int count) {
    for (int i = count - 1; i >= 0; --i) *EEPROM_PORT = (u16)((value >> i) & 1);
}

static void eeprom_write(u32 block, const u8* data) {
    eeprom_send(2, 2);
    eeprom_send(block, 14);
    for (int k = 0; k < 8; ++k) eeprom_send(data[k], 8);
    eeprom_send(0, 1);
}

static int eeprom_read(u32 block, u8* data) {
    eeprom_send(3, 2);
    eeprom_send(block, 14);
    eeprom_send(0, 1);
    for (int i = 0; i < 4; ++i)
        if (*EEPROM_PORT & 1) return 1;
    for (int k = 0; k < 8; ++k) {
        u8 byte = 0;
        for (int b = 0; b < 8; ++b) byte = (u8)((byte << 1) | (*EEPROM_PORT & 1));
        data[k] = byte;
    }
    return 0;
}

static int test_eeprom(void) {
    u8 block[8], back[8];
    for (int k = 0; k < 8; ++k) block[k] = pattern((u32)k, 3);
    eeprom_write(3, block);
    for (int k = 0; k < 8; ++k) block[k] = pattern((u32)k, 200);
    eeprom_write(1023, block);
    if (eeprom_read(3, back)) return 20;
    for (int k = 0; k < 8; ++k)
        if (back[k] != pattern((u32)k, 3)) return 21;
    if (eeprom_read(1023, back)) return 22;
    for (int k = 0; k < 8; ++k)
        if (back[k] != pattern((u32)k, 200)) return 23;
    if ((*EEPROM_PORT & 1) != 1) return 24; /* idle port reports ready */
    return 0;
}

int main(void) {
    switch (MODE) {
    case 1: return test_sram();
    case 2: return test_flash(1);
    case 3: return test_flash(2);
    case 4: return test_eeprom();
    default: return 99;
    }
}
