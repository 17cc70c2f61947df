// The routines the unwind sweep leaves out until their calls return to resume points.
#include "support/sweep_pending.h"

namespace tovaquarn::test {

namespace {

constexpr PendingRoutine kPending[] = {
    {0x080A396C, "DoubleAddParts"},
    {0x080A3C40, "gf_DoubleMultiply"},
    {0x08064AEC, "gf_RoomReset"},
};

}  // namespace

std::span<const PendingRoutine> sweep_pending_routines() { return kPending; }

}  // namespace tovaquarn::test
