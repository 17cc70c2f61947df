// The patch preparation steps: verification gate, reading, applying, checking and publishing the copy.
#include "launcher/stores/patch_prepare.h"

#include "launcher/stores/replace_file.h"
#include "launcher/stores/rom_hashes.h"
#include "launcher/stores/rom_patch.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace tovaquarn {
namespace {

// Whole file of at most kMaxPatchedImageBytes; false with a reason otherwise.
bool read_capped(const std::string& path, std::vector<uint8_t>& out, std::string& reason) {
    std::error_code status;
    const auto size = std::filesystem::file_size(path, status);
    if (status) {
        reason = "cannot read " + path + ": " + status.message();
        return false;
    }
    if (size > kMaxPatchedImageBytes) {
        reason = path + " is larger than 64 MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out.resize(size);
    if (!in || !in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size))) {
        reason = "cannot read " + path;
        return false;
    }
    return true;
}

std::string sha1_text(const std::vector<uint8_t>& data) {
    uint8_t digest[20];
    quarnui_sha1_compute(data.data(), data.size(), digest);
    char text[41];
    quarnui_sha1_hex(digest, text);
    return text;
}

PatchPrepareResult failure(const char* status, std::string detail = {}) {
    PatchPrepareResult result;
    result.status = status;
    result.detail = std::move(detail);
    return result;
}

} // namespace

std::string patch_cache_path(const std::string& cache_dir, const std::string& source_sha1,
                             const std::string& patch_sha1, const std::string& rom_path) {
    const size_t slash = rom_path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? rom_path : rom_path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    const std::string extension = dot != std::string::npos && name.size() - dot < 13 ? name.substr(dot) : ".rom";
    std::string path = cache_dir;
    if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
    path += source_sha1 + "-" + patch_sha1 + extension;
    return path.size() > 511 ? std::string() : path;
}

PatchPrepareResult prepare_patched_rom(const PatchPrepareInput& input) {
    if (!input.source_verified || input.rom_sha1_hex.empty()) return failure(kPatchStatusSourceUnverified);
    if (input.patch_path.empty() || input.cache_dir.empty()) return failure(kPatchStatusUnavailable);
    std::vector<uint8_t> source, patch;
    std::string reason;
    if (!read_capped(input.rom_path, source, reason) || !read_capped(input.patch_path, patch, reason))
        return failure(kPatchStatusUnreadable, reason);
    std::vector<uint8_t> output;
    if (!rom_patch_apply(source, patch, output, &reason)) return failure(kPatchStatusRejected, reason);
    source = {};
    const std::string patch_sha1 = sha1_text(patch);
    patch = {};
    const std::string patched_sha1 = sha1_text(output);
    if (!input.expected_patched_sha1.empty() && input.expected_patched_sha1 != patched_sha1)
        return failure(kPatchStatusWrongRelease, "patched SHA-1 " + patched_sha1);
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", quarnui_crc32_compute(output.data(), output.size()));
    const std::string cache_path = patch_cache_path(input.cache_dir, input.rom_sha1_hex, patch_sha1, input.rom_path);
    if (cache_path.empty()) {
        PatchPrepareResult result = failure(kPatchStatusPathTooLong);
        result.patched_crc32 = crc;
        return result;
    }
    // The copy never replaces the user's own file, whatever the cache folder is.
    std::error_code status;
    if (std::filesystem::equivalent(cache_path, input.rom_path, status))
        return failure(kPatchStatusWriteFailed, "the cache path names the source ROM");
    if (!replace_file(cache_path, output.data(), output.size(), &reason)) {
        const bool renaming = reason.rfind("could not rename", 0) == 0;
        PatchPrepareResult result = failure(renaming ? kPatchStatusPublishFailed : kPatchStatusWriteFailed, reason);
        result.patched_crc32 = crc;
        return result;
    }
    PatchPrepareResult result;
    result.ok = true;
    result.status = kPatchStatusPrepared;
    result.patched_path = cache_path;
    result.patched_sha1 = patched_sha1;
    result.patched_crc32 = crc;
    return result;
}

} // namespace tovaquarn
