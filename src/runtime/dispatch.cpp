// Guest-address dispatch: the routine registry, the dispatch tables with their lookup cache,
// the symbol maps and the runtime globals that translated code reads.
#include "runtime/dispatch.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/call_stack.h"
#include "runtime/cpu/cpu_state.h"
#include "runtime/diagnostics.h"
#include "runtime/exec_context.h"
#include "runtime/exec_counters.h"
#include "runtime/host_stack.h"

namespace {

using tovaquarn::DispatchEntry;
using tovaquarn::GuestRoutine;

std::vector<std::span<const GuestRoutine>> g_registered;
// Arrays the registry keeps itself (a filtered copy of a library's array); a deque keeps each vector,
// and so the spans into it, in place while more are added.
std::deque<std::vector<GuestRoutine>> g_owned;
bool g_registry_dirty = false;
std::vector<DispatchEntry> g_cart_table;
std::vector<DispatchEntry> g_bios_table;

// Symbol maps: registered ones win over the ones derived from routine names.
struct SymbolMap {
    const TovaSymbol* table = nullptr;
    uint32_t count = 0;
};
SymbolMap g_cart_symbols;
SymbolMap g_bios_symbols;
SymbolMap g_data_symbols;
bool g_cart_symbols_explicit = false;
bool g_bios_symbols_explicit = false;
std::vector<TovaSymbol> g_derived_cart_symbols;
std::vector<TovaSymbol> g_derived_bios_symbols;

// Lookup cache: which table a slot answered for and the entry found.
struct CacheSlot {
    const DispatchEntry* table = nullptr;
    const DispatchEntry* entry = nullptr;
};
constexpr uint32_t kCacheSlots = 4096;
CacheSlot g_cache[kCacheSlots];

tovaquarn::OverlayTryDispatch g_overlay_try = nullptr;
tovaquarn::DispatchMissHandler g_miss_handler = nullptr;
tovaquarn::InterpreterBridge g_bridge = nullptr;

uint32_t cache_index(uint32_t address, bool thumb) {
    return ((address >> 1) ^ (address >> 12) ^ (thumb ? 1u : 0u)) & (kCacheSlots - 1);
}

void flush_cache() {
    for (CacheSlot& slot : g_cache) slot = CacheSlot{};
}

std::string describe(uint32_t address, bool thumb) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%08X (%s)", address, thumb ? "Thumb" : "ARM");
    return text;
}

const char* routine_name(const GuestRoutine& r) { return r.name != nullptr ? r.name : "(unnamed)"; }

// A record being merged, with its registration order for a stable result.
struct Pending {
    DispatchEntry entry;
    const GuestRoutine* owner;
    size_t order;
};

std::vector<DispatchEntry> sort_and_check(std::vector<Pending>& records) {
    std::sort(records.begin(), records.end(), [](const Pending& a, const Pending& b) {
        if (a.entry.guest_address != b.entry.guest_address) return a.entry.guest_address < b.entry.guest_address;
        if (a.entry.thumb != b.entry.thumb) return a.entry.thumb < b.entry.thumb;
        if (a.entry.mid_function != b.entry.mid_function) return a.entry.mid_function < b.entry.mid_function;
        return a.order < b.order;
    });
    for (size_t i = 1; i < records.size(); ++i) {
        const Pending& prev = records[i - 1];
        const Pending& cur = records[i];
        if (prev.entry.guest_address != cur.entry.guest_address || prev.entry.thumb != cur.entry.thumb) continue;
        std::string where = describe(cur.entry.guest_address, cur.entry.thumb != 0);
        if (!prev.entry.mid_function && !cur.entry.mid_function)
            throw std::invalid_argument("duplicate guest routine entry " + where + ": " + routine_name(*prev.owner) +
                                        " and " + routine_name(*cur.owner));
        if (prev.owner == cur.owner)
            throw std::invalid_argument("resume address " + where + " listed twice by " + routine_name(*cur.owner));
        if (prev.entry.mid_function) {
            // Two resume records and no routine starting here: the address is ambiguous.
            throw std::invalid_argument("resume address " + where + " claimed by both " + routine_name(*prev.owner) +
                                        " and " + routine_name(*cur.owner));
        }
    }
    std::vector<DispatchEntry> table;
    table.reserve(records.size());
    for (const Pending& p : records) table.push_back(p.entry);
    return table;
}

