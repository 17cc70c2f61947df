// Every game subsystem's registration array, for the start-up merge into the dispatch table.
#pragma once

#include <span>
#include <vector>

#include "game/common/chosen_words.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

// The registration arrays of all game subsystems built so far, in subsystem order.
std::vector<std::span<const GuestRoutine>> game_routine_arrays();
// The words that the subsystems' routines read at places of their own choosing (chosen_words.h), for
// the check against the loaded cartridge.
std::vector<std::span<const ChosenWord>> game_chosen_word_arrays();
// Registers each of them with the runtime (the next build_dispatch_tables or runtime_init merges them).
void register_game_routines();

}  // namespace tovaquarn::game
