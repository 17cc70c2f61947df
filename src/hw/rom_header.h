// Cartridge header parsing and the save-type signature scan over a cartridge image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tova {

// Kind of cartridge save memory.
enum class SaveType : uint32_t {
    Unknown = 0,
    Sram = 1,
    Flash64K = 2,
    Flash128K = 3,
    Eeprom = 4,
};

// One row of the signature table: the text the save library leaves in the image and its save type.
struct SaveSignature {
    const char* text;
    SaveType type;
};

// The signatures in the order they are tested at each image offset.
inline constexpr SaveSignature kSaveSignatures[] = {
    {"EEPROM_V", SaveType::Eeprom},     {"SRAM_V", SaveType::Sram},      {"FLASH1M_V", SaveType::Flash128K},
    {"FLASH512_V", SaveType::Flash64K}, {"FLASH_V", SaveType::Flash64K},
};

// Bytes of the cartridge header at the start of the image.
inline constexpr size_t kRomHeaderSize = 0xC0;

// The parsed cartridge header and the result of the signature scan.
struct RomHeader {
    uint32_t entry_word = 0;       // 32-bit word at offset 0
    uint32_t entry_target = 0;     // guest address the entry branch goes to (0 when no branch)
    bool entry_is_branch = false;  // the entry word is an unconditional ARM B or BL
    std::string title;             // title with trailing NUL and blank bytes removed
    std::string game_code;         // 4 bytes at 0xAC
    std::string maker_code;        // 2 bytes at 0xB0
    uint8_t fixed_value = 0;       // byte at 0xB2 (0x96 on a valid header)
    uint8_t unit_code = 0;         // byte at 0xB3 (0 on a valid header)
    uint8_t version = 0;           // byte at 0xBC
    uint8_t header_checksum = 0;   // byte at 0xBD as stored
    uint8_t computed_checksum = 0; // complement check computed from bytes 0xA0-0xBC
    bool checksum_ok = false;      // stored and computed checks agree
    bool logo_present = false;     // the logo area 0x04-0x9F is not blank
    SaveType save_type = SaveType::Unknown;
    uint32_t save_signature_offset = 0; // image offset of the found signature (0 when none)
    std::string save_signature;         // the found signature text (empty when none)
    bool valid = false;                 // passed the three structural checks
    std::string error;                  // why `valid` is false; empty when valid
};

// Parses the header of `size` image bytes and scans for the save signature; never throws.
RomHeader parse_rom(const uint8_t* image, size_t size);

// The signature scan alone, over offsets that are multiples of 4. `offset_out` and `signature_out` may
// be null and are written only when a signature is found.
SaveType detect_save_type(const uint8_t* image, size_t size, uint32_t* offset_out,
                          std::string* signature_out);

// Display text of a save type ("SRAM", "Flash 64KB (512 Kbit)", ...); "?" for other values.
const char* save_type_name(SaveType type);

} // namespace tova
