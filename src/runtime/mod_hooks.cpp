// Mod function-entry hooks: callbacks that mods register for guest routine entries and switch on
// and off by name while the guest runs.
#include "runtime/mod_hooks.h"

#include <array>
#include <atomic>
#include <string>

#include "runtime/guest_time.h"

namespace {

struct ModHook {
    std::string name;  // owned copy of the caller's name
    uint32_t address = 0;
    uint32_t thumb = 0;
    std::atomic<int> enabled{0};
    TovaModEntryCallback callback = nullptr;
};

std::array<ModHook, tovaquarn::kModHookCapacity> g_hooks;
// Registered entries; written with release after the entry's fields, read with acquire.
std::atomic<int> g_count{0};
std::atomic<uint64_t> g_hits{0};

int count() { return g_count.load(std::memory_order_acquire); }

}  // namespace

extern "C" {

int tova_mod_register_function_entry_plugin(const char* name, uint32_t address, uint32_t thumb,
                                            TovaModEntryCallback callback) {
    if (name == nullptr || name[0] == '\0' || callback == nullptr || thumb > 1) return 0;
    bool aligned = thumb ? (address & 1u) == 0 : (address & 3u) == 0;
    if (!aligned) return 0;
    int n = count();
    for (int i = 0; i < n; ++i) {
        const ModHook& h = g_hooks[i];
        if (h.name == name && h.address == address && h.thumb == thumb && h.callback == callback) return 1;
    }
    if (n >= tovaquarn::kModHookCapacity) return 0;
    ModHook& h = g_hooks[n];
    h.name = name;
    h.address = address;
    h.thumb = thumb;
    h.callback = callback;
    h.enabled.store(0, std::memory_order_relaxed);
    g_count.store(n + 1, std::memory_order_release);
    return 1;
}

int tova_mod_set_function_hook_enabled(const char* name, int enabled) {
    if (name == nullptr) return 0;
    int want = enabled ? 1 : 0;
    bool found = false;
    int n = count();
    for (int i = 0; i < n; ++i) {
        ModHook& h = g_hooks[i];
        if (h.name != name) continue;
        found = true;
        int previous = h.enabled.exchange(want);
        if (previous != want) tovaquarn::g_mod_hooks_enabled.fetch_add(want ? 1 : -1);
    }
    return found ? 1 : 0;
}

int tova_mod_disable_all_function_hooks(void) {
    int n = count();
    for (int i = 0; i < n; ++i) g_hooks[i].enabled.store(0);
    tovaquarn::g_mod_hooks_enabled.store(0);
    return n;
}

int tova_mod_function_hook_enabled(const char* name) {
    if (name == nullptr) return 0;
    int n = count();
    for (int i = 0; i < n; ++i) {
        if (g_hooks[i].name == name && g_hooks[i].enabled.load()) return 1;
    }
    return 0;
}

int tova_mod_function_entry(uint32_t address, uint32_t thumb, tovaquarn::ArmCpuState* cpu) {
    if (cpu == nullptr || tovaquarn::g_mod_hooks_enabled.load(std::memory_order_relaxed) == 0) return 0;
    uint32_t even = address & ~1u;
    uint32_t want_thumb = thumb != 0 ? 1u : 0u;
    int n = count();
    for (int i = 0; i < n; ++i) {
        ModHook& h = g_hooks[i];
        if (!h.enabled.load(std::memory_order_relaxed) || h.address != even || h.thumb != want_thumb) continue;
        tovaquarn::ArmCpuState saved = *cpu;
        const bool replaced = h.callback(even, want_thumb, cpu);
        tovaquarn::note_device_change(); // a hook may reach the devices
        if (replaced) {
            g_hits.fetch_add(1, std::memory_order_relaxed);
            return 1;
        }
        *cpu = saved;
    }
    return 0;
}

uint64_t tova_mod_function_hook_hits(void) { return g_hits.load(std::memory_order_relaxed); }

}  // extern "C"

namespace tovaquarn {

std::atomic<int> g_mod_hooks_enabled{0};

void reset_mod_hooks() {
    int n = count();
    for (int i = 0; i < n; ++i) {
        g_hooks[i].name.clear();
        g_hooks[i].callback = nullptr;
        g_hooks[i].enabled.store(0);
    }
    g_count.store(0);
    tovaquarn::g_mod_hooks_enabled.store(0);
    g_hits.store(0);
}

}  // namespace tovaquarn
