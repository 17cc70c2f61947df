// Cartridge words whose places a routine's description leaves open.
//
// A routine reads its variable addresses, large constants and tables from its literal pool. Where the
// description names a word's guest address, the host function reads that word. Where it only names
// what the word holds, the host function reads a word at an address chosen inside the routine (after
// its last instruction, where the pool lies): right only if the cartridge's pool has that word there.
// Each such choice is listed here, so that the program can check it against the loaded cartridge
// (the routine's code must load the word with a PC-relative load) and leave a routine whose choice
// does not hold to the guest code, which is always right.
#pragma once

#include <cstdint>

namespace tovaquarn::game {

struct ChosenWord {
    uint32_t entry; // the routine's guest entry (bit 0 clear)
    uint32_t word;  // the chosen word's guest address (word-aligned, after the entry)
};

}  // namespace tovaquarn::game