void check_alignment(uint32_t address, bool thumb, const GuestRoutine& r) {
    bool aligned = thumb ? (address & 1u) == 0 : (address & 3u) == 0;
    if (!aligned)
        throw std::invalid_argument(std::string("misaligned guest address ") + describe(address, thumb) + " in " +
                                    routine_name(r));
}

const char* symbol_search(const SymbolMap& map, uint32_t address, uint32_t* out_offset) {
    if (map.table == nullptr || map.count == 0) return nullptr;
    const TovaSymbol* end = map.table + map.count;
    const TovaSymbol* it = std::upper_bound(map.table, end, address,
                                            [](uint32_t a, const TovaSymbol& s) { return a < s.address; });
    if (it == map.table) return nullptr;
    --it;
    if (out_offset) *out_offset = address - it->address;
    return it->name;
}

void dispatch_miss(uint32_t address, bool thumb, uint32_t target) {
    if (g_overlay_try != nullptr && g_overlay_try(address, thumb ? 1u : 0u)) return;
    if (tovaquarn::runtime_has_resumable_context()) {
        char text[96];
        std::snprintf(text, sizeof text, "multiplayer native dispatch entry is missing: %08x (%s)", address,
                      thumb ? "Thumb" : "ARM");
        throw std::logic_error(text);
    }
    if (g_miss_handler != nullptr) {
        g_miss_handler(target);
        return;
    }
    char line[160];
    std::snprintf(line, sizeof line, "runtime_arm: dispatch miss at 0x%08X (%s) and no miss handler is installed\n",
                  address, thumb ? "Thumb" : "ARM");
    tovaquarn::runtime_fatal(line, 96);
}

}  // namespace

extern "C" {

uint32_t g_runtime_resume_pc = 0;
void (*g_runtime_fn_entry_hook)(uint32_t) = nullptr;
int (*g_runtime_force_interp_hook)(uint32_t, uint32_t) = nullptr;
uint32_t g_runtime_force_interp_step_active = 0;
int (*g_runtime_ram_dispatch_hook)(uint32_t, uint32_t) = nullptr;
int (*g_runtime_bus_read_override)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t*) = nullptr;
void* g_runtime_thumb_alu_imm_override = nullptr;
int (*g_bios_hle_hook)(uint32_t, uint32_t) = nullptr;

