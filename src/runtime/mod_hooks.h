// Mod function-entry hooks: callbacks that mods register for guest routine entries and switch on
// and off by name while the guest runs.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/cpu/cpu_state.h"

extern "C" {

// A mod's routine: non-zero = it performed the routine (the guest code is skipped).
typedef int (*TovaModEntryCallback)(uint32_t address, uint32_t thumb, tovaquarn::ArmCpuState* cpu);

// Registers a disabled hook; the name is copied. 0 for a null or empty name, a null callback,
// thumb above 1, a misaligned address or a full registry (32); 1 also for an identical repeat.
int tova_mod_register_function_entry_plugin(const char* name, uint32_t address, uint32_t thumb,
                                            TovaModEntryCallback callback);
// Sets the flag of every hook with that name; 1 when at least one had it.
int tova_mod_set_function_hook_enabled(const char* name, int enabled);
// Clears every flag; returns the number of registered hooks.
int tova_mod_disable_all_function_hooks(void);
// 1 when some hook with that name is enabled.
int tova_mod_function_hook_enabled(const char* name);
// 1 when an enabled hook for (address, thumb) performed the routine; a hook returning 0 has its
// changes to the CPU state discarded.
int tova_mod_function_entry(uint32_t address, uint32_t thumb, tovaquarn::ArmCpuState* cpu);
// Hooks that performed their routine since start.
uint64_t tova_mod_function_hook_hits(void);

}  // extern "C"

namespace tovaquarn {

inline constexpr int kModHookCapacity = 32;

// Number of enabled hooks. The interpreted paths, which test every instruction, call
// tova_mod_function_entry only while it is not 0.
extern std::atomic<int> g_mod_hooks_enabled;
inline bool any_mod_hook_enabled() {
    return g_mod_hooks_enabled.load(std::memory_order_relaxed) != 0;
}

// Forgets every registration and counter (tests).
void reset_mod_hooks();

}  // namespace tovaquarn
