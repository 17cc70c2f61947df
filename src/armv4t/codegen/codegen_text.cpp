// Text helpers of the code generator: formatted appends, constants and temporary names.
#include "armv4t/codegen/codegen_text.h"

#include <cstdio>
#include <vector>

namespace armv4t {

void appendf(std::string& out, const char* format, ...) {
    char local[512];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(local, sizeof local, format, args);
    va_end(args);
    if (length >= 0 && length < static_cast<int>(sizeof local)) {
        out.append(local, static_cast<size_t>(length));
    } else if (length >= 0) {
        // Longer than the local buffer: format again into one of the full length, so nothing is cut.
        std::vector<char> big(static_cast<size_t>(length) + 1);
        std::vsnprintf(big.data(), big.size(), format, again);
        out.append(big.data(), static_cast<size_t>(length));
    }
    va_end(again);
}

std::string hex_u(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08Xu", value);
    return text;
}

std::string temp_name(const char* prefix, uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "_%08X", address);
    return std::string(prefix) + text;
}

} // namespace armv4t
