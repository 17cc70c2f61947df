// Host functions for a compiled guest program, built at test time: every code run of the program
// becomes one piece that runs its instructions with the frame translated code has (r15 store,
// yield test, fingerprint, tick) and the call, return, SWI and exception-return protocols, using
// the reference interpreter for the instructions' own effects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/dispatch.h"

namespace tovaquarn::test {

// One piece: guest instructions [start, end) in one instruction set.
struct GuestPiece {
    uint32_t start;
    uint32_t end;
    bool thumb;
};

// Reads the code runs of an ARM ELF image (function symbols and $a/$t/$d mapping symbols) that
// lie in [low, high); on failure returns false and sets `error`.
bool read_elf_pieces(const std::string& path, uint32_t low, uint32_t high, std::vector<GuestPiece>& pieces,
                     std::string& error);

// Turns pieces into registration records (every instruction a resume address); the returned
// records point into `resume_storage`, which must outlive them. At most kMaxGuestPieces pieces
// exist at a time (process-wide).
inline constexpr size_t kMaxGuestPieces = 192;
std::vector<GuestRoutine> make_piece_routines(const std::vector<GuestPiece>& pieces,
                                              std::vector<std::vector<uint32_t>>& resume_storage);

// Cross-checks for tests: pieces entered and pieces entered at a resume address.
struct PieceCounters {
    uint64_t entries = 0;
    uint64_t resumes = 0;
};
PieceCounters& piece_counters();

}  // namespace tovaquarn::test
