// The loader's process-wide state, shared by the loader and its compile-request half.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/selfheal/overlay_loader.h"

namespace tovaquarn {

struct LoaderState {
    bool active = false;      // healed functions are dispatched and requests accepted
    bool ever_active = false; // the loader was started in this process
    HealBackend backend = HealBackend::gcc;
    std::string cache_root;          // absolute cache root of this run
    std::string sha1_level;          // the cartridge's directory name below it (its SHA-1 text)
    std::string cache_base;          // cache root / cartridge SHA-1 text
    std::string active_cache_dir;    // new compiles are written here
    std::vector<uint8_t> bios_bytes; // the 16,384-byte firmware snapshot, or empty
    std::unordered_map<uint64_t, HealedEntry> healed;
    uint64_t native_calls_total = 0;
};

// The one loader state (guest thread; the worker reads backend, cache dir and firmware snapshot,
// which do not change while it runs).
LoaderState& loader_state();

// The compile worker (overlay_worker.cpp): start it, stop it (queued work dropped, a running
// compiler killed), the in-flight and failed sets' sizes, and forgetting every request.
void start_compile_worker();
void stop_compile_worker();
size_t compile_requests_in_flight();
size_t compile_requests_failed();
void reset_compile_requests();

} // namespace tovaquarn
