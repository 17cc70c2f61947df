// Save-type names, sizes and the precedence rule of save-type resolution.
#include "app/save_config.h"

#include "app/text.h"

namespace tovaquarn {
namespace {

using tova::SaveType;

bool fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
}

// The accepted sizes as the size message quotes them.
const char* expected_size_text(SaveType type) {
    switch (type) {
    case SaveType::Unknown:
        return "0";
    case SaveType::Sram:
        return "32768";
    case SaveType::Flash64K:
        return "65536";
    case SaveType::Flash128K:
        return "131072";
    case SaveType::Eeprom:
        return "512 or 8192";
    }
    return "0";
}

} // namespace

bool parse_save_type(const std::string& text, SaveType* out) {
    if (out == nullptr || text.empty()) return false;
    static constexpr std::pair<std::string_view, SaveType> kNames[] = {
        {"sram", SaveType::Sram},
        {"eeprom", SaveType::Eeprom},
        {"flash512", SaveType::Flash64K},
        {"flash1m", SaveType::Flash128K},
    };
    const std::string lowered = lower_ascii(text);
    for (const auto& [name, type] : kNames) {
        if (lowered == name) {
            *out = type;
            return true;
        }
    }
    return false;
}

uint64_t default_save_size(SaveType type) {
    switch (type) {
    case SaveType::Sram:
        return 32768;
    case SaveType::Flash64K:
        return 65536;
    case SaveType::Flash128K:
        return 131072;
    case SaveType::Eeprom:
        return 8192;
    default:
        return 0;
    }
}

bool valid_save_size(SaveType type, uint64_t size) {
    switch (type) {
    case SaveType::Unknown:
        return size == 0;
    case SaveType::Eeprom:
        return size == 512 || size == 8192;
    case SaveType::Sram:
    case SaveType::Flash64K:
    case SaveType::Flash128K:
        return size == default_save_size(type);
    }
    return false;
}

const char* save_type_source_name(SaveTypeSource source) {
    switch (source) {
    case SaveTypeSource::RomSignature:
        return "rom-signature";
    case SaveTypeSource::GameConfig:
        return "game-config";
    case SaveTypeSource::Environment:
        return "environment";
    }
    return "unknown";
}

bool resolve_save_configuration(SaveType detected, std::optional<SaveType> configured, uint64_t size,
                                const char* env_value, SaveConfiguration* out, std::string* error) {
    if (out == nullptr) return fail(error, "save configuration output is null");
    SaveType type = detected;
    SaveTypeSource source = SaveTypeSource::RomSignature;
    if (env_value != nullptr) {
        if (!parse_save_type(env_value, &type)) {
            return fail(error, std::string("unknown TOVAQUARN_SAVE_TYPE=\"") + env_value +
                                   "\" (expected sram|eeprom|flash512|flash1m)");
        }
        source = SaveTypeSource::Environment;
    } else if (configured.has_value()) {
        type = *configured;
        source = SaveTypeSource::GameConfig;
    }
    if (size == 0) size = default_save_size(type);
    if (!valid_save_size(type, size)) {
        return fail(error, "save size " + std::to_string(size) + " is incompatible with " +
                               tova::save_type_name(type) + " (expected " + expected_size_text(type) + ")");
    }
    *out = SaveConfiguration{type, size, source};
    return true;
}

} // namespace tovaquarn
