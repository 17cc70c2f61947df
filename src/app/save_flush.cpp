// flush_save_file: content choice, directory creation, synced temporary file and atomic rename.
#include "app/save_flush.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/durable_file.h"

namespace tovaquarn {
namespace {

bool fail(const std::string& message, std::string* error) {
    if (error != nullptr) *error = message;
    std::fprintf(stderr, "[tovaquarn:runtime] %s\n", message.c_str());
    return false;
}

} // namespace

std::optional<std::vector<uint8_t>> save_file_contents(const tova::TovaSave& save) {
    if (save.sram_enabled) return save.sram_bytes();
    if (save.eeprom_enabled) return save.flash_enabled ? save.flash_bytes() : save.eeprom_bytes();
    if (save.flash_enabled) return save.flash_bytes();
    return std::nullopt;
}

bool flush_save_file(tova::TovaSave& save, const std::string& save_path, bool quiet, std::string* error) {
    if (!save.sram_enabled && !save.eeprom_enabled && !save.flash_enabled) return true;
    if (save_path.empty() || !save.dirty) return true;
    const std::vector<uint8_t> contents = *save_file_contents(save);
    const std::string temporary = save_path + ".tmp";

    const std::filesystem::path parent = std::filesystem::path(temporary).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec)
            return fail("could not create save directory " + parent.string() + ": " + ec.message(), error);
    }
    const platform::WriteOutcome written =
        platform::write_file_synced(temporary, contents.data(), contents.size());
    if (written.failed_step == platform::WriteStep::Open)
        return fail("could not open save file for write " + temporary, error);
    if (!written.ok())
        return fail("could not write save file " + temporary + ": " + written.system_error, error);

    std::string rename_error;
    if (!platform::rename_over(temporary, save_path, &rename_error)) {
        // The old save file is left in place; the complete new contents stay in the temporary file and
        // the next flush writes them again because the memory is still dirty.
        if (error != nullptr) *error = "save rename failed: " + rename_error;
        std::fprintf(stderr, "[tovaquarn:runtime] save rename failed: %s\n", rename_error.c_str());
        return false;
    }
    save.dirty = false;
    if (!quiet) std::printf("save_flushed path=\"%s\" size=%zu\n", save_path.c_str(), contents.size());
    return true;
}

} // namespace tovaquarn
