// The function body emitter: the C body of one host function that runs a guest function found by the finder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "armv4t/finder/function_records.h"

namespace armv4t {

// Host function names by entry key (guest address x 2, + 1 for Thumb code).
using FunctionNameMap = std::unordered_map<uint64_t, std::string>;

// The body (without head and closing brace) of the host function of `fn`, whose bytes are read from
// the `image_size` bytes at `image` that the guest sees at `base`: resume switch (when `fn` has mid
// entries), mod-hook line (when `mod_hooks` holds fn's key), entry hook, one labelled, commented block
// per instruction, and the fall-through exit to `fn.end`. An unreadable instruction ends the walk.
std::string emit_function_body_str(const tovaquarn::Function& fn, const uint8_t* image, uint64_t image_size,
                                   uint32_t base, const FunctionNameMap& function_names,
                                   const std::unordered_set<uint32_t>* imm_overrides,
                                   const std::unordered_set<uint64_t>* mod_hooks);
// Writes `emit_function_body_str` of the same arguments to `out` with one fwrite (no check).
void emit_function_body(std::FILE* out, const tovaquarn::Function& fn, const uint8_t* image,
                        uint64_t image_size, uint32_t base, const FunctionNameMap& function_names,
                        const std::unordered_set<uint32_t>* imm_overrides,
                        const std::unordered_set<uint64_t>* mod_hooks);
// True when, on every path from `address` (within 256 instructions of cartridge or firmware code),
// guest r14 is overwritten before it is read; false on any doubt.
bool link_register_dead_at(const uint8_t* image, uint64_t image_size, uint32_t base, uint32_t address,
                           bool thumb);

} // namespace armv4t
