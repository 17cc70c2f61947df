// Building the patched copy of a verified ROM in the cache folder, with the launcher's status texts.
#pragma once

#include <string>

namespace tovaquarn {

// Status texts of the patch preparation, shown under the patch choice.
inline constexpr const char* kPatchStatusSelectFirst = "Select a patch file first.";
inline constexpr const char* kPatchStatusSourceUnverified = "The source ROM must verify before applying a patch.";
inline constexpr const char* kPatchStatusUnavailable = "Patch file or cache directory is unavailable.";
inline constexpr const char* kPatchStatusUnreadable = "Could not read the source ROM or patch file.";
inline constexpr const char* kPatchStatusRejected = "Patch rejected: wrong source, invalid data, or checksum failure.";
inline constexpr const char* kPatchStatusWrongRelease = "This executable was built for a different patch release.";
inline constexpr const char* kPatchStatusPathTooLong = "The patched-ROM cache path is too long.";
inline constexpr const char* kPatchStatusWriteFailed = "Could not write the patched-ROM cache.";
inline constexpr const char* kPatchStatusPublishFailed = "Could not publish the patched-ROM cache.";
inline constexpr const char* kPatchStatusPrepared = "Patch prepared and checksum-verified.";

// What the preparation needs from the model.
struct PatchPrepareInput {
    bool source_verified = false;      // a ROM is chosen and every configured check passed
    std::string rom_path;              // the user's ROM (only read)
    std::string rom_sha1_hex;          // its SHA-1, 40 lower-case digits
    std::string patch_path;            // IPS, IPS32 or BPS file
    std::string cache_dir;             // folder of patched copies
    std::string expected_patched_sha1; // empty: any result is accepted
};

// What it produced: ok with the published copy, or one status text and a detail for the error stream.
struct PatchPrepareResult {
    bool ok = false;
    std::string status;        // one of the kPatchStatus texts
    std::string detail;        // the engine's or the file system's reason on failure, else empty
    std::string patched_path;  // the cache file on success
    std::string patched_sha1;  // its SHA-1 text on success
    std::string patched_crc32; // its CRC-32 as "%08x" once the patch applied
};

// Cache file for a (source, patch) pair: the folder, "/" unless it ends in "/" or "\", the source SHA-1,
// "-", the patch SHA-1 and the ROM's extension (".rom" when it has none or it is 13 characters or more);
// empty when the result exceeds 511 characters.
std::string patch_cache_path(const std::string& cache_dir, const std::string& source_sha1,
                             const std::string& patch_sha1, const std::string& rom_path);

// Verifies, reads (each file at most 64 MiB), patches, checks the expected SHA-1 and publishes the copy
// through "<cache>.tmp" and a rename. The user's ROM is never written; a failure leaves no temporary file
// and keeps any previous copy.
PatchPrepareResult prepare_patched_rom(const PatchPrepareInput& input);

} // namespace tovaquarn
