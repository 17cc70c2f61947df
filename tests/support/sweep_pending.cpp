// The routines the unwind sweep leaves out until their calls return to resume points.
#include "support/sweep_pending.h"

#include <array>

namespace tovaquarn::test {

namespace {

// Empty: every routine's calls return to resume points. A routine that is not resumable yet gets a
// row {entry, name} here (and the array its size).
constexpr std::array<PendingRoutine, 0> kPending{};

}  // namespace

std::span<const PendingRoutine> sweep_pending_routines() { return kPending; }

}  // namespace tovaquarn::test
