// Guest-address dispatch: the routine registry, the dispatch tables with their lookup cache,
// the symbol maps and the runtime globals that translated code reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" {

// A host function of a guest routine piece: no arguments, no result; all state is in g_cpu.
typedef void (*RuntimeHostFunction)(void);

// Guest address to resume at inside the piece being entered (0 = enter at its start). Set by
// dispatch; the piece takes and clears it on entry.
extern uint32_t g_runtime_resume_pc;
// Called by a piece entered at its start without a resume address (extended-view tracers only).
extern void (*g_runtime_fn_entry_hook)(uint32_t start_address);
// Claims addresses (bit 0 clear) that must run in the interpreter; non-zero = claimed.
extern int (*g_runtime_force_interp_hook)(uint32_t address, uint32_t thumb);
// 1 while the interpreter executes a forced step.
extern uint32_t g_runtime_force_interp_step_active;
// May run work-RAM code itself; non-zero = handled.
extern int (*g_runtime_ram_dispatch_hook)(uint32_t address, uint32_t thumb);
// May replace the value of a translated-code read: returns non-zero after storing the new value in *out.
extern int (*g_runtime_bus_read_override)(uint32_t pc, uint32_t address, uint32_t width, uint32_t value,
                                          uint32_t* out);
// Carried by execution contexts only.
extern void* g_runtime_thumb_alu_imm_override;
// High-level firmware calls: non-zero = the service was performed natively.
extern int (*g_bios_hle_hook)(uint32_t service, uint32_t comment);

// Runs guest code at `target` (bit 0 ignored; the CPSR T bit chooses the instruction set).
void runtime_dispatch(uint32_t target);
// Sets the T bit from bit 0 of `target`, then dispatches it.
void runtime_dispatch_with_exchange(uint32_t target);
// 1 when the dispatch table for `address` holds a record for it in that instruction set.
uint32_t runtime_has_static_entry(uint32_t address, uint32_t thumb);
// Records the bus handle, builds the dispatch tables from the registered routines when they
// changed, and empties the call-return stack.
void runtime_init(void* bus_handle);
// Clears the handle and empties the call-return stack.
void runtime_shutdown(void);

// One symbol-map record: guest address, size in bytes (code maps: 0), name.
struct TovaSymbol {
    uint32_t address;
    uint32_t size;
    const char* name;
};
// Registers sorted symbol maps (the records are not copied and must stay valid).
void tova_symbol_register_cart(const TovaSymbol* table, uint32_t count);
void tova_symbol_register_bios(const TovaSymbol* table, uint32_t count);
void tova_data_symbol_register_cart(const TovaSymbol* table, uint32_t count);
// Name of the code symbol at or below `address` and the offset into it; null when none.
const char* tova_symbol_lookup(uint32_t address, uint32_t* out_offset);
// Name of the data symbol containing `address` (size 0 counts as 32 bytes); null when none.
const char* tova_data_symbol_lookup(uint32_t address, uint32_t* out_offset);

}  // extern "C"

namespace tovaquarn {

// One dispatch-table record.
struct DispatchEntry {
    uint32_t guest_address;            // guest instruction address, bit 0 clear
    uint8_t thumb;                     // 0 ARM, 1 Thumb
    uint8_t mid_function;              // 1 = resume inside host_function at this address
    RuntimeHostFunction host_function;
};

// One registration record contributed by a host-code library: a guest routine and its resume points.
struct GuestRoutine {
    uint32_t entry;                    // guest address of the first instruction
    uint8_t thumb;                     // 0 ARM, 1 Thumb
    RuntimeHostFunction host_function;
    const char* name;                  // host function name (symbol maps); may be null
    std::span<const uint32_t> resume;  // guest addresses inside the routine where it can resume
};

// Adds a library's registration array (not copied; it must outlive the run). Takes effect at the
// next `build_dispatch_tables` (or `runtime_init`).
void register_guest_routines(std::span<const GuestRoutine> routines);
// The same for an array the registry keeps itself until `clear_guest_routines`.
void register_guest_routine_copy(std::vector<GuestRoutine> routines);
// Forgets every registered array and empties the tables (tests and shut-down).
void clear_guest_routines();
// Merges the registered arrays into the sorted cartridge and firmware tables (addresses up to
// 0x3FFF go to the firmware table) and derives the code symbol maps from the names. Throws
// std::invalid_argument on a misaligned address, a null host function, a duplicate entry, a
// resume address listed twice by one routine, or a resume address claimed by two routines with no
// entry there.
void build_dispatch_tables();
// The built tables, sorted by address; per address the entry record first.
std::span<const DispatchEntry> cartridge_dispatch_table();
std::span<const DispatchEntry> firmware_dispatch_table();
// First record of `table` for `address` in the given instruction set, through the 4,096-slot cache.
const DispatchEntry* lookup_in(const DispatchEntry* table, size_t count, uint32_t address, bool thumb);

// What dispatch does with an address no table holds: first the self-heal loader (non-zero = it ran
// compiled code), then the miss path with the unchanged target. Addresses that the force-interpret
// hook claims go to the interpreter bridge (pc, thumb, stop_pc, max_insns). Any may be null;
// without a miss handler a miss is fatal, without a bridge a claimed address is fatal.
using OverlayTryDispatch = int (*)(uint32_t address, uint32_t thumb);
using DispatchMissHandler = void (*)(uint32_t target);
using InterpreterBridge = uint32_t (*)(uint32_t pc, uint32_t thumb, uint32_t stop_pc, uint64_t max_insns);
void set_dispatch_fallbacks(OverlayTryDispatch overlay_try, DispatchMissHandler miss, InterpreterBridge bridge);

namespace runtime_arm {
// Handle recorded by runtime_init.
extern void* g_bus_handle;
}  // namespace runtime_arm

}  // namespace tovaquarn