void runtime_dispatch(uint32_t target) {
    if (tovaquarn::dispatch_is_suspended()) {
        g_cpu.R[15] = tovaquarn::suspended_address();
        return;
    }
    tovaquarn::note_dispatch_frame(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    uint32_t address = target & ~1u;
    if (g_runtime_trace_enabled) runtime_trace_event(RUNTIME_TRACE_DISPATCH, address, target, 0, 0);
    bool thumb = (g_cpu.cpsr & tovaquarn::kCpsrT) != 0;
    uint32_t thumb_flag = thumb ? 1u : 0u;
    tovaquarn::RuntimeArmContext* context = tovaquarn::runtime_resumable_context();
    if (context != nullptr && context->session_dispatch != nullptr && context->session_dispatch(address, thumb_flag))
        return;
    if (g_runtime_force_interp_hook != nullptr && g_runtime_force_interp_hook(address, thumb_flag)) {
        if (context != nullptr) throw std::logic_error("multiplayer requires native dispatch coverage");
        if (g_bridge == nullptr) {
            char line[128];
            std::snprintf(line, sizeof line,
                          "runtime_arm: 0x%08X is claimed for the interpreter but no bridge is installed\n", address);
            tovaquarn::runtime_fatal(line, 96);
        }
        g_bridge(address, thumb_flag, 0, 0);
        return;
    }
    const DispatchEntry* table;
    size_t count;
    if (address >= 0x02000000u && address <= 0x03FFFFFFu) {
        if (g_runtime_ram_dispatch_hook != nullptr) {
            bool offer = true;
            if (context != nullptr && context->session_ram_filter != nullptr) {
                offer = context->session_ram_filter(address, thumb_flag) != 0;
                if (offer && context->session_ram_notify != nullptr) context->session_ram_notify(address);
            }
            if (offer) {
                bool saved = tovaquarn::runtime_return_yield();
                tovaquarn::runtime_set_return_yield(false);
                int handled = g_runtime_ram_dispatch_hook(address, thumb_flag);
                tovaquarn::runtime_set_return_yield(saved);
                if (handled) return;
            }
        }
        table = g_cart_table.data();
        count = g_cart_table.size();
    } else if (address > 0x3FFFu) {
        table = g_cart_table.data();
        count = g_cart_table.size();
    } else {
        table = g_bios_table.data();
        count = g_bios_table.size();
    }
    const DispatchEntry* entry = tovaquarn::lookup_in(table, count, address, thumb);
    if (entry != nullptr) {
        ++g_exec_host_calls;
        g_runtime_resume_pc = entry->mid_function ? address : 0;
        entry->host_function();
        return;
    }
    dispatch_miss(address, thumb, target);
}

void runtime_dispatch_with_exchange(uint32_t target) {
    if (target & 1u)
        g_cpu.cpsr |= tovaquarn::kCpsrT;
    else
        g_cpu.cpsr &= ~tovaquarn::kCpsrT;
    if (g_runtime_trace_enabled) runtime_trace_event(RUNTIME_TRACE_EXCHANGE, target & ~1u, target, 0, 0);
    runtime_dispatch(target);
}

uint32_t runtime_has_static_entry(uint32_t address, uint32_t thumb) {
    uint32_t even = address & ~1u;
    const std::vector<DispatchEntry>& table = even <= 0x3FFFu ? g_bios_table : g_cart_table;
    return tovaquarn::lookup_in(table.data(), table.size(), even, thumb != 0) != nullptr ? 1u : 0u;
}

void runtime_init(void* bus_handle) {
    tovaquarn::runtime_arm::g_bus_handle = bus_handle;
    if (g_registry_dirty) tovaquarn::build_dispatch_tables();
    tovaquarn::reset_call_stack();
}

void runtime_shutdown(void) {
    tovaquarn::runtime_arm::g_bus_handle = nullptr;
    tovaquarn::reset_call_stack();
}

void tova_symbol_register_cart(const TovaSymbol* table, uint32_t count) {
    g_cart_symbols = SymbolMap{table, table ? count : 0};
    g_cart_symbols_explicit = true;
}

void tova_symbol_register_bios(const TovaSymbol* table, uint32_t count) {
    g_bios_symbols = SymbolMap{table, table ? count : 0};
    g_bios_symbols_explicit = true;
}

void tova_data_symbol_register_cart(const TovaSymbol* table, uint32_t count) {
    g_data_symbols = SymbolMap{table, table ? count : 0};
}

const char* tova_symbol_lookup(uint32_t address, uint32_t* out_offset) {
    if (out_offset) *out_offset = 0;
    if (address <= 0x3FFFu && g_bios_symbols.count != 0) {
        uint32_t offset = 0;
        const char* name = symbol_search(g_bios_symbols, address, &offset);
        if (name != nullptr) {
            if (out_offset) *out_offset = offset;
            return name;
        }
    }
    return symbol_search(g_cart_symbols, address, out_offset);
}

const char* tova_data_symbol_lookup(uint32_t address, uint32_t* out_offset) {
    if (out_offset) *out_offset = 0;
    if (g_data_symbols.table == nullptr || g_data_symbols.count == 0) return nullptr;
    const TovaSymbol* begin = g_data_symbols.table;
    const TovaSymbol* end = begin + g_data_symbols.count;
    const TovaSymbol* it =
        std::upper_bound(begin, end, address, [](uint32_t a, const TovaSymbol& s) { return a < s.address; });
    if (it == begin) return nullptr;
    --it;
    uint64_t size = it->size == 0 ? 32 : it->size;
    if (static_cast<uint64_t>(address) >= static_cast<uint64_t>(it->address) + size) return nullptr;
    if (out_offset) *out_offset = address - it->address;
    return it->name;
}

}  // extern "C"

