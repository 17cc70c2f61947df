// The widescreen sidecar tilemap cache: arming, the entry hook, the passive copy, the active fill and the
// renderer's lookup.
#include "debug/ws_sidecar.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "debug/ws_sidecar_state.h"
#include "hw/bus.h"
#include "hw/ppu_wide.h"
#include "runtime/call_stack.h"
#include "runtime/console_devices.h"
#include "runtime/cpu/cpu_state.h"
#include "runtime/dispatch.h"
#include "runtime/guest_time.h"

namespace tovaquarn {

namespace ws_sidecar_detail {

SidecarState& state() {
    static const std::unique_ptr<SidecarState> s = std::make_unique<SidecarState>();
    return *s;
}

int cell_of(int32_t tx, int32_t ty) { return ws_mod(ty, kCacheRows) * kCacheCols + ws_mod(tx, kCacheCols); }

uint32_t tag_of(int32_t tx, int32_t ty) {
    return static_cast<uint32_t>(ty) << 16 | (static_cast<uint32_t>(tx) & 0xFFFFu);
}

} // namespace ws_sidecar_detail

using namespace ws_sidecar_detail;

namespace {

constexpr uint32_t kIwramBase = 0x03000000u;
// Bytes below the guest stack pointer restored after an active fill.
constexpr uint32_t kStackGuard = 1024;

// Stores `entry` of layer index `k` (0-2) in `cell`.
void store_cell(SidecarState& s, int cell, int k, uint16_t entry) {
    s.cache[k][cell] = entry;
}

// Marks `cell` valid, counting it when it was not.
void mark_valid(SidecarState& s, int cell) {
    if (!s.cache_valid[cell]) ++s.cache_fills;
    s.cache_valid[cell] = true;
}

// True when the 4 bytes at `address` lie in internal RAM.
bool in_iwram(const tova::TovaBus& bus, uint32_t address) {
    return address >= kIwramBase && static_cast<uint64_t>(address) - kIwramBase + 4 <= bus.iwram.size();
}

void write32_iwram(tova::TovaBus& bus, uint32_t address, uint32_t value) {
    uint8_t* p = bus.iwram.data() + (address - kIwramBase);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

void ws_sidecar_init_from_env() { ws_sidecar_init(ws_process_env()); }

void ws_sidecar_init(const WsEnvLookup& env) {
    SidecarState& s = state();
    if (s.enabled) return;
    const char* tag = "[ws-sidecar]";
    if (ws_env_u32(env, kWsSidecarVar, tag) == 0) return;
    s.probe_pc = ws_env_u32(env, kWsScDrawFnVar, tag) & ~1u;
    s.tilemap_ptrs = ws_env_u32(env, kWsScTilemapPtrsVar, tag);
    s.draw_arg_addr = ws_env_u32(env, kWsScDrawArgVar, tag);
    s.main_state_addr = ws_env_u32(env, kWsScMainStateVar, tag);
    s.state_routine = ws_env_u32(env, kWsScStateFnVar, tag) & ~1u;
    s.active_mode = ws_env_flag(env, kWsScActiveVar);
    s.log_draws = ws_env_flag(env, kWsScLogDrawsVar);
    s.curcoords = ws_env_u32(env, kWsScCurcoordsVar, tag);
    const struct {
        const char* name;
        int32_t* target;
    } centres[] = {{kWsScCenterXVar, &s.center_x},
                   {kWsScCenterYVar, &s.center_y},
                   {kWsScC2XVar, &s.center_x_c2},
                   {kWsScC2YVar, &s.center_y_c2}};
    for (const auto& c : centres)
        if (const uint32_t v = ws_env_u32(env, c.name, tag); v != 0) *c.target = static_cast<int32_t>(v);
    if (s.probe_pc == 0 || s.tilemap_ptrs == 0) {
        std::fprintf(stderr, "[ws-sidecar] NOT armed: need %s and _TILEMAP_PTRS\n", kWsScDrawFnVar);
        return;
    }
    s.owner = {};
    for (auto& layer : s.cache)
        layer.fill(0);
    s.cache_valid.fill(false);
    s.cache_world.fill(kNoTag);
    if (g_runtime_fn_entry_hook != nullptr && g_runtime_fn_entry_hook != ws_sidecar_fn_entry_hook)
        std::fprintf(stderr, "[ws-sidecar] WARNING: fn-entry hook already installed by another probe; sidecar overriding\n");
    s.enabled = true;
    g_runtime_fn_entry_hook = ws_sidecar_fn_entry_hook;
    tova::g_ws_tilemap_provider = ws_sidecar_provider_adapter;
    std::fprintf(stderr, "[ws-sidecar] armed: draw_fn=0x%08X tilemap_ptrs=0x%08X cache=%dx%d\n", s.probe_pc,
                 s.tilemap_ptrs, kCacheCols, kCacheRows);
}

bool ws_sidecar_enabled() { return state().enabled; }
bool ws_sidecar_active_mode() { return state().active_mode; }

void ws_sidecar_fn_entry_hook(uint32_t pc) {
    SidecarState& s = state();
    if (pc != s.probe_pc || s.in_active_fill) return;
    const uint32_t index = g_cpu.R[1] % kSlots;
    const int32_t bx = static_cast<int32_t>(g_cpu.R[2]), by = static_cast<int32_t>(g_cpu.R[3]);
    if (s.log_draws) {
        std::fprintf(stderr, "[ws-sidecar] draw idx=%u col=%u row=%u block=(%d,%d) tile=(%d,%d)\n", index, index % 32,
                     index / 32, bx, by, 2 * bx, 2 * by);
        std::fflush(stderr);
    }
    ++s.draws;
    for (uint32_t d = 0; d < 4; ++d) {
        const uint32_t dx = d & 1u, dy = d >> 1;
        OwnerSlot& slot = s.owner[(index + dx + 32 * dy) % kSlots];
        slot.x = static_cast<int16_t>(2 * bx + static_cast<int32_t>(dx));
        slot.y = static_cast<int16_t>(2 * by + static_cast<int32_t>(dy));
        slot.valid = true;
    }
}

void ws_sidecar_sync_frame() {
    SidecarState& s = state();
    const tova::TovaBus* bus = active_bus();
    if (!s.enabled || bus == nullptr) return;
    const uint32_t first = ws_read32(*bus, s.tilemap_ptrs);
    if (first == 0) return;
    const uint32_t ptrs[3] = {first, ws_read32(*bus, s.tilemap_ptrs + 4), ws_read32(*bus, s.tilemap_ptrs + 8)};
    for (int i = 0; i < kSlots; ++i) {
        const OwnerSlot& slot = s.owner[i];
        if (!slot.valid) continue;
        const int cell = cell_of(slot.x, slot.y);
        for (int k = 0; k < 3; ++k)
            store_cell(s, cell, k, ws_read16(*bus, ptrs[k] + 2u * static_cast<uint32_t>(i)));
        mark_valid(s, cell);
    }
    ++s.syncs;
}

void ws_sidecar_active_fill() {
    SidecarState& s = state();
    tova::TovaBus* bus = active_bus();
    if (!s.enabled || s.draw_arg_addr == 0 || bus == nullptr) return;
    if (s.main_state_addr != 0 && s.state_routine != 0 &&
        (ws_read32(*bus, s.main_state_addr + 4) & ~1u) != s.state_routine) {
        tova::g_ws_pillarbox = 1;
        return;
    }
    tova::g_ws_pillarbox = 0;
    if (s.curcoords == 0) {
        s.cam_valid = false;
        return;
    }
    const int32_t cx = 2 * static_cast<int16_t>(ws_read16(*bus, s.curcoords));
    const int32_t cy = 2 * static_cast<int16_t>(ws_read16(*bus, s.curcoords + 2));
    const uint32_t draw_arg = ws_read32(*bus, s.draw_arg_addr);
    if (draw_arg == 0) {
        s.cam_valid = false;
        return;
    }
    s.cam_w0x = cx - s.center_x;
    s.cam_w0y = cy - s.center_y;
    s.io_raw = bus->io.regs.data();
    s.cam_valid = true;
    const int32_t bx0 = ws_floor_div(s.cam_w0x, 2), by0 = ws_floor_div(s.cam_w0y, 2);

    // Everything the guest call may touch is saved here and put back below.
    const ArmCpuState saved_cpu = g_cpu;
    uint32_t saved_ptrs[3];
    uint8_t saved_scratch[3][128];
    for (int k = 0; k < 3; ++k) {
        saved_ptrs[k] = ws_read32(*bus, s.tilemap_ptrs + 4u * k);
        std::memcpy(saved_scratch[k], bus->vram.data() + (kScratch[k] - 0x06000000u), 128);
    }
    // The routine's stack frames land below the stack pointer: keep those bytes too, so the machine is
    // left exactly as it was.
    const uint32_t sp = g_cpu.R[13];
    uint8_t saved_stack[kStackGuard];
    uint8_t* stack = nullptr;
    if (sp >= kIwramBase + kStackGuard && sp <= kIwramBase + bus->iwram.size()) {
        stack = bus->iwram.data() + (sp - kIwramBase - kStackGuard);
        std::memcpy(saved_stack, stack, kStackGuard);
    }
    const uint32_t saved_shadow_tick = g_runtime_shadow_tick;
    const uint64_t saved_shadow_cycles = g_runtime_shadow_cycles;
    for (int k = 0; k < 3; ++k)
        if (in_iwram(*bus, s.tilemap_ptrs + 4u * k)) write32_iwram(*bus, s.tilemap_ptrs + 4u * k, kScratch[k]);
    g_runtime_shadow_tick = 1;
    tovaquarn::note_device_change();
    s.in_active_fill = true;

    for (int32_t r = by0 - 1; r <= by0 + 11; ++r) {
        for (int32_t c = bx0 - 4; c <= bx0 + 19; ++c) {
            if (c == bx0) c = bx0 + 15; // skip the 15 visible block columns
            const int cell = cell_of(2 * c, 2 * r);
            if (s.cache_valid[cell] && s.cache_world[cell] == tag_of(2 * c, 2 * r)) continue;
            g_cpu.R[0] = draw_arg;
            g_cpu.R[1] = 0;
            g_cpu.R[2] = static_cast<uint32_t>(c);
            g_cpu.R[3] = static_cast<uint32_t>(r);
            g_cpu.R[14] = kWsFillReturn;
            g_cpu.cpsr |= kCpsrT;
            runtime_call_push_return(kWsFillReturn);
            runtime_dispatch(s.probe_pc | 1u);
            runtime_call_cancel_return(kWsFillReturn);
            ++s.active_calls;
            for (uint32_t d = 0; d < 4; ++d) {
                const int32_t tx = 2 * c + static_cast<int32_t>(d & 1u), ty = 2 * r + static_cast<int32_t>(d >> 1);
                const uint32_t entry_offset = 2u * ((d & 1u) + 32u * (d >> 1));
                const int target = cell_of(tx, ty);
                for (int k = 0; k < 3; ++k)
                    store_cell(s, target, k, ws_read16(*bus, kScratch[k] + entry_offset));
                mark_valid(s, target);
                s.cache_world[target] = tag_of(tx, ty);
            }
        }
    }

    s.in_active_fill = false;
    g_runtime_shadow_tick = saved_shadow_tick;
    g_runtime_shadow_cycles = saved_shadow_cycles;
    tovaquarn::note_device_change();
    for (int k = 0; k < 3; ++k) {
        if (in_iwram(*bus, s.tilemap_ptrs + 4u * k)) write32_iwram(*bus, s.tilemap_ptrs + 4u * k, saved_ptrs[k]);
        std::memcpy(bus->vram.data() + (kScratch[k] - 0x06000000u), saved_scratch[k], 128);
    }
    if (stack != nullptr) std::memcpy(stack, saved_stack, kStackGuard);
    g_cpu = saved_cpu;
}

bool ws_sidecar_tilemap_entry(uint32_t layer, int32_t x, int32_t y, uint16_t* out) {
    SidecarState& s = state();
    ++s.prov_calls;
    if (!s.enabled || layer < 1 || layer > 3 || out == nullptr || s.io_raw == nullptr || !s.cam_valid) return false;
    const int32_t h = ws_io16(s.io_raw, 0x10 + 4 * layer), v = ws_io16(s.io_raw, 0x12 + 4 * layer);
    int32_t bx = ((h >> 3) & 31) + s.center_x_c2;
    while (bx - s.cam_w0x > 16) bx -= 32;
    while (s.cam_w0x - bx > 16) bx += 32;
    int32_t by = ((v >> 3) & 31) + s.center_y_c2;
    while (by - s.cam_w0y > 16) by -= 32;
    while (s.cam_w0y - by > 16) by += 32;
    const int32_t tx = bx + ws_floor_div(x + h, 8) - ws_floor_div(h, 8);
    const int32_t ty = by + ws_floor_div(y + v, 8) - ws_floor_div(v, 8);
    const int cell = cell_of(tx, ty);
    if (!s.cache_valid[cell] || s.cache_world[cell] != tag_of(tx, ty)) return false;
    *out = s.cache[layer - 1][cell];
    ++s.prov_hits;
    return true;
}

int ws_sidecar_provider_adapter(int layer, int x, int y, uint16_t* out) {
    return ws_sidecar_tilemap_entry(static_cast<uint32_t>(layer), x, y, out) ? 1 : 0;
}

WsSidecarCounters ws_sidecar_counters() {
    const SidecarState& s = state();
    return {s.draws, s.syncs, s.active_calls, s.cache_fills, s.prov_calls, s.prov_hits};
}

void ws_sidecar_reset() {
    if (g_runtime_fn_entry_hook == ws_sidecar_fn_entry_hook) g_runtime_fn_entry_hook = nullptr;
    if (tova::g_ws_tilemap_provider == ws_sidecar_provider_adapter) tova::g_ws_tilemap_provider = nullptr;
    state() = SidecarState{};
}

} // namespace tovaquarn
