// The self-heal loader: whether self-healing runs, the compiler back end, the per-cartridge cache
// with its warm start, and the table of healed functions that dispatch consults on a miss.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "runtime/selfheal/overlay_types.h"

namespace tova {
class TovaBios;
}

extern "C" {
// Runs the healed function for (pc, thumb) when the loader is active and has one: 1 when it ran, else 0.
int overlay_try_dispatch(uint32_t pc, bool thumb);
}

namespace tovaquarn {

// One healed function (the first six fields come from its OverlayCompiled record).
struct HealedEntry {
    uint32_t pc = 0;
    bool thumb = false;
    OverlayFunction fn = nullptr;
    void* module = nullptr; // kept loaded for the rest of the process
    uint32_t crc = 0;
    uint32_t end = 0;
    uint64_t calls = 0; // runs since it was installed
};

// Decides from the environment whether self-healing runs and, when it does, starts the loader for the
// cartridge whose SHA-1 text is `sha1_text`: cache under `cache_root` (TOVAQUARN_HEAL_CACHE wins;
// "quarn_cache" when both are empty; made absolute against the current directory once, here), the
// firmware snapshot from `firmware` (may be null), the warm start and the compile worker. Call once
// per run after the console bus is active, before the first guest instruction; a second call while
// the loader runs does nothing. Prints its status line on standard output.
void overlay_loader_init(const std::string& cache_root, const std::string& sha1_text,
                         const tova::TovaBios* firmware);
// Stops the compile worker without waiting for queued compiles (they are dropped and a running
// compiler is killed), installs what already finished, and deactivates the loader. Healed entries
// stay for the reports.
void overlay_loader_shutdown();

// True when a healed function for the address is installed when the call returns (already healed or
// compiled synchronously); false when the loader is off or the request is queued, in flight or failed.
bool overlay_request_compile(uint32_t pc, bool thumb);
// Installs every compile the worker finished since the last call (guest thread; one atomic read when
// nothing is ready).
void overlay_drain_ready();

// True when a healed function exists for the address (also after shut-down); *calls (optional)
// receives its run count.
bool overlay_query(uint32_t pc, bool thumb, uint64_t* calls);
// Healed functions, healed-function runs, requests in flight and failed requests (each optional).
void overlay_counters(uint64_t* healed, uint64_t* native_calls, uint64_t* inflight, uint64_t* failed);
bool overlay_enabled();
bool overlay_was_enabled();
// Nanoseconds the guest thread spent compiling: always 0 (compiles run on the worker).
uint64_t overlay_game_thread_compile_ns();

// The cache directory of `backend` for the current cartridge: <cache>/<sha1>/<backend>/<host>/abi5-ram3.
std::string cache_dir_for(HealBackend backend);
// Inserts or replaces the healed entry of `key` (calls 0); a replaced entry's library stays loaded.
void install_healed(uint64_t key, const OverlayCompiled& compiled);
// Loads every verified library of `dir` whose function still matches the current code bytes and whose
// key is not in `seen` (which it extends); returns how many it installed.
int warm_load_cache_dir(const std::string& dir, HealBackend backend, std::unordered_set<uint64_t>& seen);
// True when PATH holds g++, gcc, cc or clang (probed once).
bool gcc_toolchain_available();

} // namespace tovaquarn
