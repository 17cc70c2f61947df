// Flushing a written file through the operating system's buffers to the storage device.
#pragma once

#include <filesystem>
#include <string>

namespace tovaquarn::platform {

// Opens the existing file `path` for reading and writing, asks the system to write its data and metadata
// through to the storage device and closes it. False, with the reason in *error (when not null), when the
// file cannot be opened, the flush fails or the close reports an error.
bool sync_file_to_storage(const std::filesystem::path& path, std::string* error);

} // namespace tovaquarn::platform
