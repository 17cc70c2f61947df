// Durable file writes: a whole file written and synced to storage, and an atomic rename over an old file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tovaquarn::platform {

// The step of write_file_synced that failed (Done when none did).
enum class WriteStep { Done, Open, Write, Sync };

// What write_file_synced did: the failed step and the system's text for its error.
struct WriteOutcome {
    WriteStep failed_step = WriteStep::Done;
    std::string system_error;
    bool ok() const { return failed_step == WriteStep::Done; }
};

// Creates or truncates `path` (mode 0644 before the umask), writes all `size` bytes (interrupted and
// short writes are resumed), syncs the data to storage and closes the file. The file stays on a failure.
WriteOutcome write_file_synced(const std::string& path, const uint8_t* data, size_t size);

// Renames `from` over `to` in one atomic step (an existing `to` is replaced, never removed first), then
// syncs the directory of `to` so that the new name survives a crash. False with the system's text in
// *system_error (when not null) when the rename fails; a failed directory sync is not an error.
bool rename_over(const std::string& from, const std::string& to, std::string* system_error);

} // namespace tovaquarn::platform
