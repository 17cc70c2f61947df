// Which host routines a run uses: the game's on the supported cartridge, the firmware's on the supported
// dump, none under forced interpretation; the choice, its status lines and the registration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dispatch.h"

namespace tovaquarn {

// The images of a run and what the build supports.
struct GuestRoutineImages {
    std::span<const uint8_t> cartridge;        // from guest 0x08000000
    std::string_view cartridge_sha1;           // hexadecimal
    std::string_view supported_cartridge_sha1; // the build's; empty: recognised by the start-up code
    std::span<const uint8_t> firmware;         // from guest 0
    std::string_view firmware_sha1;
    std::string_view supported_firmware_sha1; // the build's; empty: by the vectors and service table
    bool forced_interpretation = false;       // registers nothing
};

// The choice for one set of routines.
struct RoutineSetChoice {
    bool on = false;
    size_t routines = 0; // registration records, when on
    std::string reason;
    // Entries of routines left to the guest code: a word chosen for them is not in their literal pool.
    std::vector<uint32_t> left_to_guest_code = {};
};
struct GuestRoutineChoice {
    RoutineSetChoice game;
    RoutineSetChoice firmware;
};

// Decides from the images alone; reads nothing else. On the game's cartridge, every routine with a
// chosen literal word (game/common/chosen_words.h) that its code does not load is left to the guest code.
GuestRoutineChoice choose_guest_routines(const GuestRoutineImages& images);
// "<name>=ON (<n> routines, <reason>)" or "<name>=OFF (<reason>)"; with routines left to the guest
// code, "; <m> left to guest code (literal words not found)" follows the reason.
std::string routine_status_line(std::string_view name, const RoutineSetChoice& choice);
// Replaces the runtime's registered routines by `arrays` and builds the dispatch tables (and the code
// symbol maps). False, with `error` saying why and nothing registered, when the merged table is refused
// (a duplicate entry, a misaligned address).
bool register_routine_arrays(std::span<const std::span<const GuestRoutine>> arrays, std::string& error);
// The same with the chosen sets: the game's arrays when the game is on (without the routines left to the
// guest code), the firmware's when it is on.
bool register_chosen_routines(const GuestRoutineChoice& choice, std::string& error);

// The session's step: chooses, prints the "game_routines=" and "firmware_routines=" status lines (unless
// `quiet`) and registers. False after printing the refusal on standard error.
bool install_guest_routines(const GuestRoutineImages& images, bool quiet);

} // namespace tovaquarn
