// How the session loop drives the two extended-view diagnostics: arming at start-up, the per-frame cache
// step and the reports at the end of the run. Unarmed, every call here changes nothing.
#pragma once

#include <cstdint>

#include "debug/ws_env.h"

namespace tovaquarn {

// Gate of the sidecar: it is armed only when this variable is non-empty and does not start with '0'.
inline constexpr const char* kWsWipVar = "TOVAQUARN_WS_WIP";

// Start-up, once, after the self-healing loader is set up and before the frame loop: arms the probe, then
// (behind TOVAQUARN_WS_WIP) the sidecar.
void ws_diagnostics_arm(const WsEnvLookup& env);
void ws_diagnostics_arm_from_env();

// Once per iteration of the frame loop with the video unit's frame counter and the view width in pixels:
// on a new frame, the active fill (active mode, view wider than 240) or the passive copy (passive mode).
void ws_diagnostics_frame(uint64_t frame_count, uint32_t view_width);

// True while the frame loop must not present in place (the sidecar is enabled).
bool ws_diagnostics_block_present_in_place();

// End of the run, when "--dump-bmp" or "--dump-png" is given: one more active fill, called before the
// final frame is rendered into those images.
void ws_diagnostics_before_final_render(uint32_t view_width);
// End of the run: writes the reports named by TOVAQUARN_WS_PROBE_DUMP and TOVAQUARN_WS_SC_DUMP (when set and
// the diagnostic is armed) with `extra_px`, the larger side margin in pixels.
void ws_diagnostics_finish(const WsEnvLookup& env, int extra_px);

} // namespace tovaquarn
