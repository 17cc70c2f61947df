// The check of the cartridge words that host routines read at places their descriptions leave open.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/common/chosen_words.h"
#include "runtime/dispatch.h"

namespace tovaquarn {

// True when the code of the routine at `entry` (Thumb or ARM), between the entry and `word`, holds a
// PC-relative load of `word`: the routine's literal pool really has the word there. Addresses are guest
// addresses; the image starts at 0x08000000. False for a word outside the image, not word-aligned or not
// after the entry.
bool routine_loads_word(std::span<const uint8_t> cartridge, uint32_t entry, bool thumb, uint32_t word);

// The entries of the routines, among `routines`, with a chosen word in `chosen` that their code does
// not load (sorted, each once). A chosen word of a routine that is not registered is ignored.
std::vector<uint32_t> routines_with_unloaded_words(std::span<const uint8_t> cartridge,
                                                   std::span<const std::span<const GuestRoutine>> routines,
                                                   std::span<const std::span<const game::ChosenWord>> chosen);

} // namespace tovaquarn
