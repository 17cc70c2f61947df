// Cartridge header fields, structural checks and the save-type signature scan.
#include "hw/rom_header.h"

#include <cstring>

namespace tova {

SaveType detect_save_type(const uint8_t* image, size_t size, uint32_t* offset_out,
                          std::string* signature_out) {
    if (!image || size <= 16) return SaveType::Unknown;
    for (size_t offset = 0;; offset += 4) {
        for (const SaveSignature& signature : kSaveSignatures) {
            const size_t length = std::strlen(signature.text);
            // At least one byte must follow the signature.
            if (offset + length >= size) continue;
            if (std::memcmp(image + offset, signature.text, length) != 0) continue;
            if (offset_out) *offset_out = static_cast<uint32_t>(offset);
            if (signature_out) *signature_out = signature.text;
            return signature.type;
        }
        if (offset + 20 >= size) return SaveType::Unknown;
    }
}

RomHeader parse_rom(const uint8_t* image, size_t size) {
    RomHeader header;
    if (!image || size < kRomHeaderSize) {
        header.error = "rom smaller than header (need at least 0xC0 bytes)";
        return header;
    }
    header.entry_word = static_cast<uint32_t>(image[0]) | static_cast<uint32_t>(image[1]) << 8 |
                        static_cast<uint32_t>(image[2]) << 16 | static_cast<uint32_t>(image[3]) << 24;
    if ((header.entry_word >> 28) == 0xE && ((header.entry_word >> 25) & 7) == 5) {
        header.entry_is_branch = true;
        uint32_t displacement = header.entry_word & 0xFFFFFF;
        if (displacement & 0x800000) displacement |= 0xFF000000u;
        header.entry_target = 0x08000008u + 4u * displacement;
    }

    int zeros = 0, ones = 0;
    for (size_t i = 0x04; i < 0xA0; ++i) {
        zeros += image[i] == 0x00;
        ones += image[i] == 0xFF;
    }
    header.logo_present = zeros <= 140 && ones <= 140;

    size_t title_length = 12;
    while (title_length > 0 && (image[0xA0 + title_length - 1] & 0xDF) == 0)
        --title_length;
    header.title.assign(reinterpret_cast<const char*>(image + 0xA0), title_length);
    header.game_code.assign(reinterpret_cast<const char*>(image + 0xAC), 4);
    header.maker_code.assign(reinterpret_cast<const char*>(image + 0xB0), 2);
    header.fixed_value = image[0xB2];
    header.unit_code = image[0xB3];
    header.version = image[0xBC];
    header.header_checksum = image[0xBD];

    uint32_t sum = 0;
    for (size_t i = 0xA0; i <= 0xBC; ++i)
        sum += image[i];
    header.computed_checksum = static_cast<uint8_t>(0u - sum - 0x19u);
    header.checksum_ok = header.header_checksum == header.computed_checksum;

    header.save_type = detect_save_type(image, size, &header.save_signature_offset, &header.save_signature);

    if (!header.entry_is_branch) {
        header.error = "entry word is not an ARM B/BL";
    } else if (header.fixed_value != 0x96) {
        header.error = "fixed byte 0xB2 != 0x96";
    } else if (header.unit_code != 0) {
        header.error = "main unit code != 0";
    } else {
        header.valid = true;
    }
    return header;
}

const char* save_type_name(SaveType type) {
    switch (type) {
    case SaveType::Unknown:
        return "unknown";
    case SaveType::Sram:
        return "SRAM";
    case SaveType::Flash64K:
        return "Flash 64KB (512 Kbit)";
    case SaveType::Flash128K:
        return "Flash 128KB (1 Mbit)";
    case SaveType::Eeprom:
        return "EEPROM";
    }
    return "?";
}

} // namespace tova
