// Small text helpers shared by the emitters of the code generator.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace armv4t {

// Appends printf-formatted text of any length to `out` (nothing on a formatting error).
void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Guest address or constant as C text: "0x%08Xu".
std::string hex_u(uint32_t value);
// Temporary name of an instruction: `prefix` followed by "_%08X" of `address`.
std::string temp_name(const char* prefix, uint32_t address);
// Decimal text of `value`.
inline std::string dec(uint32_t value) {
    return std::to_string(value);
}
// The user/system mode test that guards exception returns in the emitted text.
inline constexpr const char* kPrivilegedTest =
    "((g_cpu.cpsr & 0x1Fu) != 0x10u && (g_cpu.cpsr & 0x1Fu) != 0x1Fu)";

} // namespace armv4t
