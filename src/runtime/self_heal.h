// Dispatch-miss accounting: per-address miss records, strict mode, the self-heal compile request,
// and the end-of-session reports (summary line, proposal TOML fragment, coverage JSON).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern "C" {

// Handles one dispatch miss at `target` (bit 0 ignored; the CPSR T bit gives the instruction set):
// records it, asks the self-heal loader for a compile and runs the healed function, or else
// interprets the code through the bridge. Returns what ran it returned.
int runtime_dispatch_miss(uint32_t target);

} // extern "C"

namespace tovaquarn {

// One report row: a missed guest address.
struct SelfHealMiss {
    uint32_t pc;      // bit 0 clear
    bool thumb;       // instruction set of the latest miss there
    uint64_t bridged; // misses at this address
};

// A run of rows [first, end) of the same instruction set, each at most max_gap bytes above the last.
struct MissCluster {
    uint64_t first;
    uint64_t end;
    bool jump_table_candidate; // at least min_run rows
};

// What the miss path asks of the self-heal loader. Every member may be null (no loader: nothing
// compiles, nothing is healed, counters read 0, "enabled" is false).
struct OverlaySeam {
    bool (*request_compile)(uint32_t pc, uint32_t thumb) = nullptr; // true when a compile is done/ready
    int (*try_dispatch)(uint32_t pc, uint32_t thumb) = nullptr;     // non-zero: ran a healed function
    bool (*query)(uint32_t pc, uint32_t thumb, uint64_t* calls) = nullptr; // healed? and its call count
    void (*counters)(uint64_t* healed, uint64_t* native_calls, uint64_t* inflight,
                     uint64_t* failed) = nullptr;
    bool (*was_enabled)() = nullptr;
};
// Installs the loader's side of the miss path (copied).
void set_overlay_seam(const OverlaySeam& seam);

// Installs runtime_dispatch_miss and runtime_bridge_interpret as the dispatcher's fallbacks, with
// the seam's try_dispatch as the healed-function probe.
void install_interpreter_fallbacks();

// Removes every miss record and zeroes the interpreted-instruction count (the once-per-process
// notice and RAM-capture flags stay).
void self_heal_reset();
// Program identity for the reports; null means empty.
void self_heal_set_program_identity(const char* title, const char* code, const char* sha1);
bool self_heal_any_misses();
uint32_t self_heal_distinct_misses();
uint64_t self_heal_interpreted_insns();
// Rows of every record in ascending address order.
std::vector<SelfHealMiss> self_heal_miss_rows();
// Clusters of sorted rows (see MissCluster).
std::vector<MissCluster> self_heal_cluster_misses(const std::vector<SelfHealMiss>& rows, uint32_t max_gap,
                                                  uint64_t min_run);
// Summary on standard output and, when there are misses and `path` is not null, the proposal file.
void self_heal_write_report(const char* path);
// The coverage document, one line of JSON.
std::string self_heal_misses_json();
// Writes the coverage document and a newline to `path`; false for a null path or a file that
// cannot be opened (reported on standard error).
bool self_heal_write_coverage_json(const char* path);

// Finds or creates the record of `pc` (bit 0 clear) for a top-level bridge entry; true the first
// time it is asked for that address (the caller then prints its notice).
bool self_heal_note_top_level_entry(uint32_t pc);

} // namespace tovaquarn
