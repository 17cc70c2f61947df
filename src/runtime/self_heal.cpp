// Dispatch-miss records and the miss path: RAM captures, strict mode, notices, the trace on a miss,
// the self-heal compile request and the hand-over to the interpreter bridge.
#include "runtime/self_heal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "armv4t/bus.h"
#include "runtime/cpu/cpu_state.h"
#include "runtime/diagnostics.h"
#include "runtime/dispatch.h"
#include "runtime/interp_bridge.h"
#include "runtime/runtime_devices.h"
#include "runtime/runtime_env.h"
#include "runtime/self_heal_records.h"

namespace tovaquarn {

std::map<uint32_t, MissRec> g_misses;
std::string g_prog_title;
std::string g_prog_code;
std::string g_prog_sha1;
OverlaySeam g_overlay_seam;

namespace {

bool g_miss_notice_logged = false;
bool g_miss_ewram_captured = false;
bool g_miss_iwram_captured = false;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Writes `size` bytes of guest RAM from `base` to the file named by `variable`, once per process.
void capture_ram(uint32_t pc, uint32_t low, uint32_t size, bool& captured, const char* variable,
                 const char* what) {
    if (captured || pc < low || pc > low + size - 1) return;
    const char* path = std::getenv(variable);
    RuntimeDevices* devices = active_devices();
    if (path == nullptr || path[0] == '\0' || devices == nullptr) return;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "wb"));
    if (!file) return;
    armv4t::Bus& memory = devices->memory();
    std::string bytes(size, '\0');
    for (uint32_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(memory.read8(low + i));
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    file.reset();
    captured = true;
    std::fprintf(stderr, "runtime_arm: captured live %s at RAM dispatch miss pc=0x%08X path=\"%s\"\n", what,
                 pc, path);
}

void trace_on_first_miss(uint32_t pc) {
    const char* value = std::getenv("TOVAQUARN_TRACE_ON_DISPATCH_MISS");
    if (value == nullptr || value[0] == '\0') return;
    if (std::strcmp(value, "1") != 0 && std::strtoul(value, nullptr, 0) != pc) return;
    uint64_t depth = env_u64("TOVAQUARN_TRACE_DUMP_DEPTH", 512);
    if (depth == 0) depth = 512;
    std::fprintf(stderr, "runtime_trace: dispatch-miss trace for pc=0x%08X\n", pc);
    runtime_trace_dump_recent(static_cast<uint32_t>(depth > 0xFFFFFFFFu ? 0xFFFFFFFFu : depth));
}

void announce_first_miss(uint32_t pc, const char* mode) {
    if (env_flag_on("TOVAQUARN_SELFHEAL_VERBOSE")) {
        uint32_t offset = 0;
        const char* symbol = tova_symbol_lookup(pc, &offset);
        char near[192] = "";
        if (symbol != nullptr) std::snprintf(near, sizeof near, " <near %s+0x%X>", symbol, offset);
        const char* hint = pc <= 0x3FFFu ? "Re-run `tova_recompile --bios bios/tova_bios.bin --config "
                                           "bios/tova_bios.toml` after merging the proposal."
                                         : "Merge the proposal into game.toml and regenerate.";
        std::fprintf(
            stderr,
            "runtime_arm: SELF-HEAL dispatch miss for pc=0x%08X%s (%s) - no generated function; bridging "
            "through the interpreter and recording for a TOML proposal (Stage-1 self-healing; NOT fully "
            "static). %s\n",
            pc, near, mode, hint);
    } else if (!g_miss_notice_logged) {
        g_miss_notice_logged = true;
        std::fprintf(
            stderr,
            "self_heal: missing static coverage detected; healing in the background and recording a TOML "
            "proposal. Set TOVAQUARN_SELFHEAL_VERBOSE=1 for per-PC diagnostics.\n");
    }
}

int overlay_try_trampoline(uint32_t address, uint32_t thumb) {
    return g_overlay_seam.try_dispatch != nullptr ? g_overlay_seam.try_dispatch(address, thumb) : 0;
}

void miss_trampoline(uint32_t target) {
    runtime_dispatch_miss(target);
}

} // namespace

void set_overlay_seam(const OverlaySeam& seam) {
    g_overlay_seam = seam;
}

void install_interpreter_fallbacks() {
    set_dispatch_fallbacks(&overlay_try_trampoline, &miss_trampoline, &runtime_bridge_interpret);
}

void self_heal_reset() {
    g_misses.clear();
    g_interp_insns = 0;
}

void self_heal_set_program_identity(const char* title, const char* code, const char* sha1) {
    g_prog_title = title != nullptr ? title : "";
    g_prog_code = code != nullptr ? code : "";
    g_prog_sha1 = sha1 != nullptr ? sha1 : "";
}

bool self_heal_any_misses() {
    return !g_misses.empty();
}
uint32_t self_heal_distinct_misses() {
    return static_cast<uint32_t>(g_misses.size());
}
uint64_t self_heal_interpreted_insns() {
    return g_interp_insns;
}

std::vector<SelfHealMiss> self_heal_miss_rows() {
    std::vector<SelfHealMiss> rows;
    rows.reserve(g_misses.size());
    for (const auto& [pc, rec] : g_misses)
        rows.push_back({pc, rec.thumb, rec.bridged});
    return rows;
}

bool self_heal_note_top_level_entry(uint32_t pc) {
    MissRec& rec = g_misses[pc & ~1u];
    if (rec.top_level_logged) return false;
    rec.top_level_logged = true;
    return true;
}

} // namespace tovaquarn

extern "C" int runtime_dispatch_miss(uint32_t target) {
    using namespace tovaquarn;
    const uint32_t pc = target & ~1u;
    const bool thumb = (g_cpu.cpsr & kCpsrT) != 0;
    const char* mode = thumb ? "thumb" : "arm";
    if (pc >= 0x02000000u && pc <= 0x0203FFFFu) {
        capture_ram(pc, 0x02000000u, 0x40000u, g_miss_ewram_captured, "TOVAQUARN_MISS_EWRAM_DUMP", "EWRAM");
    } else {
        capture_ram(pc, 0x03000000u, 0x8000u, g_miss_iwram_captured, "TOVAQUARN_MISS_IWRAM_DUMP", "IWRAM");
    }
    if (env_flag_on("TOVAQUARN_STRICT_STATIC")) {
        char line[320];
        std::snprintf(
            line, sizeof line,
            "runtime_arm: STRICT_STATIC dispatch miss for pc=0x%08X (%s) \u2014 interpreter and overlay "
            "fallback are disabled. Add reviewed static discovery/code-copy metadata and regenerate.\n",
            pc, mode);
        runtime_fatal(line, 96);
    }
    MissRec& rec = g_misses[pc];
    rec.thumb = thumb;
    const bool first = rec.bridged == 0;
    ++rec.bridged;
    if (first) {
        announce_first_miss(pc, mode);
        trace_on_first_miss(pc);
    }
    const uint32_t thumb_flag = thumb ? 1u : 0u;
    if (g_overlay_seam.request_compile != nullptr && g_overlay_seam.request_compile(pc, thumb_flag) &&
        g_overlay_seam.try_dispatch != nullptr) {
        if (int ran = g_overlay_seam.try_dispatch(pc, thumb_flag)) return ran;
    }
    return static_cast<int>(runtime_bridge_interpret(pc, thumb_flag, 0, 0));
}
