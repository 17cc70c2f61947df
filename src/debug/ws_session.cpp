// The session loop's calls into the extended-view diagnostics.
#include "debug/ws_session.h"

#include <string>

#include "debug/ws_provenance.h"
#include "debug/ws_sidecar.h"

namespace tovaquarn {

namespace {

uint64_t g_last_frame = ~0ull;

} // namespace

void ws_diagnostics_arm(const WsEnvLookup& env) {
    ws_provenance_init(env);
    if (ws_env_flag(env, kWsWipVar)) ws_sidecar_init(env);
}

void ws_diagnostics_arm_from_env() { ws_diagnostics_arm(ws_process_env()); }

void ws_diagnostics_frame(uint64_t frame_count, uint32_t view_width) {
    if (!ws_sidecar_enabled() || frame_count == g_last_frame) return;
    g_last_frame = frame_count;
    if (ws_sidecar_active_mode()) {
        if (view_width > 240) ws_sidecar_active_fill();
    } else {
        ws_sidecar_sync_frame();
    }
}

bool ws_diagnostics_block_present_in_place() { return ws_sidecar_enabled(); }

void ws_diagnostics_before_final_render(uint32_t view_width) {
    if (ws_sidecar_enabled() && ws_sidecar_active_mode() && view_width > 240) ws_sidecar_active_fill();
}

void ws_diagnostics_finish(const WsEnvLookup& env, int extra_px) {
    if (ws_provenance_armed()) {
        const std::string path = ws_env_text(env, kWsProbeDumpVar);
        if (!path.empty()) ws_provenance_dump(path.c_str(), extra_px);
    }
    if (ws_sidecar_enabled()) {
        const std::string path = ws_env_text(env, kWsScDumpVar);
        if (!path.empty()) ws_sidecar_dump(path.c_str(), extra_px);
    }
}

} // namespace tovaquarn
