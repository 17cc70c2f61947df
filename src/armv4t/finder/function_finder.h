// The function finder: turns entry points in a guest code image into Function records for the C emitter.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "armv4t/finder/function_records.h"

namespace armv4t {
struct Instr;
}

namespace tovaquarn {

struct ValueTracker;

// TOVAQUARN_NO_JT unset (read once per process): jump-table recovery is on.
bool jump_tables_enabled_by_environment();
// TOVAQUARN_JT_REPORT set (read once per process): examined tables are reported on standard error.
bool jump_table_report_by_environment();

// Explores guest machine code in a byte image (not owned) whose first byte is at guest address `image_base`.
// Add seeds (and optionally data ranges, code copies, exclusions), call `run`, read `functions`.
// Every read of the image is bounds-checked; hostile bytes end a trace, they never read outside the image.
// One thread builds, uses and destroys a finder; finders share nothing.
class FunctionFinder {
  public:
    // Upper bound of one register at a guest address: the register holds at most `max` (inclusive).
    struct SeedBound {
        uint8_t reg = 0;  // register number 0-15
        uint32_t max = 0; // largest value, inclusive
    };
    // Bytes in [start, end) are data, never code.
    struct DataRange {
        uint32_t start = 0;
        uint32_t end = 0; // exclusive
        std::string name;
    };
    // Code that runs at `dest` but whose bytes lie at image address `src`.
    struct CodeCopy {
        uint32_t dest = 0;
        uint32_t src = 0;
        uint32_t size = 0; // bytes
        std::string name;
    };
    // A trace (or seed) that ran into a data range.
    struct Collision {
        uint32_t addr = 0;  // the offending address
        uint32_t owner = 0; // entry of the function that met it (0 for a seed)
        std::string owner_name;
        std::string kind;         // "branch" or "seed"
        uint32_t range_start = 0; // the data range holding addr, 0/0 when none
        uint32_t range_end = 0;
        std::string range_name;
    };
    // A recovered jump table.
    struct JumpTable {
        uint32_t base = 0;
        uint32_t entry_size = 4; // bytes
        uint32_t count = 0;      // entries accepted
        uint32_t site = 0;       // address of the dispatching instruction
        CpuMode mode = CpuMode::Arm;
        bool bx_style = false; // entries carry the Thumb bit
        bool bounded = false;  // the count came from a compare bound
    };

    // Explores `image_size` bytes at `image` (kept by pointer) that the guest sees at `image_base`.
    FunctionFinder(const uint8_t* image, uint64_t image_size, uint32_t image_base);
    ~FunctionFinder();
    FunctionFinder(const FunctionFinder&) = delete;
    FunctionFinder& operator=(const FunctionFinder&) = delete;

    // --- bookkeeping ---
    // Marks [start, end) as data (no check, no merging).
    void add_data_range(uint32_t start, uint32_t end, const std::string& name);
    // Records that code at `dest` runs from the `size` image bytes at `src` (no check, no merging).
    void add_code_copy(uint32_t dest, uint32_t src, uint32_t size, const std::string& name);
    // Appends a seed (duplicates kept); a pinned seed's key joins `pinned_keys`.
    void add_seed(const FunctionSeed& seed);
    // Drops any function entered at `addr` from the result of `run`; a later reason replaces an earlier one.
    void add_exclude(uint32_t addr, const std::string& reason);
    // Records a collision with the first data range holding addr; in trial mode only flags `trial_collision`.
    void record_collision(uint32_t addr, uint32_t owner, const std::string& owner_name,
                          const std::string& kind);

    // --- image view ---
    // Translates a guest address through the first matching code copy; true (and `out` set) when in the
    // image.
    bool map_addr_to_source(uint32_t addr, uint32_t& out) const;
    // True when `n` bytes at the translated `addr` lie wholly in the image.
    bool can_read_at(uint32_t addr, uint32_t n) const;
    bool can_read_at4(uint32_t addr) const { return can_read_at(addr, 4); }
    bool can_read_at2(uint32_t addr) const { return can_read_at(addr, 2); }
    // Little-endian word / halfword at the translated addr; 0 when it is not wholly in the image.
    uint32_t read_u32(uint32_t addr) const;
    uint16_t read_u16(uint32_t addr) const;
    // The word at addr, or 0 when it is not readable.
    uint32_t read_u32_public(uint32_t addr) const;
    // True when addr lies in a data range.
    bool addr_in_data_range(uint32_t addr) const;
    // The first data range holding addr, or null.
    const DataRange* find_data_range(uint32_t addr) const;

    // --- code heuristics ---
    // True when aligned bytes at addr decode as valid code (six instructions when strict, one otherwise).
    bool looks_like_code(uint32_t addr, CpuMode mode, bool strict) const;
    // True when the word at addr or addr + 4 is STMDB sp!, {..., lr}.
    bool is_arm_func_prologue(uint32_t addr) const;
    // True when the halfword at addr is PUSH {..., lr}.
    bool is_thumb_func_prologue(uint32_t addr) const;
    // Speculative seeds at the prologues inside code copies that hold a seed of the same mode.
    std::vector<FunctionSeed> collect_code_copy_seeds() const;
    // Harvests routine entries from a pointer table at `table` into `table_seeds` (needs a pointer range).
    void harvest_aot_pointer_table(uint32_t table);

