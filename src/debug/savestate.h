// Savestates: the whole machine (CPU, call-return stack, bus, I/O, sound, save memory, video, run counters
// and mod state) to a "TOVS" snapshot container and back, in memory and through files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "debug/mod_state.h"
#include "debug/write_steps.h"

namespace tova {
class TovaBus;
class TovaPpu;
} // namespace tova

namespace tovaquarn::debug {

// Largest snapshot file `load_state` reads, in bytes (the devices take well under 1 MiB, mod state at most
// 32 payloads of 4 MiB).
inline constexpr uint64_t kMaxSnapshotFileSize = 256ull * 1024 * 1024;

// What one snapshot covers; the caller fills it for every call. Pointers are not owned.
struct SnapshotContext {
    tova::TovaBus* bus = nullptr;             // required; its I/O, sound and save units are saved with it
    tova::TovaPpu* ppu = nullptr;             // required
    const char* rom_sha1 = nullptr;           // 40 lowercase hex digits of the cartridge, or null/empty
    uint64_t* step_counter = nullptr;         // guest steps of the frame loop ("META" word 0), or null
    uint64_t* cycle_counter = nullptr;        // guest cycles of the frame loop ("META" word 1), or null
    uint64_t* frame_mark = nullptr;           // frame loop's copy of the video frame counter, or null
    ModStateRegistry* mod_registry = nullptr; // normally &global_mod_state_registry()
};

// Builds a complete container of the machine into *out (replacing its contents). False, with one message
// beginning "snapshot: " or "mod state: " in *error (when not null), and *out unchanged on failure.
// Brings the devices up to the CPU's time first, so the snapshot holds one consistent instant.
bool save_state_bytes(std::vector<uint8_t>* out, const SnapshotContext& ctx, std::string* error);

// Restores the machine from `size` bytes at `data`. Every check (container framing, cartridge SHA-1,
// required sections, every section's contents, the mod catalog) runs before anything is changed: on false
// the machine, the call-return stack, the counters and the mod state are exactly as before and *error holds
// the first failure's message. On true the runtime's pending device time is dropped and its event horizon
// recomputed for the loaded devices.
bool load_state_bytes(const uint8_t* data, uint64_t size, const SnapshotContext& ctx, std::string* error);

// `save_state_bytes` written to `path` through "<path>.tmp", flushed to storage and renamed over `path`,
// so an existing file stays intact until the new one is complete.
bool save_state(const char* path, const SnapshotContext& ctx, std::string* error);

// Reads the whole file at `path` (at most kMaxSnapshotFileSize bytes) and loads it with `load_state_bytes`.
bool load_state(const char* path, const SnapshotContext& ctx, std::string* error);

// `save_state` with a hook told of each completed write step (tests stop the process there).
bool save_state_with_steps(const char* path, const SnapshotContext& ctx, std::string* error,
                           const WriteStepHook& hook);

} // namespace tovaquarn::debug