namespace tovaquarn {

namespace runtime_arm {
void* g_bus_handle = nullptr;
}

void register_guest_routines(std::span<const GuestRoutine> routines) {
    g_registered.push_back(routines);
    g_registry_dirty = true;
}

void register_guest_routine_copy(std::vector<GuestRoutine> routines) {
    g_owned.push_back(std::move(routines));
    register_guest_routines(g_owned.back());
}

void clear_guest_routines() {
    g_registered.clear();
    g_owned.clear();
    g_cart_table.clear();
    g_bios_table.clear();
    g_derived_cart_symbols.clear();
    g_derived_bios_symbols.clear();
    if (!g_cart_symbols_explicit) g_cart_symbols = {};
    if (!g_bios_symbols_explicit) g_bios_symbols = {};
    g_registry_dirty = false;
    flush_cache();
}

void build_dispatch_tables() {
    std::vector<Pending> cart;
    std::vector<Pending> bios;
    std::vector<TovaSymbol> cart_symbols;
    std::vector<TovaSymbol> bios_symbols;
    size_t order = 0;
    for (std::span<const GuestRoutine> array : g_registered) {
        for (const GuestRoutine& r : array) {
            bool thumb = r.thumb != 0;
            if (r.thumb > 1) throw std::invalid_argument(std::string("bad instruction set in ") + routine_name(r));
            if (r.host_function == nullptr)
                throw std::invalid_argument("null host function for " + describe(r.entry, thumb));
            check_alignment(r.entry, thumb, r);
            auto add = [&](uint32_t address, uint8_t mid) {
                check_alignment(address, thumb, r);
                Pending p{DispatchEntry{address, r.thumb, mid, r.host_function}, &r, order++};
                (address <= 0x3FFFu ? bios : cart).push_back(p);
            };
            add(r.entry, 0);
            for (uint32_t resume : r.resume) {
                if (resume != r.entry) add(resume, 1);
            }
            if (r.name != nullptr) (r.entry <= 0x3FFFu ? bios_symbols : cart_symbols).push_back({r.entry, 0, r.name});
        }
    }
    std::vector<DispatchEntry> cart_table = sort_and_check(cart);
    std::vector<DispatchEntry> bios_table = sort_and_check(bios);
    auto by_address = [](const TovaSymbol& a, const TovaSymbol& b) { return a.address < b.address; };
    std::stable_sort(cart_symbols.begin(), cart_symbols.end(), by_address);
    std::stable_sort(bios_symbols.begin(), bios_symbols.end(), by_address);
    g_cart_table = std::move(cart_table);
    g_bios_table = std::move(bios_table);
    g_derived_cart_symbols = std::move(cart_symbols);
    g_derived_bios_symbols = std::move(bios_symbols);
    if (!g_cart_symbols_explicit)
        g_cart_symbols = SymbolMap{g_derived_cart_symbols.data(), static_cast<uint32_t>(g_derived_cart_symbols.size())};
    if (!g_bios_symbols_explicit)
        g_bios_symbols = SymbolMap{g_derived_bios_symbols.data(), static_cast<uint32_t>(g_derived_bios_symbols.size())};
    g_registry_dirty = false;
    flush_cache();
}

std::span<const DispatchEntry> cartridge_dispatch_table() { return g_cart_table; }
std::span<const DispatchEntry> firmware_dispatch_table() { return g_bios_table; }

const DispatchEntry* lookup_in(const DispatchEntry* table, size_t count, uint32_t address, bool thumb) {
    CacheSlot& slot = g_cache[cache_index(address, thumb)];
    if (slot.table == table && slot.entry != nullptr && slot.entry->guest_address == address &&
        (slot.entry->thumb != 0) == thumb)
        return slot.entry;
    if (table == nullptr || count == 0) return nullptr;
    const DispatchEntry* end = table + count;
    const DispatchEntry* it = std::lower_bound(
        table, end, address, [](const DispatchEntry& e, uint32_t a) { return e.guest_address < a; });
    for (; it != end && it->guest_address == address; ++it) {
        if ((it->thumb != 0) == thumb) {
            slot.table = table;
            slot.entry = it;
            return it;
        }
    }
    return nullptr;
}

void set_dispatch_fallbacks(OverlayTryDispatch overlay_try, DispatchMissHandler miss, InterpreterBridge bridge) {
    g_overlay_try = overlay_try;
    g_miss_handler = miss;
    g_bridge = bridge;
}

}  // namespace tovaquarn
