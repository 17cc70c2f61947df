// Calls through a routine pointer: one-instruction stubs that branch with exchange to a register.
#include "game/common/guest_routine.h"
#include "game/runtime_library/runtime_library.h"

namespace tovaquarn::game {

namespace {

// BX rN: the caller's BL already pushed its return record and set lr, so the routine entered
// returns straight to the caller; the stub neither pushes nor pops.
void branch_via(uint32_t entry, int n) {
    if (routine_entry(entry, true) == kModPerformed) return;
    jump(reg(n));
}

}  // namespace

void gf_CallViaR0() { branch_via(kCallViaR0, 0); }
void gf_CallViaR1() { branch_via(kCallViaR1, 1); }
void gf_CallViaR3() { branch_via(kCallViaR3, 3); }
void gf_CallViaR4() { branch_via(kCallViaR4, 4); }

}  // namespace tovaquarn::game
