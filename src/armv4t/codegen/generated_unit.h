// One C source file holding the host functions of every discovered guest function of an image, with
// the registration table the runtime's dispatch tables are built from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "armv4t/finder/function_records.h"

namespace armv4t {

// Name of the host function of `fn` in a unit with `prefix`: prefix, "_a" or "_t", "%08X" of the entry.
std::string generated_function_name(const std::string& prefix, const tovaquarn::Function& fn);

// The C text of a unit: the linked-form runtime header, declarations of all functions (so calls by
// name work in any order), every function's body, per function its resume addresses, and the table
// `<prefix>_routines` with its length `<prefix>_routine_count`. `prefix` must be a C identifier.
std::string emit_generated_unit(const std::vector<tovaquarn::Function>& functions, const uint8_t* image,
                                uint64_t image_size, uint32_t base, const std::string& prefix,
                                const std::string& origin);

} // namespace armv4t
