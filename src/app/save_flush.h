// Save-file flushing: the cartridge save memory written whole to the save file through a synced temporary
// file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hw/save.h"

namespace tovaquarn {

// The bytes the save file holds: SRAM when configured; else with EEPROM the flash bytes when flash is
// configured too, otherwise the EEPROM bytes; else flash. Nothing when no save memory is configured.
std::optional<std::vector<uint8_t>> save_file_contents(const tova::TovaSave& save);

// Writes the save memory to `save_path` when it is configured, dirty and the path is not empty: the bytes
// go to `save_path` + ".tmp" (parent directories created), are synced to storage and the temporary file
// is renamed over the save file in one atomic step. The old save file is never removed or truncated: on
// any failure it stays as it was, the message goes to *error (when not null) and to standard error with
// the "[tovaquarn:runtime] " prefix, the dirty flag stays set and false is returned. On success the dirty
// flag is cleared and, unless `quiet`, "save_flushed path=... size=..." is printed. True when nothing
// needed writing.
bool flush_save_file(tova::TovaSave& save, const std::string& save_path, bool quiet, std::string* error);

} // namespace tovaquarn
