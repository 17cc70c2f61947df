// The choice of host routines for a run, its status lines and their registration before the tables are built.
#include "app/guest_routine_setup.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "app/game_recognition.h"
#include "app/literal_words.h"
#include "firmware/firmware_routines.h"
#include "game/game_routines.h"

namespace tovaquarn {
namespace {

size_t game_routine_count() {
    size_t count = 0;
    for (std::span<const GuestRoutine> routines : game::game_routine_arrays())
        count += routines.size();
    return count;
}

RoutineSetChoice choose(const ImageRecognition& recognition, bool forced, size_t routines) {
    if (forced) return {false, 0, "forced interpretation"};
    if (!recognition.recognised) return {false, 0, recognition.reason};
    return {true, routines, recognition.reason};
}

bool build_or_refuse(std::string& error) {
    try {
        build_dispatch_tables();
    } catch (const std::invalid_argument& refused) {
        clear_guest_routines();
        error = refused.what();
        return false;
    }
    return true;
}

} // namespace

GuestRoutineChoice choose_guest_routines(const GuestRoutineImages& images) {
    const bool forced = images.forced_interpretation;
    GuestRoutineChoice choice;
    choice.game =
        choose(recognise_cartridge(images.cartridge, images.cartridge_sha1, images.supported_cartridge_sha1),
               forced, game_routine_count());
    if (choice.game.on) {
        choice.game.left_to_guest_code = routines_with_unloaded_words(
            images.cartridge, game::game_routine_arrays(), game::game_chosen_word_arrays());
        choice.game.routines -= choice.game.left_to_guest_code.size();
    }
    choice.firmware =
        choose(recognise_firmware(images.firmware, images.firmware_sha1, images.supported_firmware_sha1),
               forced, firmware::firmware_routines().size());
    return choice;
}

std::string routine_status_line(std::string_view name, const RoutineSetChoice& choice) {
    std::string line(name);
    if (choice.on)
        line +=
            "=ON (" + std::to_string(choice.routines) + (choice.routines == 1 ? " routine, " : " routines, ");
    else
        line += "=OFF (";
    line += choice.reason;
    if (const size_t left = choice.left_to_guest_code.size(); left != 0)
        line += "; " + std::to_string(left) + " left to guest code (literal words not found)";
    return line + ")";
}

bool register_routine_arrays(std::span<const std::span<const GuestRoutine>> arrays, std::string& error) {
    clear_guest_routines();
    for (std::span<const GuestRoutine> routines : arrays)
        register_guest_routines(routines);
    return build_or_refuse(error);
}

bool register_chosen_routines(const GuestRoutineChoice& choice, std::string& error) {
    std::vector<std::span<const GuestRoutine>> arrays;
    if (choice.game.on) arrays = game::game_routine_arrays();
    if (choice.firmware.on) arrays.push_back(firmware::firmware_routines());
    const std::vector<uint32_t>& left = choice.game.left_to_guest_code;
    if (left.empty()) return register_routine_arrays(arrays, error);
    // The kept routines, copied (the registry keeps the copy until it is cleared).
    std::vector<GuestRoutine> kept;
    for (std::span<const GuestRoutine> array : arrays)
        for (const GuestRoutine& routine : array)
            if (!std::binary_search(left.begin(), left.end(), routine.entry)) kept.push_back(routine);
    clear_guest_routines();
    register_guest_routine_copy(std::move(kept));
    return build_or_refuse(error);
}

bool install_guest_routines(const GuestRoutineImages& images, bool quiet) {
    const GuestRoutineChoice choice = choose_guest_routines(images);
    if (!quiet) {
        std::printf("%s\n%s\n", routine_status_line("game_routines", choice.game).c_str(),
                    routine_status_line("firmware_routines", choice.firmware).c_str());
    }
    std::string error;
    if (register_chosen_routines(choice, error)) return true;
    std::fprintf(stderr, "[tovaquarn:runtime] host routine table refused: %s\n", error.c_str());
    return false;
}

} // namespace tovaquarn
