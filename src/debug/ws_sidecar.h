// The widescreen sidecar tilemap cache: keeps the game's background tilemap entries by world tile (32 rows
// by 64 columns, layers 1 to 3), learnt passively from the block-draw routine's writes or actively by
// calling that routine for the blocks just outside the view, and answers the extended-view renderer's
// tile-map hook for the side margins. Armed through TOVAQUARN_WS_SIDECAR and TOVAQUARN_WS_SC_* variables.
#pragma once

#include <cstdint>

#include "debug/ws_env.h"

namespace tovaquarn {

inline constexpr const char* kWsSidecarVar = "TOVAQUARN_WS_SIDECAR";              // master switch
inline constexpr const char* kWsScDrawFnVar = "TOVAQUARN_WS_SC_DRAW_FN";           // block-draw routine (required)
inline constexpr const char* kWsScTilemapPtrsVar = "TOVAQUARN_WS_SC_TILEMAP_PTRS"; // pointer table (required)
inline constexpr const char* kWsScDrawArgVar = "TOVAQUARN_WS_SC_DRAW_ARG";         // u32 first argument
inline constexpr const char* kWsScMainStateVar = "TOVAQUARN_WS_SC_MAIN_STATE";
inline constexpr const char* kWsScStateFnVar = "TOVAQUARN_WS_SC_STATE_FN";
inline constexpr const char* kWsScActiveVar = "TOVAQUARN_WS_SC_ACTIVE";
inline constexpr const char* kWsScLogDrawsVar = "TOVAQUARN_WS_SC_LOG_DRAWS";
inline constexpr const char* kWsScCurcoordsVar = "TOVAQUARN_WS_SC_CURCOORDS";
inline constexpr const char* kWsScCenterXVar = "TOVAQUARN_WS_SC_CENTERX";
inline constexpr const char* kWsScCenterYVar = "TOVAQUARN_WS_SC_CENTERY";
inline constexpr const char* kWsScC2XVar = "TOVAQUARN_WS_SC_C2X";
inline constexpr const char* kWsScC2YVar = "TOVAQUARN_WS_SC_C2Y";
inline constexpr const char* kWsScDumpVar = "TOVAQUARN_WS_SC_DUMP";

// Scratch video RAM of the active fill, one 128-byte area per layer (1, 2, 3).
inline constexpr uint32_t kScratch[3] = {0x0600C000u, 0x0600C800u, 0x0600D000u};
// Return address the active fill gives the guest routine (Thumb).
inline constexpr uint32_t kWsFillReturn = 0xF0000001u;

// Arms the sidecar from the process environment (see the variables above); installs the entry hook and
// the tile-map provider. Does nothing once enabled or when TOVAQUARN_WS_SIDECAR is missing, empty or 0.
void ws_sidecar_init_from_env();
// The same from `env`.
void ws_sidecar_init(const WsEnvLookup& env);
bool ws_sidecar_enabled();
bool ws_sidecar_active_mode();
// Passive copy: the entries of every owned tilemap slot go to their world tile's cell.
void ws_sidecar_sync_frame();
// Active fill: calls the block-draw routine for the missing or stale blocks beside the view, with the
// tilemap pointers redirected to scratch video RAM and no emulated time passing; restores everything.
void ws_sidecar_active_fill();
// Entry of layer `layer` (1-3) under pixel (x, y) relative to the picture's top-left corner; true with
// *out set when the cache holds that world tile.
bool ws_sidecar_tilemap_entry(uint32_t layer, int32_t x, int32_t y, uint16_t* out);
// The lookup as the renderer's tile-map hook: 1 with *out set, else 0.
int ws_sidecar_provider_adapter(int layer, int x, int y, uint16_t* out);
// Function-entry hook: records the world tiles of a block drawn by the observed routine.
void ws_sidecar_fn_entry_hook(uint32_t pc);
// Writes the verification report (extra_px: the larger side margin in pixels); 1 when written, else 0.
int ws_sidecar_dump(const char* path, int extra_px);

// Counters since arming.
struct WsSidecarCounters {
    uint64_t draws, syncs, active_calls, cache_fills, prov_calls, prov_hits;
};
WsSidecarCounters ws_sidecar_counters();

// Tests only: back to unarmed with empty tables; removes the hook and provider when they are the sidecar's.
void ws_sidecar_reset();

} // namespace tovaquarn
