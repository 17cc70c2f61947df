// Idle-loop elision: proves a polling loop idle from identical iterations and skips whole
// iterations up to just before the next device event.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

extern uint64_t g_idle_confirmed_sites;   // skip operations
extern uint64_t g_idle_skipped_iters;     // iterations skipped
extern uint64_t g_idle_skipped_cycles;    // cycles skipped
extern uint64_t g_vcount_spin_progress;   // skips made in V-counter spin loops

// Called at a candidate loop back-edge (after the branch was ticked) with the loop head address.
void runtime_idle_backedge(uint32_t loop_head);

}  // extern "C"

namespace tovaquarn {

// Number of loop-head records.
size_t idle_site_count();
// Forgets every loop-head record (a timing-context restore).
void clear_idle_sites();
// Prints the "[idle]" exit report when elision is on and anything was skipped.
void print_idle_report();
// Forgets the records, the statistics and the cached settings (tests).
void reset_idle_state();

}  // namespace tovaquarn
