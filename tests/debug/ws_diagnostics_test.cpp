// The extended-view diagnostics on a synthetic cartridge: a compiled guest program sets up a scrolling map
// in a 32 x 32 tilemap ring through its block-draw routine. Unarmed they change nothing; the probe's report
// classifies the widened span's columns; the sidecar's active fill supplies the margin tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console_rig.h"
#include "debug/ws_provenance.h"
#include "debug/ws_session.h"
#include "debug/ws_sidecar.h"
#include "hw/ppu_wide.h"
#include "runtime/console_devices.h"
#include "runtime/interp_bridge.h"

namespace tovaquarn::test {
namespace {

// Fixed addresses of the guest program's record (see tests/guest/widescreen/ws_map.c).
constexpr uint32_t kTilemapPtrs = 0x03001000;
constexpr uint32_t kDrawFnSlot = 0x03001010;
constexpr uint32_t kDrawArg = 0x03001014;
constexpr uint32_t kCurcoords = 0x03001018;
constexpr uint32_t kMainState = 0x03001020;
constexpr uint32_t kStateFnSlot = 0x03001030;
constexpr uint32_t kCamera = 0x03001034;
constexpr uint32_t kDone = 0x03001050;
// Top-left world tile of the final view: position (23, 12) in blocks.
constexpr int32_t kW0x = 32, kW0y = 15;

// Guest code without a host function runs in the interpreter until it returns (as the self-heal path does).
void interpret_miss(uint32_t target) {
    runtime_bridge_interpret(target & ~1u, (g_cpu.cpsr & kCpsrT) != 0 ? 1u : 0u, 0, 0);
}

uint32_t iwram32(const tova::TovaBus& bus, uint32_t address) {
    const uint8_t* p = bus.iwram.data() + (address - 0x03000000u);
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The guest program's entry for world tile (tx, ty) on background `layer` (1-3), written independently.
uint16_t model_entry(int layer, int32_t tx, int32_t ty) {
    return static_cast<uint16_t>((tx & 31) | (ty & 31) << 5 | layer << 12);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);)
        lines.push_back(line);
    return lines;
}

class WsDiagnostics : public ::testing::Test {
  protected:
    void SetUp() override {
        ws_provenance_reset();
        ws_sidecar_reset();
        tova::ws_reset_hooks();
        std::string error;
        if (!rig.load("ws_map", error)) GTEST_SKIP() << error;
        loaded = true;
    }
    void TearDown() override {
        ws_provenance_reset();
        ws_sidecar_reset();
        tova::ws_reset_hooks();
        set_dispatch_fallbacks(nullptr, nullptr, nullptr);
        set_active_bus(nullptr);
        set_active_ppu(nullptr);
    }

    // Power-on and run the program until its map is set up, calling the entry hook at every start of the
    // block-draw routine as translated code does, and the session's per-frame diagnostics step.
    void run_program(bool session_calls) {
        // Detach the previous run's units before they are freed: the runtime keeps pointers to them.
        set_active_bus(nullptr);
        set_active_ppu(nullptr);
        rig.reset();
        set_active_bus(rig.bus.get());
        set_active_ppu(rig.ppu.get());
        set_dispatch_fallbacks(nullptr, interpret_miss, nullptr);
        for (uint64_t i = 0; i < 3'000'000 && iwram32(*rig.bus, kDone) != 1; ++i, ++rig.steps) {
            const uint32_t draw_fn = iwram32(*rig.bus, kDrawFnSlot) & ~1u;
            if (draw_fn != 0 && g_cpu.R[15] == draw_fn && g_runtime_fn_entry_hook != nullptr)
                g_runtime_fn_entry_hook(draw_fn);
            if (rig.bus->io.halted)
                runtime_tick(static_cast<uint32_t>(g_event_budget > 0 ? g_event_budget : 1));
            else
                runtime_force_interp_step();
            if (session_calls) ws_diagnostics_frame(rig.ppu->frame_count, 240 + 2 * 16);
        }
        ASSERT_EQ(iwram32(*rig.bus, kDone), 1u) << "the guest program did not finish";
    }

    std::map<std::string, std::string> env_vars;
    WsEnvLookup env() {
        return [this](const char* name) -> const char* {
            auto it = env_vars.find(name);
            return it == env_vars.end() ? nullptr : it->second.c_str();
        };
    }
    std::string temp_path(const char* name) { return ::testing::TempDir() + "ws_diag_" + name; }

