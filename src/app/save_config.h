// Save-type resolution: environment over the configuration file over the cartridge signature, with sizes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hw/rom_header.h"

namespace tovaquarn {

// Where the resolved save type came from; the numbers are part of the interface.
enum class SaveTypeSource : uint32_t { RomSignature = 0, GameConfig = 1, Environment = 2 };

struct SaveConfiguration {
    tova::SaveType type = tova::SaveType::Unknown;
    uint64_t size = 0; // bytes
    SaveTypeSource source = SaveTypeSource::RomSignature;
};

// Exact (ASCII case-insensitive, untrimmed) match of "sram", "eeprom", "flash512", "flash1m"; stores the
// type and returns true on a match. False for a null out, an empty text and anything else.
bool parse_save_type(const std::string& text, tova::SaveType* out);

// Default size of the type, bytes: 32768, 65536, 131072, 8192; 0 for Unknown and unknown values.
uint64_t default_save_size(tova::SaveType type);

// Whether size (bytes) is one the type's memory can have (EEPROM: 512 or 8192; Unknown: only 0).
bool valid_save_size(tova::SaveType type, uint64_t size);

// "rom-signature", "game-config", "environment", "unknown" for any other value.
const char* save_type_source_name(SaveTypeSource source);

// Combines the detected type, the configured type and size ([save] type and size) and the raw value of
// TOVAQUARN_SAVE_TYPE (null when unset) by precedence. On failure returns false with the message in
// *error and leaves *out untouched.
bool resolve_save_configuration(tova::SaveType detected, std::optional<tova::SaveType> configured,
                                uint64_t size, const char* env_value, SaveConfiguration* out,
                                std::string* error);

} // namespace tovaquarn
