// Cartridge save memory: SRAM, the bit-serial EEPROM and the command-driven 512 Kbit / 1 Mbit flash.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "debug/snapshot/snapshot_reader.h"
#include "debug/snapshot/snapshot_writer.h"

namespace tova {

// Largest EEPROM in bytes; the `eeprom` buffer always has this size.
inline constexpr uint64_t kEepromMaxSize = 8192;
// SRAM sizes in bytes.
inline constexpr uint64_t kSramSmall = 32768;
inline constexpr uint64_t kSramLarge = 65536;
// Flash sizes in bytes and the bank size.
inline constexpr uint64_t kFlash64K = 65536;
inline constexpr uint64_t kFlash128K = 131072;
inline constexpr uint32_t kFlashBankSize = 65536;

// The battery-backed save memory of the cartridge. The bus routes guest accesses here; the start-up enables
// one form and loads the save file; snapshots carry the whole state in "SAV0".
class TovaSave {
  public:
    bool sram_enabled = false;
    uint64_t sram_size = 0;    // 32,768 or 65,536 once configured
    std::vector<uint8_t> sram; // `sram_size` bytes
    bool eeprom_enabled = false;
    bool dirty = false;               // changed since the last configure, load or flush
    uint64_t eeprom_size = 0;         // 1 to 8,192 once configured
    uint32_t eeprom_address_bits = 0; // 6 or 14 once configured
    uint32_t eeprom_address_mask = 0; // applied to the requested 8-byte block number
    std::array<uint8_t, kEepromMaxSize> eeprom{};
    std::vector<uint8_t> eeprom_bits; // bits of the request being received (0 or 1 each)
    bool eeprom_read_pending = false;
    uint32_t eeprom_read_offset = 0; // byte offset of the block being read
    uint32_t eeprom_read_index = 0;  // bits already given out, 0 to 67
    bool flash_enabled = false;
    uint64_t flash_size = 0;  // 65,536 or 131,072 once configured
    uint32_t flash_banks = 1; // 64 KiB banks: 1 or 2
    uint8_t flash_maker_id = 0xC2;
    uint8_t flash_device_id = 0x09;
    uint8_t flash_state = 0;    // command state 0 to 7
    bool flash_id_mode = false; // reads return the identification bytes
    uint8_t flash_bank = 0;     // selected 64 KiB bank
    std::vector<uint8_t> flash; // `flash_size` bytes

    TovaSave();

    // Enable a form with a size (invalid sizes fall back: SRAM 32,768, EEPROM 8,192, flash 131,072) and
    // blank it to 0xFF; clears `dirty`.
    void configure_sram(uint64_t size);
    void configure_eeprom(uint64_t size);
    void configure_flash(uint64_t size);

    // Fill the enabled form from a save file of `size` bytes (the rest stays 0xFF), reset its protocol and
    // clear `dirty`. False (memory unchanged) when the form is not enabled, data is null with a non-zero
    // size, or size exceeds the form's size.
    bool load_sram_bytes(const uint8_t* data, uint64_t size);
    bool load_eeprom_bytes(const uint8_t* data, uint64_t size);
    bool load_flash_bytes(const uint8_t* data, uint64_t size);

    // Copies of the memories (EEPROM: the first `eeprom_size` bytes); empty when the form is not enabled.
    std::vector<uint8_t> sram_bytes() const;
    std::vector<uint8_t> eeprom_bytes() const;
    std::vector<uint8_t> flash_bytes() const;

    // SRAM byte at offset modulo the SRAM size; 0xFF when SRAM is not enabled.
    uint8_t sram_read(uint32_t offset) const;
    // Stores at offset modulo the size; sets `dirty` when the byte changes.
    void sram_write(uint32_t offset, uint8_t value);
    // Flash byte (or identification byte) at offset & 0xFFFF of the selected bank; 0xFF outside.
    uint8_t flash_read(uint32_t offset) const;
    // One step of the flash command protocol.
    void flash_write(uint32_t offset, uint8_t value);
    // Next bit (0 or 1) of the EEPROM's serial read-out; 1 when idle or not enabled.
    uint16_t eeprom_read_bit();
    // One bit (bit 0 of `value`) of the EEPROM's serial command protocol.
    void eeprom_write_bit(uint16_t value);

    // The block number carried by the received request, masked.
    uint32_t command_address() const;
    // Accepts a complete read request.
    void finish_eeprom_read();
    // Stores a complete write request.
    void finish_eeprom_write();

    // Appends the "SAV0" payload.
    void serialize(tovaquarn::debug::SnapshotWriter& writer) const;
    // Reads and validates a whole "SAV0" payload and applies it only when valid; a refused payload leaves
    // the save memory unchanged. Payloads that end right after the EEPROM fields or after the flash fields
    // are accepted and leave the remaining forms as they are.
    tovaquarn::debug::LoadResult deserialize(tovaquarn::debug::SnapshotReader& reader);
    // The same checks as `deserialize` on a copy of the reader, without applying anything.
    tovaquarn::debug::LoadResult check(tovaquarn::debug::SnapshotReader reader) const {
        TovaSave scratch = *this;
        return scratch.deserialize(reader);
    }

  private:
    // Bits in a complete read or write request for the current address width.
    uint32_t read_request_bits() const { return eeprom_address_bits + 3; }
    uint32_t write_request_bits() const { return eeprom_address_bits + 67; }
    void void_eeprom_request();
    void reset_flash_protocol();
};

} // namespace tova
