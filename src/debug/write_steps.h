// The steps of writing a file that others read: through a temporary file, a flush and a rename.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

namespace tovaquarn::debug {

// Points of a replacing write, each reported right after it completed.
enum class WriteStep : uint8_t {
    kTemporaryWritten, // the temporary file holds the whole new content (not yet flushed)
    kTemporaryFlushed, // the temporary file reached the storage device
    kBackupMade,       // the old file was renamed to its backup name (only writes that keep one)
    kReplaced,         // the temporary file was renamed to the final name
};

// Called after each step; tests use it to stop the process between steps. Empty in normal use.
using WriteStepHook = std::function<void(WriteStep step)>;

// Outcome of `write_whole_file`.
enum class WholeFileWrite : uint8_t { kWritten, kOpenFailed, kWriteFailed };

// Creates or truncates `path`, writes `size` bytes at `data` with one write and closes it (untranslated
// bytes). Reports whether the open, or the write and close, failed.
WholeFileWrite write_whole_file(const std::filesystem::path& path, const uint8_t* data, size_t size);

} // namespace tovaquarn::debug
