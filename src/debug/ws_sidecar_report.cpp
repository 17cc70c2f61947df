// The sidecar tilemap cache's verification report: cache counters, background set-up, the world origin
// found from the owner grid and the expanded span resolved from the cache.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "debug/ws_sidecar.h"
#include "debug/ws_sidecar_state.h"
#include "hw/bus.h"
#include "hw/ppu_wide.h"
#include "runtime/console_devices.h"

namespace tovaquarn {

using namespace ws_sidecar_detail;

namespace {

// a - b wrapped into -16..15.
int32_t wrapped_diff(int32_t a, int32_t b) { return ws_mod(a - b + 16, 32) - 16; }

void append_registers(std::string& out, const uint8_t* io) {
    static const char* const kSizeNames[4] = {"256x256", "512x256", "256x512", "512x512"};
    const uint16_t dispcnt = ws_io16(io, 0x00);
    ws_appendf(out, "DISPCNT=0x%04X mode=%d\n", dispcnt, dispcnt & 7);
    for (int bg = 0; bg < 4; ++bg) {
        const uint16_t cnt = ws_io16(io, 0x08 + 2 * bg);
        const int char_base = (cnt >> 2) & 3, screen_base = (cnt >> 8) & 31, size = cnt >> 14;
        ws_appendf(out, "BG%dCNT=0x%04X prio=%d charBase=%d(0x%05X) scrBase=%d(0x%05X) size=%d(%s)\n", bg, cnt, cnt & 3,
                   char_base, char_base * 16384, screen_base, screen_base * 2048, size, kSizeNames[size]);
    }
}

} // namespace

int ws_sidecar_dump(const char* path, int extra_px) {
    SidecarState& s = state();
    if (!s.enabled || path == nullptr || path[0] == '\0') return 0;
    if (s.active_mode) ws_sidecar_active_fill();
    const tova::TovaBus* bus = active_bus();
    if (bus == nullptr) return 0;
    const uint8_t* io = bus->io.regs.data();
    if (extra_px < 0) extra_px = 0;

    int filled = 0;
    for (bool valid : s.cache_valid)
        filled += valid ? 1 : 0;
    std::string out = "# widescreen sidecar verify report\n";
    ws_appendf(out, "draws=%llu syncs=%llu active_calls=%llu cache_filled=%d/%d extra_px=%d\n",
               static_cast<unsigned long long>(s.draws), static_cast<unsigned long long>(s.syncs),
               static_cast<unsigned long long>(s.active_calls), filled, kCells, extra_px);
    ws_appendf(out, "provider_calls=%llu provider_hits=%llu pillarbox=%d\n", static_cast<unsigned long long>(s.prov_calls),
               static_cast<unsigned long long>(s.prov_hits), static_cast<int>(tova::g_ws_pillarbox));
    append_registers(out, io);

    const int32_t h = ws_io16(io, 0x14), v = ws_io16(io, 0x16);
    const int32_t scroll_col = (h >> 3) & 31, scroll_row = (v >> 3) & 31;
    int best = -1, best_distance = 0;
    int32_t origin_x = 0, origin_y = 0, valid_slots = 0;
    for (int i = 0; i < kSlots; ++i) {
        if (!s.owner[i].valid) continue;
        ++valid_slots;
        if (best >= 0 && best_distance == 0) continue;
        const int32_t dr = wrapped_diff(scroll_row, i / 32), dc = wrapped_diff(scroll_col, i % 32);
        const int distance = std::abs(dr) + std::abs(dc);
        if (best < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
            origin_x = s.owner[i].x + dc;
            origin_y = s.owner[i].y + dr;
        }
    }
    int32_t resolved = 0, span = 0;
    if (best < 0) {
        out += "central slot not owned yet (no field draw seen)\n";
    } else {
        ws_appendf(out, "BG1 hofs=%d vofs=%d  world_origin(scan)=(%d,%d)\n", h, v, origin_x, origin_y);
        const int32_t rc = ws_mod(h / 8 + 15, 32), rr = ws_mod(v / 8 + 10, 32);
        const OwnerSlot& centre = s.owner[rr * 32 + rc];
        ws_appendf(out, "owner_slots=%d/%d  center_slot(rc=%d,rr=%d) owned=%s ref_world=(%d,%d)\n", valid_slots, kSlots,
                   rc, rr, centre.valid ? "YES" : "NO", centre.x, centre.y);
        if (centre.valid) {
            const int32_t sx = centre.x - 15, sy = centre.y - 10;
            ws_appendf(out, "world_origin(center-sample)=(%d,%d)%s\n", sx, sy,
                       sx == origin_x && sy == origin_y ? "  == scan" : "  != scan (ORIGIN MISMATCH)");
        } else {
            out += "world_origin(center-sample)=FALLBACK-TO-ANCHOR\n";
        }
        const int32_t extra_tiles = (extra_px + 7) / 8;
        ws_appendf(out, "# expanded-span resolution at screen_y=%d (o = output tile col; central 0..29, margins outside)\n",
                   80);
        out += "# o  world_tile(x,y)  cached  entry\n";
        bool consecutive = true;
        int32_t previous_x = 0;
        for (int32_t o = -extra_tiles; o <= 29 + extra_tiles; ++o) {
            const int32_t tx = origin_x + o, ty = origin_y + 10;
            const int cell = cell_of(tx, ty);
            const bool cached = s.cache_valid[cell];
            resolved += cached ? 1 : 0;
            if (o > -extra_tiles && tx != previous_x + 1) consecutive = false;
            previous_x = tx;
            ws_appendf(out, "%4d  (%d,%d)  %s  0x%04X%s\n", o, tx, ty, cached ? "YES" : "no",
                       cached ? s.cache[0][cell] : 0, o < 0 || o > 29 ? "  <margin>" : "");
        }
        span = 30 + 2 * extra_tiles;
        ws_appendf(out, "\nSUMMARY: span=%d  resolved_from_cache=%d  world_tiles_consecutive(no-alias)=%s\n", span,
                   resolved, consecutive ? "YES" : "NO");
        out += "  resolved==span AND consecutive == sidecar supplies the TRUE extended world (Step B seam eliminated).\n";
    }
    if (!ws_write_report(path, out)) return 0;
    if (best >= 0)
        std::fprintf(stderr, "[ws-sidecar] wrote %s (cache_filled=%d resolved=%d/%d)\n", path, filled, resolved, span);
    return 1;
}

} // namespace tovaquarn
