// The miss records and report inputs shared by the miss path and the report writers.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "runtime/self_heal.h"

namespace tovaquarn {

// Per-address miss record.
struct MissRec {
    bool thumb = false;            // instruction set of the latest miss
    uint64_t bridged = 0;          // dispatch misses at this address
    bool top_level_logged = false; // the bridge's top-level notice was considered
};

extern std::map<uint32_t, MissRec> g_misses; // by guest address, bit 0 clear
extern std::string g_prog_title;
extern std::string g_prog_code;
extern std::string g_prog_sha1;
extern OverlaySeam g_overlay_seam;

} // namespace tovaquarn
