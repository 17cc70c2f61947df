// In-memory IPS, IPS32 and BPS patch engine: format detection, the two appliers and their dispatcher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tovaquarn {

// Largest image the engine builds or accepts as source, bytes (64 MiB); larger results are refused.
inline constexpr uint64_t kMaxPatchedImageBytes = 64ull * 1024 * 1024;

// Format codes of ips_detect_format.
enum PatchFormat : int { kPatchUnknown = 0, kPatchIps = 1, kPatchIps32 = 2, kPatchBps = 3 };

// The format a patch declares by its signature: "PATCH" IPS, "IPS32" IPS32 (both need 5 bytes), "BPS1"
// BPS; kPatchUnknown for anything else or fewer than 4 bytes. Reads only the first five bytes.
int ips_detect_format(std::span<const uint8_t> patch);

// Applies an IPS or IPS32 patch to a copy of `source`. True with the result in `out`; false with `out`
// emptied and a one-line reason in *error (when not null). The source is never changed.
bool ips_apply(std::span<const uint8_t> source, std::span<const uint8_t> patch, std::vector<uint8_t>& out,
               std::string* error);

// Applies a BPS patch after checking its patch and source CRC-32s; the target CRC-32 is checked before
// success. Same result contract as ips_apply.
bool bps_apply(std::span<const uint8_t> source, std::span<const uint8_t> patch, std::vector<uint8_t>& out,
               std::string* error);

// Chooses IPS, IPS32 or BPS by the patch's signature and applies it; same result contract as ips_apply.
bool rom_patch_apply(std::span<const uint8_t> source, std::span<const uint8_t> patch, std::vector<uint8_t>& out,
                     std::string* error);

} // namespace tovaquarn