    ConsoleRig rig;
    bool loaded = false;
};

TEST_F(WsDiagnostics, unarmed_or_observing_the_machine_ends_bit_identical) {
    run_program(false);
    const uint64_t plain = rig.machine_hash();

    ws_diagnostics_arm(env()); // nothing set: nothing armed
    EXPECT_FALSE(ws_provenance_armed());
    EXPECT_FALSE(ws_sidecar_enabled());
    EXPECT_EQ(g_runtime_fn_entry_hook, nullptr);
    EXPECT_EQ(tova::g_ws_tilemap_provider, nullptr);
    run_program(true);
    ws_diagnostics_finish(env(), 16);
    EXPECT_EQ(rig.machine_hash(), plain);
    EXPECT_EQ(tova::g_ws_pillarbox, 0u);

    // Armed, the probe and the passive sidecar only observe; the active fill puts everything back.
    const std::string fn = std::to_string(iwram32(*rig.bus, kDrawFnSlot));
    env_vars = {{kWsProbeDrawFnVar, fn}, {kWsSidecarVar, "1"}, {kWsWipVar, "1"}, {kWsScDrawFnVar, fn},
                {kWsScTilemapPtrsVar, "0x03001000"}};
    ws_diagnostics_arm(env());
    ASSERT_TRUE(ws_provenance_armed());
    ASSERT_TRUE(ws_sidecar_enabled());
    run_program(true);
    EXPECT_GT(ws_sidecar_counters().draws, 0u);
    EXPECT_EQ(rig.machine_hash(), plain);
    ws_sidecar_reset();
    env_vars = {{kWsSidecarVar, "1"}, {kWsScDrawFnVar, std::to_string(iwram32(*rig.bus, kDrawFnSlot))},
                {kWsScTilemapPtrsVar, "0x03001000"}, {kWsScDrawArgVar, std::to_string(kDrawArg)},
                {kWsScCurcoordsVar, std::to_string(kCurcoords)}, {kWsScActiveVar, "1"}};
    ws_sidecar_init(env());
    const uint64_t cycles = g_runtime_cycles;
    ws_sidecar_active_fill();
    EXPECT_GT(ws_sidecar_counters().active_calls, 0u);
    EXPECT_EQ(g_runtime_cycles, cycles) << "the fill's guest code advances no emulated time";
    EXPECT_EQ(g_runtime_shadow_tick, 0u);
    EXPECT_EQ(rig.machine_hash(), plain);
}

TEST_F(WsDiagnostics, probe_reports_the_provenance_of_each_span_column) {
    run_program(false); // learn the routine's address
    const uint32_t fn = iwram32(*rig.bus, kDrawFnSlot);
    ASSERT_TRUE(fn & 1u) << "a Thumb routine";
    env_vars = {{kWsProbeDrawFnVar, std::to_string(fn)}, {kWsProbeCameraVar, std::to_string(kCamera)},
                {kWsProbeMainStateVar, std::to_string(kMainState)},
                {kWsProbeStateFnVar, std::to_string(iwram32(*rig.bus, kStateFnSlot))}};
    ws_provenance_init(env());
    ASSERT_TRUE(ws_provenance_armed());
    run_program(false);
    EXPECT_EQ(ws_provenance_draws(), 16u * 16u + 3u * 16u);

    struct Case {
        int extra_px;
        int lines;         // alias-map lines
        const char* summary;
    };
    const Case cases[] = {
        {0, 30, "SUMMARY: span=30 tiles  green=30  alias=0  wrong=0  untracked=0"},
        {16, 34, "SUMMARY: span=34 tiles  green=30  alias=2  wrong=2  untracked=0"},
        {64, 46, "SUMMARY: span=46 tiles  green=24  alias=14  wrong=8  untracked=0"},
    };
    for (const Case& c : cases) {
        const std::string path = temp_path("probe.txt");
        ASSERT_EQ(ws_provenance_dump(path.c_str(), c.extra_px), 1);
        const std::vector<std::string> lines = lines_of(read_file(path));
        int map_lines = 0;
        bool summary = false;
        for (const std::string& l : lines) {
            map_lines += l.find("green(ok)") != std::string::npos || l.find("YELLOW") != std::string::npos ||
                         l.find("RED") != std::string::npos || l.find("MAGENTA") != std::string::npos;
            summary |= l == c.summary;
        }
        EXPECT_EQ(map_lines, c.lines) << c.extra_px;
        EXPECT_TRUE(summary) << c.extra_px << "\n" << read_file(path);
        if (c.extra_px == 16) {
            // Final view at world tile 32: ring column 20 holds block 16; the ring's spare column holds
            // block 31, which is wrong on the left and an alias on the right.
            const std::vector<std::string> expected = {
                "# expanded-span alias map: BG1, base_col=20 base_row=1 ref_world_x=16 extra_tiles=2",
                "  -2       18   (31,7)  15  RED(wrong-owner)  <margin>",
                "  -1       19   (31,7)  15  RED(wrong-owner)  <margin>",
                "   0       20   (16,7)  16  green(ok)",
                "  29       17   (30,7)  30  green(ok)",
                "  30       18   (31,7)  31  YELLOW(alias)  <margin>",
                "  31       19   (31,7)  31  YELLOW(alias)  <margin>",
                "valid_slots=1024/1024  incoherent_cols=0  incoherent_rows=0",
                "main_state_fn=" + [&] {
                    char b[16];
                    std::snprintf(b, sizeof b, "0x%08X", iwram32(*rig.bus, kMainState + 4));
                    return std::string(b);
                }() + "  map_state=YES",
                "  central(30 tiles): correct=30 incorrect=0   margins(4 tiles): seam(alias|wrong|untracked)=4",
            };
            for (const std::string& e : expected)
                EXPECT_NE(std::find(lines.begin(), lines.end(), e), lines.end()) << e << "\n" << read_file(path);
        }
        std::remove(path.c_str());
    }
    EXPECT_EQ(ws_provenance_dump("/nonexistent-dir/x/report.txt", 16), 0);
}

TEST_F(WsDiagnostics, probe_hook_wraps_the_ring_and_marks_unseen_slots_untracked) {
    env_vars = {{kWsProbeDrawFnVar, "0x08000101"}};
    ws_provenance_init(env());
    rig.reset();
    set_active_bus(rig.bus.get());
    set_active_ppu(rig.ppu.get());
    g_cpu.R[1] = 1023;
    g_cpu.R[2] = 5;
    g_cpu.R[3] = 6;
    ws_prov_fn_entry_hook(0x08000101); // odd address: not the routine's start
    ws_prov_fn_entry_hook(0x08000100);
    EXPECT_EQ(ws_provenance_draws(), 1u);
    const std::string path = temp_path("probe2.txt");
    ASSERT_EQ(ws_provenance_dump(path.c_str(), 0), 1);
    const std::string text = read_file(path);
    EXPECT_NE(text.find("valid_slots=4/1024"), std::string::npos) << text;
    // Scroll 0: base column 0, row 0; slots 0 and 31 of row 0 are owned, others untracked.
    EXPECT_NE(text.find("   0        0   (5,6)  5  green(ok)"), std::string::npos) << text;
    EXPECT_NE(text.find("   1        1   (0,0)  5  MAGENTA(untracked)"), std::string::npos) << text;
    EXPECT_NE(text.find("  29       29   (0,0)  19  MAGENTA(untracked)"), std::string::npos) << text;
    std::remove(path.c_str());
}

TEST_F(WsDiagnostics, sidecar_active_fill_supplies_the_margin_tiles) {
    run_program(false);
    const uint32_t fn = iwram32(*rig.bus, kDrawFnSlot);
    env_vars = {{kWsSidecarVar, "1"},
                {kWsScDrawFnVar, std::to_string(fn)},
                {kWsScTilemapPtrsVar, std::to_string(kTilemapPtrs)},
                {kWsScDrawArgVar, std::to_string(kDrawArg)},
                {kWsScCurcoordsVar, std::to_string(kCurcoords)},
                {kWsScMainStateVar, std::to_string(kMainState)},
                {kWsScStateFnVar, std::to_string(iwram32(*rig.bus, kStateFnSlot))},
                {kWsScActiveVar, "1"}};
    ws_sidecar_init(env());
    ASSERT_TRUE(ws_sidecar_enabled());
    EXPECT_EQ(tova::g_ws_tilemap_provider, &ws_sidecar_provider_adapter);
    run_program(false); // the hook learns the ring's owners
    ws_sidecar_active_fill();
    EXPECT_EQ(tova::g_ws_pillarbox, 0u);
    EXPECT_EQ(ws_sidecar_counters().active_calls, 13u * 9u);

    struct Case {
        int layer, x, y;
        bool hit;
        int32_t tx, ty; // world tile expected when hit
    };
    const Case cases[] = {
        {1, -1, 0, true, kW0x - 1, kW0y},     {2, -8, 0, true, kW0x - 1, kW0y},
        {3, -9, 5, true, kW0x - 2, kW0y},     {1, -64, 100, true, kW0x - 8, kW0y + 12},
        {1, -65, 0, false, 0, 0},             {1, 240, 0, true, kW0x + 30, kW0y},
        {2, 319, 183, true, kW0x + 39, kW0y + 22}, {1, 320, 0, false, 0, 0},
        {1, 100, 50, false, 0, 0},            {1, -1, -24, true, kW0x - 1, kW0y - 3},
        {1, -1, -25, false, 0, 0},            {0, -1, 0, false, 0, 0},
        {4, -1, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        uint16_t entry = 0xDEAD;
        const bool hit = ws_sidecar_tilemap_entry(static_cast<uint32_t>(c.layer), c.x, c.y, &entry);
        EXPECT_EQ(hit, c.hit) << c.layer << " " << c.x << "," << c.y;
        if (hit && c.hit) {
            EXPECT_EQ(entry, model_entry(c.layer, c.tx, c.ty)) << c.layer << " " << c.x << "," << c.y;
        }
    }
    // A still camera needs no more guest calls.
    ws_sidecar_active_fill();
    EXPECT_EQ(ws_sidecar_counters().active_calls, 13u * 9u);

    // The renderer's left margin on line 0 shows the world tiles the provider supplies.
    uint16_t entry = 0;
    EXPECT_EQ(ws_sidecar_provider_adapter(1, -3, 0, &entry), 1);
    EXPECT_EQ(entry, model_entry(1, kW0x - 1, kW0y));

    // Outside the map state: pillarbox on, cache and camera untouched; back in it: pillarbox off.
    const uint32_t saved = iwram32(*rig.bus, kMainState + 4);
    for (int i = 0; i < 4; ++i) rig.bus->iwram[kMainState + 4 - 0x03000000u + i] = 0;
    ws_sidecar_active_fill();
    EXPECT_EQ(tova::g_ws_pillarbox, 1u);
    EXPECT_TRUE(ws_sidecar_tilemap_entry(1, -1, 0, &entry));
    for (int i = 0; i < 4; ++i)
        rig.bus->iwram[kMainState + 4 - 0x03000000u + i] = static_cast<uint8_t>(saved >> (8 * i));
    ws_sidecar_active_fill();
    EXPECT_EQ(tova::g_ws_pillarbox, 0u);

    const std::string path = temp_path("sidecar.txt");
    ASSERT_EQ(ws_sidecar_dump(path.c_str(), 16), 1);
    const std::string text = read_file(path);
    EXPECT_NE(text.find("BG1 hofs=160 vofs=8  world_origin(scan)=(32,15)"), std::string::npos) << text;
    EXPECT_NE(text.find("world_origin(center-sample)=(32,15)  == scan"), std::string::npos) << text;
    EXPECT_NE(text.find("  -1  (31,25)  YES  0x1"), std::string::npos) << text;
    std::remove(path.c_str());
}

TEST_F(WsDiagnostics, sidecar_passive_copy_fills_cells_the_provider_never_serves) {
    run_program(false);
    env_vars = {{kWsSidecarVar, "1"},
                {kWsScDrawFnVar, std::to_string(iwram32(*rig.bus, kDrawFnSlot))},
                {kWsScTilemapPtrsVar, std::to_string(kTilemapPtrs)}};
    ws_sidecar_init(env());
    run_program(false);
    ws_sidecar_sync_frame();
    EXPECT_EQ(ws_sidecar_counters().syncs, 1u);
    EXPECT_EQ(ws_sidecar_counters().cache_fills, 1024u);
    uint16_t entry = 0;
    EXPECT_FALSE(ws_sidecar_tilemap_entry(1, -1, 0, &entry)) << "no camera in passive mode";
}

TEST_F(WsDiagnostics, sidecar_needs_both_required_addresses) {
    env_vars = {{kWsSidecarVar, "1"}, {kWsScDrawFnVar, "0x08000101"}};
    ::testing::internal::CaptureStderr();
    ws_sidecar_init(env());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[ws-sidecar] NOT armed: need TOVAQUARN_WS_SC_DRAW_FN and _TILEMAP_PTRS"), std::string::npos);
    EXPECT_FALSE(ws_sidecar_enabled());
    EXPECT_EQ(g_runtime_fn_entry_hook, nullptr);
    EXPECT_EQ(tova::g_ws_tilemap_provider, nullptr);

    env_vars = {{kWsSidecarVar, "0"}, {kWsScDrawFnVar, "1"}, {kWsScTilemapPtrsVar, "1"}};
    ws_sidecar_init(env());
    EXPECT_FALSE(ws_sidecar_enabled());
    // A probe's hook is overridden with a warning.
    env_vars = {{kWsProbeDrawFnVar, "0x08000101"}, {kWsSidecarVar, "1"}, {kWsScDrawFnVar, "0x08000101"},
                {kWsScTilemapPtrsVar, "0x03001000"}};
    ws_provenance_init(env());
    ::testing::internal::CaptureStderr();
    ws_sidecar_init(env());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("WARNING: fn-entry hook already installed"),
              std::string::npos);
    EXPECT_EQ(g_runtime_fn_entry_hook, &ws_sidecar_fn_entry_hook);
    // A number with trailing junk counts as 0 with a warning.
    ws_provenance_reset();
    env_vars = {{kWsProbeDrawFnVar, "0x0800zz"}};
    ::testing::internal::CaptureStderr();
    ws_provenance_init(env());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("not a 32-bit unsigned number"), std::string::npos);
    EXPECT_FALSE(ws_provenance_armed());
}

} // namespace
} // namespace tovaquarn::test
