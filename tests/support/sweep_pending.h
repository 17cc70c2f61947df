// Game routines whose calls do not all return to resume points yet: the unwind sweep does not
// unwind calls made from them (an unwind there would come back through the interpreter, which the
// synthetic cartridge cannot run). Each entry leaves the list once the routine is retrofitted.
#pragma once

#include <cstdint>
#include <span>

namespace tovaquarn::test {

struct PendingRoutine {
    uint32_t entry;
    const char* name;
};

std::span<const PendingRoutine> sweep_pending_routines();

}  // namespace tovaquarn::test
