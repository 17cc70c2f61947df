// The sidecar tilemap cache's state record, shared by its cache code and its report (one instance).
#pragma once

#include <array>
#include <cstdint>

namespace tovaquarn::ws_sidecar_detail {

// World tile last written into one tilemap entry.
struct OwnerSlot {
    int16_t x = 0;
    int16_t y = 0;
    bool valid = false;
};

inline constexpr int kSlots = 1024;
inline constexpr int kCacheRows = 32;
inline constexpr int kCacheCols = 64;
inline constexpr int kCells = kCacheRows * kCacheCols;
inline constexpr uint32_t kNoTag = 0xFFFFFFFFu;

struct SidecarState {
    bool enabled = false;
    bool active_mode = false;
    bool log_draws = false;
    uint32_t probe_pc = 0;
    uint32_t tilemap_ptrs = 0;
    uint32_t draw_arg_addr = 0;
    uint32_t main_state_addr = 0;
    uint32_t state_routine = 0;
    uint32_t curcoords = 0;
    int32_t center_x = 14, center_y = 9;
    int32_t center_x_c2 = 12, center_y_c2 = 14;
    std::array<OwnerSlot, kSlots> owner{};
    std::array<std::array<uint16_t, kCells>, 3> cache{};
    std::array<bool, kCells> cache_valid{};
    std::array<uint32_t, kCells> cache_world{};
    bool cam_valid = false;
    int32_t cam_w0x = 0, cam_w0y = 0;
    const uint8_t* io_raw = nullptr;
    bool in_active_fill = false;
    uint64_t draws = 0, syncs = 0, active_calls = 0, cache_fills = 0, prov_calls = 0, prov_hits = 0;
};

// The one sidecar state.
SidecarState& state();

// Cell of world tile (tx, ty).
int cell_of(int32_t tx, int32_t ty);
// World tag of tile (tx, ty).
uint32_t tag_of(int32_t tx, int32_t ty);

} // namespace tovaquarn::ws_sidecar_detail