    // --- discovery ---
    // Traces one function from addr in mode and appends it to `functions` (at most once per key).
    // source: image address of the entry's bytes, 0 to map through the code copies. trial: speculative seed.
    void discover_one(uint32_t addr, CpuMode mode, const std::string& name, uint32_t source, bool trial);
    // Discovers every function reachable from the seeds, stopping at about `max_functions` functions
    // beyond what user seeds reach; then sorts, cuts overlaps and folds pinned entries into mid entries.
    void run(uint64_t max_functions);

    // The function entered at `entry` in `mode`, or null.
    const Function* find_function(uint32_t entry, CpuMode mode) const;

    // --- state (read by callers after `run`) ---
    const uint8_t* image = nullptr;
    uint64_t image_size = 0; // bytes
    uint32_t image_base = 0; // guest address of image[0]

    std::vector<FunctionSeed> seeds;
    std::vector<Function> functions;
    // Key -> index in `functions` at discovery time: marks each key as discovered once per finder. `run`
    // sorts and filters `functions` afterwards, so use `find_function` to look a function up.
    std::unordered_map<uint64_t, size_t> function_index;
    std::unordered_set<uint64_t> pinned_keys;
    std::vector<JumpTable> jump_tables;
    std::unordered_set<uint32_t> jump_table_bases;
    std::unordered_map<uint32_t, SeedBound> seed_bounds;

    uint64_t function_count = 0;
    uint64_t arm_function_count = 0;
    uint64_t thumb_function_count = 0;
    uint64_t indirect_branches = 0;
    uint64_t targets_noted = 0;
    uint64_t undefined_stops = 0;
    uint64_t jt_emitted = 0;
    uint64_t jt_cases = 0;
    uint64_t jt_candidates = 0;
    uint64_t jt_rejected_unbounded = 0;
    uint64_t jt_rejected_bounded = 0;
    uint64_t jt_overlapping = 0;
    uint64_t user_seed_count = 0;
    uint64_t discovered_only_count = 0;
    uint64_t seeded_and_discovered_count = 0;
    uint64_t seeded_only_count = 0;
    uint64_t excluded_function_count = 0;
    uint64_t literal_loads = 0;
    uint64_t literal_code_pointers = 0;
    uint64_t harvested_with_prologue = 0;
    uint64_t tables_harvested = 0;
    uint64_t harvested_without_prologue = 0;
    uint64_t code_copy_seed_count = 0;
    uint64_t mid_entry_count = 0;
    uint64_t functions_with_mid_entries = 0;

    std::vector<DataRange> data_ranges;
    std::vector<CodeCopy> code_copies;
    std::vector<Collision> collisions;
    std::unordered_set<uint32_t> excluded;
    std::unordered_map<uint32_t, std::string> exclude_reasons;

    std::vector<FunctionSeed> pending_seeds; // other-mode targets and jump-table cases
    std::vector<FunctionSeed> literal_seeds; // code pointers from literal pools
    std::vector<FunctionSeed> table_seeds;   // entries of harvested pointer tables

    std::unordered_set<uint32_t> harvested_tables;
    std::unordered_set<uint64_t> harvested_keys;

    bool harvest_literal_pointers = true;
    bool every_instruction_mid_entries = false;
    uint32_t pointer_range_lo = 0;
    uint32_t pointer_range_hi = 0;

    bool trial = false;
    bool trial_collision = false;

    // Jump-table recovery on (from TOVAQUARN_NO_JT, read once per process: set means off).
    bool jump_tables_enabled = true;
    // One "[jt]" line per examined table on standard error (from TOVAQUARN_JT_REPORT, read once per process).
    bool jump_table_report = false;

  private:
    // True when the image address x lies in the image.
    bool in_image(uint32_t x) const;
    // Decodes the instruction at guest addr (read through the code copies); false when it is not readable.
    bool decode_at(uint32_t addr, CpuMode mode, armv4t::Instr& out) const;
    // Decodes up to `count` instructions from addr: false on an undefined one or when none is readable.
    bool decodes_cleanly(uint32_t addr, CpuMode mode, unsigned count) const;
    // The note-target rule: target t in mode m for function `fn`.
    void note_target(Function& fn, uint32_t t, CpuMode m);
    // Value tracking and jump-table recovery for one decoded instruction of `fn`.
    void track_instruction(Function& fn, ValueTracker& vt, const armv4t::Instr& in);
    // Validates the table at base and turns its entries into seeds.
    void try_jump_table(Function& fn, uint32_t base, uint32_t entry_size, uint32_t site, bool bx_style,
                        uint32_t want);
};

} // namespace tovaquarn
