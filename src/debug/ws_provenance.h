// The widescreen provenance probe: records which map block last wrote each entry of the 32 x 32 tilemap
// ring (through the runtime's function-entry hook) and reports, column by column, whether the ring can
// supply a widened view. Observes only; armed through TOVAQUARN_WS_PROBE_* variables.
#pragma once

#include <cstdint>

#include "debug/ws_env.h"

namespace tovaquarn {

// Block-draw routine address (required to arm), camera record, main-state record, map-state routine.
inline constexpr const char* kWsProbeDrawFnVar = "TOVAQUARN_WS_PROBE_DRAW_FN";
inline constexpr const char* kWsProbeCameraVar = "TOVAQUARN_WS_PROBE_CAMERA";
inline constexpr const char* kWsProbeMainStateVar = "TOVAQUARN_WS_PROBE_MAIN_STATE";
inline constexpr const char* kWsProbeStateFnVar = "TOVAQUARN_WS_PROBE_STATE_FN";
// Report path written when the run ends.
inline constexpr const char* kWsProbeDumpVar = "TOVAQUARN_WS_PROBE_DUMP";

// Arms the probe from the process environment when the block-draw address is set and non-zero; installs
// the function-entry hook. Does nothing once armed.
void ws_provenance_init_from_env();
// The same from `env` (tests use their own lookup).
void ws_provenance_init(const WsEnvLookup& env);
// True once armed.
bool ws_provenance_armed();
// Writes the report to `path` (extra_px: the larger side margin in pixels); 1 when written, else 0.
int ws_provenance_dump(const char* path, int extra_px);
// Function-entry hook: records the owner of the four entries of a block drawn by the observed routine.
void ws_prov_fn_entry_hook(uint32_t pc);
// Draw calls seen since arming.
uint64_t ws_provenance_draws();

// Tests only: back to unarmed with an empty owner grid; removes the hook when it is the probe's.
void ws_provenance_reset();

} // namespace tovaquarn
