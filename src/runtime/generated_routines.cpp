// Conversion of the generated functions' C registration tables into the runtime's records.
#include "runtime/generated_routines.h"

namespace tovaquarn {

std::vector<GuestRoutine> guest_routines_from_generated(const TovaGeneratedRoutine* table, uint32_t count) {
    std::vector<GuestRoutine> routines;
    routines.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const TovaGeneratedRoutine& g = table[i];
        routines.push_back(GuestRoutine{g.entry, static_cast<uint8_t>(g.thumb ? 1 : 0), g.host_function,
                                        g.name, std::span<const uint32_t>(g.resume, g.resume_count)});
    }
    return routines;
}

} // namespace tovaquarn
