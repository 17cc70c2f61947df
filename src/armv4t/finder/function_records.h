// The records the function finder shares with the code emitter: instruction set, seed, function and entry
// key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovaquarn {

// Guest instruction set at an entry. Only the value 1 means Thumb; any other value counts as ARM.
enum class CpuMode : uint8_t { Arm = 0, Thumb = 1 };

// True when `mode` is Thumb.
constexpr bool is_thumb(CpuMode mode) {
    return static_cast<uint8_t>(mode) == 1;
}

// Instruction width of `mode` in bytes: 2 for Thumb, 4 for ARM.
constexpr uint32_t instruction_width(CpuMode mode) {
    return is_thumb(mode) ? 2u : 4u;
}

// Key of a guest entry: address x 2, plus 1 for Thumb code. The same address in ARM and Thumb gives two keys.
constexpr uint64_t function_key(uint32_t addr, CpuMode mode) {
    return static_cast<uint64_t>(addr) * 2u + (is_thumb(mode) ? 1u : 0u);
}

// A point at which guest execution enters a routine.
struct FunctionSeed {
    uint32_t addr = 0;           // guest entry address (bit 0 clear; the mode is carried separately)
    CpuMode mode = CpuMode::Arm; // instruction set at the entry
    std::string name;            // routine name; empty when the seed has none
    uint32_t source = 0;      // image address holding the bytes of `addr`; 0: find it through the code copies
    bool speculative = false; // found by a heuristic; discovered in trial mode
    bool pinned = false;      // becomes a resume point of a containing function instead of cutting it
};

// One guest routine (or piece of one) that becomes one host function.
struct Function {
    uint32_t entry = 0;            // guest address of the first instruction
    uint32_t source = 0;           // image address of the first instruction's bytes (== entry unless copied)
    CpuMode mode = CpuMode::Arm;   // instruction set
    std::string name;              // the seed's name, or "afunc_%08X" / "tfunc_%08X"
    uint32_t end = 0;              // guest address one past the last accepted instruction
    uint32_t scan_end = 0;         // `end` as discovery left it (before the driver cuts)
    std::vector<uint32_t> targets; // same-mode call/branch targets, return points and computed targets
    bool has_indirect_branch = false; // discovery met a register or memory control transfer
    std::vector<uint32_t>
        mid_entries;       // guest addresses inside the function where execution may resume, ascending
    bool absorbed = false; // pinned function turned into a mid entry (removed by the driver)
};

} // namespace tovaquarn
