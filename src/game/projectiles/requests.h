// The shot-request step of the per-frame projectile update: the row of the request's case, then
// its calls one at a time, with its progress in guest registers (r5 the step, r6 the row, r7 the
// first slot of a linked shot) so that an unwound call resumes where it left off.
#pragma once

#include <cstdint>

namespace tovaquarn::game::projectiles {

// The row for request byte `request` (1 to 6) by the equipment, or kNoRow for a request that no
// case serves (0, 3 and 7 and above).
inline constexpr uint32_t kNoRow = 0xFFFFFFFFu;
uint32_t request_row(uint32_t request);

// Starts serving row `row` (r5 := first step, r6 := row).
void begin_request(uint32_t row);

// Runs the request's steps from the one r5 names. `resumed`: the call of that step has just come
// back (the resume point at its return address); r0 holds its result. False when a call unwound
// (return at once); true when the case ended and the request byte was cleared.
bool serve_request(bool resumed);

} // namespace tovaquarn::game::projectiles
