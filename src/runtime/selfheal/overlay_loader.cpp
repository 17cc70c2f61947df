// Loader modes, cache layout, warm start, the healed-function table and its dispatch, start-up and
// shut-down.
#include "runtime/selfheal/overlay_loader.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "hw/bios.h"
#include "hw/bus.h"
#include "platform/host_paths.h"
#include "platform/private_files.h"
#include "platform/shared_library.h"
#include "runtime/console_devices.h"
#include "runtime/runtime_env.h"
#include "runtime/self_heal.h"
#include "runtime/selfheal/overlay_callbacks.h"
#include "runtime/selfheal/overlay_compile.h"
#include "runtime/selfheal/overlay_loader_state.h"

namespace tovaquarn {
namespace {

constexpr uint32_t kBiosBytes = 0x4000;
constexpr uint32_t kCartridgeBase = 0x08000000;

// Cache directory levels below the cartridge: back end, host, "abi5-ram3".
std::vector<std::string> cache_levels(const std::string& sha1_level, HealBackend backend) {
    return {sha1_level, heal_backend_name(backend), platform::host_platform_tag(),
            "abi" + std::to_string(kOverlayRuntimeAbi) + "-ram3"};
}

// The self-heal enable switch: empty reason when on.
const char* disabled_reason() {
    const char* value = std::getenv("TOVAQUARN_SELFHEAL_RECOMPILE");
    if (value == nullptr || value[0] == '\0') return "build default";
    if (std::strcmp(value, "0") == 0 || std::strcmp(value, "false") == 0 || std::strcmp(value, "off") == 0)
        return "TOVAQUARN_SELFHEAL_RECOMPILE=0";
    return nullptr;
}

HealBackend choose_backend() {
    const char* value = std::getenv("TOVAQUARN_HEAL_BACKEND");
    if (value != nullptr && std::strcmp(value, "gcc") == 0) return HealBackend::gcc;
    if (value != nullptr && (std::strcmp(value, "tcc") == 0 || std::strcmp(value, "auto-no-gcc") == 0))
        return HealBackend::tcc;
    if (overlay_bundled_tcc_available()) return HealBackend::tcc;
    // The gcc back end only when the compiler it runs (TOVAQUARN_HEAL_CXX, else g++) is there: a search
    // path with a C compiler but without that one would otherwise fail every compile of the run.
    const std::string compiler = overlay_compiler_path(HealBackend::gcc, nullptr);
    if (gcc_toolchain_available() && !compiler.empty() && platform::is_executable_file(compiler))
        return HealBackend::gcc;
    return HealBackend::tcc;
}

// A cache library name "%08X_%08X_%c.so": its address and instruction set.
bool parse_library_name(const std::string& name, uint32_t& pc, bool& thumb) {
    const std::string suffix = platform::kSharedLibrarySuffix;
    if (name.size() != 19 + suffix.size() || name.compare(19, suffix.size(), suffix) != 0) return false;
    if (name[8] != '_' || name[17] != '_' || (name[18] != 'a' && name[18] != 't')) return false;
    for (int i = 0; i < 17; ++i)
        if (i != 8 && !std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    pc = static_cast<uint32_t>(std::strtoul(name.substr(0, 8).c_str(), nullptr, 16));
    thumb = name[18] == 't';
    return true;
}

// The code image a cached library at `pc` is checked against: the cartridge or the firmware snapshot.
bool warm_image(uint32_t pc, OverlayWorkItem& item) {
    LoaderState& s = loader_state();
    if (pc > 0x3FFFu) {
        const tova::TovaBus* bus = active_bus();
        if (bus == nullptr || bus->rom == nullptr || bus->rom_size == 0) return false;
        if (pc < kCartridgeBase || uint64_t(pc) >= kCartridgeBase + bus->rom_size) return false;
        item.image = bus->rom;
        item.image_size = bus->rom_size;
        item.image_base = kCartridgeBase;
        return true;
    }
    if (s.bios_bytes.empty()) return false;
    item.image = s.bios_bytes.data();
    item.image_size = s.bios_bytes.size();
    item.image_base = 0;
    return true;
}

bool seam_request(uint32_t pc, uint32_t thumb) {
    return overlay_request_compile(pc, thumb != 0);
}
int seam_try(uint32_t pc, uint32_t thumb) {
    return overlay_try_dispatch(pc, thumb != 0);
}
bool seam_query(uint32_t pc, uint32_t thumb, uint64_t* calls) {
    return overlay_query(pc, thumb != 0, calls);
}

} // namespace

LoaderState& loader_state() {
    static LoaderState state;
    return state;
}

bool gcc_toolchain_available() {
    static int s_cached = -1;
    if (s_cached >= 0) return s_cached == 1;
    s_cached = 0;
    for (const char* name : {"g++", "gcc", "cc", "clang"}) {
        if (!platform::find_in_path(name).empty()) {
            s_cached = 1;
            break;
        }
    }
    return s_cached == 1;
}

std::string cache_dir_for(HealBackend backend) {
    const LoaderState& s = loader_state();
    std::string dir = s.cache_root;
    for (const std::string& level : cache_levels(s.sha1_level, backend))
        dir += "/" + level;
    return dir;
}

void install_healed(uint64_t key, const OverlayCompiled& compiled) {
    loader_state().healed[key] =
        HealedEntry{compiled.pc, compiled.thumb, compiled.fn, compiled.module, compiled.crc, compiled.end, 0};
}

int warm_load_cache_dir(const std::string& dir, HealBackend backend, std::unordered_set<uint64_t>& seen) {
    // Nothing is loaded from a directory that another user could have written to.
    const LoaderState& s = loader_state();
    if (platform::private_directory_chain(s.cache_root, cache_levels(s.sha1_level, backend), false,
                                          nullptr) != dir)
        return 0;
    int count = 0;
    for (const std::string& name : platform::regular_files_in(dir)) {
        uint32_t pc = 0;
        bool thumb = false;
        if (!parse_library_name(name, pc, thumb)) continue;
        if (!seen.insert(heal_key(pc, thumb)).second) continue;
        OverlayWorkItem item;
        item.pc = pc;
        item.thumb = thumb;
        if (!warm_image(pc, item)) continue; // work-RAM libraries are never warm-loaded
        OverlayCompiled compiled;
        if (!overlay_compile_one(item, dir, overlay_callback_record(), false, backend, &compiled, nullptr))
            continue;
        install_healed(heal_key(pc, thumb), compiled);
        ++count;
    }
    return count;
}

void overlay_loader_init(const std::string& cache_root, const std::string& sha1_text,
                         const tova::TovaBios* firmware) {
    LoaderState& s = loader_state();
    set_overlay_seam({&seam_request, &seam_try, &seam_query, &overlay_counters, &overlay_was_enabled});
    if (s.active) return; // the loader of this run is already running
    if (env_flag_on("TOVAQUARN_STRICT_STATIC")) {
        s.active = false;
        std::printf("strict_static=ENABLED self_heal_recompile=DISABLED cache_load=DISABLED "
                    "interpreter_bridge=ABORT\n");
        return;
    }
    if (const char* reason = disabled_reason()) {
        s.active = false;
        std::printf("self_heal_recompile=DISABLED (%s - pure Stage-1 interpreter bridge this session)\n",
                    reason);
        return;
    }
    // A new run starts with an empty table and fresh request sets; libraries loaded before stay loaded.
    s.healed.clear();
    s.native_calls_total = 0;
    reset_compile_requests();

    const char* env_root = std::getenv("TOVAQUARN_HEAL_CACHE");
    std::string root = env_root != nullptr && env_root[0] != '\0' ? env_root
                       : !cache_root.empty()                      ? cache_root
                                                                  : "quarn_cache";
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(root, ec);
    s.cache_root = ec ? root : absolute.lexically_normal().string();
    while (s.cache_root.size() > 1 && s.cache_root.back() == '/')
        s.cache_root.pop_back();
    s.sha1_level = sha1_text.empty() ? "unidentified" : sha1_text;
    s.cache_base = s.cache_root + "/" + s.sha1_level;
    s.backend = choose_backend();
    s.active_cache_dir = cache_dir_for(s.backend);
    std::string error;
    if (platform::private_directory_chain(loader_state().cache_root,
                                          cache_levels(loader_state().sha1_level, s.backend), true, &error)
            .empty())
        std::fprintf(stderr, "self_heal: cache directory unusable: %s\n", error.c_str());

    s.bios_bytes.clear();
    if (firmware != nullptr && firmware->loaded) {
        s.bios_bytes.resize(kBiosBytes);
        for (uint32_t i = 0; i < kBiosBytes; ++i)
            s.bios_bytes[i] = firmware->read8(i);
    }
    fill_overlay_callbacks();
    s.active = true;
    s.ever_active = true;

    std::unordered_set<uint64_t> seen;
    const int warm = warm_load_cache_dir(cache_dir_for(HealBackend::gcc), HealBackend::gcc, seen) +
                     warm_load_cache_dir(cache_dir_for(HealBackend::tcc), HealBackend::tcc, seen);
    start_compile_worker();
    std::printf("self_heal_recompile=ENABLED backend=%s cache=\"%s\" warm_loaded=%d\n",
                heal_backend_name(s.backend), s.active_cache_dir.c_str(), warm);
    std::fflush(stdout);
}

void overlay_loader_shutdown() {
    stop_compile_worker();
    overlay_drain_ready();
    loader_state().active = false;
}

bool overlay_query(uint32_t pc, bool thumb, uint64_t* calls) {
    const LoaderState& s = loader_state();
    const auto it = s.healed.find(heal_key(pc, thumb));
    if (it == s.healed.end()) return false;
    if (calls != nullptr) *calls = it->second.calls;
    return true;
}

void overlay_counters(uint64_t* healed, uint64_t* native_calls, uint64_t* inflight, uint64_t* failed) {
    const LoaderState& s = loader_state();
    if (healed != nullptr) *healed = s.healed.size();
    if (native_calls != nullptr) *native_calls = s.native_calls_total;
    if (inflight != nullptr) *inflight = compile_requests_in_flight();
    if (failed != nullptr) *failed = compile_requests_failed();
}

bool overlay_enabled() {
    return loader_state().active;
}

bool overlay_was_enabled() {
    return loader_state().ever_active;
}

uint64_t overlay_game_thread_compile_ns() {
    return 0;
}

} // namespace tovaquarn

extern "C" int overlay_try_dispatch(uint32_t pc, bool thumb) {
    tovaquarn::LoaderState& s = tovaquarn::loader_state();
    if (!s.active) return 0;
    const auto it = s.healed.find(tovaquarn::heal_key(pc, thumb));
    if (it == s.healed.end() || it->second.fn == nullptr) return 0;
    ++it->second.calls;
    ++s.native_calls_total;
    it->second.fn();
    return 1;
}
