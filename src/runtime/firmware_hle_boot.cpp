// The I/O register state that the firmware's boot leaves through its register-clearing service (all
// groups selected), for the boot skip: a program sees the same registers however the console started.
#include "runtime/firmware_hle_services.h"

namespace tova {
namespace {

// Zeroes `count` words from `address`; returns the address after them, as the firmware's fill leaves it.
uint32_t zero_words(armv4t::Bus& memory, uint32_t address, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i, address += 4)
        memory.write32(address, 0);
    return address;
}

// The clearing service uses its data words only when the fill control word is the one it expects
// (fill bit 24 set, count bits 0-20 clear) and the group address leaves the whole group in the I/O
// registers; other images (no firmware, a stand-in without those words) get the fixed part only.
bool data_words_usable(const BootClearWords& words) {
    if (!words.fill_control || !words.group_address || !words.sound_master) return false;
    if ((*words.fill_control & 0x011FFFFFu) != 0x01000000u) return false;
    const uint32_t a = *words.group_address;
    return (a & 3) == 0 && a >= 0x04000000u && a + 80 <= 0x04000400u;
}

} // namespace

void apply_boot_register_clear(armv4t::Bus& memory, const BootClearWords& words) {
    constexpr uint32_t kIo = 0x04000000;
    memory.write16(kIo, 0x0080); // display control: forced blank
    // The other I/O registers.
    // The firmware's byte write of 0xFF to 0x04000410 is left out: no register is there, so it leaves
    // nothing. Of its word write of 0 to 0x04000130 only key control takes it (key input is read-only).
    zero_words(memory, kIo + 0x200, 8);
    memory.write16(kIo + 0x202, 0xFFFF); // every interrupt request acknowledged
    zero_words(memory, kIo + 0x004, 8);
    zero_words(memory, kIo + 0x020, 16);
    zero_words(memory, kIo + 0x0B0, 24);
    memory.write16(kIo + 0x132, 0);
    for (uint32_t matrix_diagonal : {0x020u, 0x030u, 0x026u, 0x036u})
        memory.write16(kIo + matrix_diagonal, 0x0100); // identity matrices of backgrounds 2 and 3
    if (!data_words_usable(words)) return;
    // The register group at the firmware's address.
    const uint32_t after = zero_words(memory, *words.group_address, 8);
    memory.write16(after + 4, 0x8000);
    memory.write8(after + 16, 7);
    zero_words(memory, after + 16, 8); // the fill rounds 7 words up to 8, over the 7 just written
    // The sound registers: master registers, bias bits 10-15 and both banks of wave memory.
    const uint32_t s = *words.sound_master;
    memory.write8(kIo + 0x84, static_cast<uint8_t>(s));
    memory.write8(kIo + 0x84, 0x80);
    memory.write32(kIo + 0x80, s);
    memory.write16(kIo + 0x88, static_cast<uint16_t>(memory.read16(kIo + 0x88) & 0x03FF));
    memory.write8(kIo + 0x70, 0x70);
    zero_words(memory, kIo + 0x90, 8);
    memory.write8(kIo + 0x70, 0);
    zero_words(memory, kIo + 0x90, 8);
    memory.write8(kIo + 0x84, 0);
}

} // namespace tova
