// The routines the unwind sweep leaves out until their calls return to resume points: none now.
// A routine retrofitted later would be listed here as {entry, name} while its calls are not resumable.
#include "support/sweep_pending.h"

namespace tovaquarn::test {

std::span<const PendingRoutine> sweep_pending_routines() { return {}; }

}  // namespace tovaquarn::test
