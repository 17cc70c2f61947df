// Fixture of the system core's tests: the subsystem and the runtime library dispatched on the test
// console, and a synthetic cartridge whose literal words point the routines at named test variables.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/runtime_library/runtime_library.h"
#include "game/system_core/resume_points.h"
#include "game/system_core/system_core.h"
#include "support/game_harness.h"
#include "support/guest_program.h"

namespace tovaquarn::test {

// Guest variables of the layout (work RAM).
namespace var {
inline constexpr uint32_t kMainGameMode = 0x03000BDE;
inline constexpr uint32_t kDisableSoftReset = 0x03000025;
inline constexpr uint32_t kInterruptCode = 0x03000BE8;
inline constexpr uint32_t kOamData = 0x03000DE8;
inline constexpr uint32_t kButtonInput = 0x030011E8;
inline constexpr uint32_t kButtonInputCopy = 0x030011EA;
inline constexpr uint32_t kChangedInput = 0x030011EC;
inline constexpr uint32_t kNextOamSlot = 0x030011EE;
inline constexpr uint32_t kVectorWord = 0x03007FFC;
inline constexpr uint32_t kSubGameMode1 = 0x03001A00;
inline constexpr uint32_t kFrameCounter8 = 0x03001A02;
inline constexpr uint32_t kFrameCounter16 = 0x03001A04;
inline constexpr uint32_t kInterruptFlags = 0x03001A06;
inline constexpr uint32_t kClearedEveryFrame = 0x03001A08;
inline constexpr uint32_t kRebootGame = 0x03001A09;
inline constexpr uint32_t kVBlankSecond = 0x03001A0A;
inline constexpr uint32_t kTitleSubState = 0x03001A10;
inline constexpr uint32_t kTitleResult = 0x03001A11;
inline constexpr uint32_t kFileSelectSubState = 0x03001A12;
inline constexpr uint32_t kFileSelectResult = 0x03001A13;
inline constexpr uint32_t kPauseRequest = 0x03001A14;
inline constexpr uint32_t kCutsceneRequest = 0x03001A15;
inline constexpr uint32_t kPlayedCutscene = 0x03001A16;
inline constexpr uint32_t kReturnToMode14 = 0x03001A17;
inline constexpr uint32_t kGameOverResult = 0x03001A18;
inline constexpr uint32_t kMostRecentSaveFile = 0x03000B8D;
}  // namespace var

// Other test addresses.
inline constexpr uint32_t kVBlankRoutine = 0x08010000;      // stub installed by initialisation
inline constexpr uint32_t kResetVBlankRoutine = 0x08010010;  // stub installed by the soft reset
inline constexpr uint32_t kEraseBuffer = 0x02030000;

class SystemCoreTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(game::system_core_routines());
        use_routines(game::runtime_library_routines());
        place_layout();
        relocate_variables();
        sweep_compares_accesses = true;
    }

    // Every literal word and table of the subsystem, each variable at its own address.
    void place_layout();
    // The interrupt handler and the two save-memory loops as guest code (skips without guest programs).
    bool place_guest_code(std::string& error);
    // Relocation mode for the work-RAM variables and buffers the placed words name (see
    // relocate_variable), the copies in video RAM: initialisation and the soft reset fill both work
    // RAMs, which must not reach the copies.
    void relocate_variables();
    // What the two work-RAM fills of initialisation and the soft reset do to the relocated variables
    // in the game: clears every copy (a stub of the first callee after the fills calls it).
    void fill_variable_copies() {
        for (const Relocation& r : relocations()) seed_pattern(r.copy, r.size, 0);
    }
    // A word placed by the layout as the game sees it (for checks): the game's address of a
    // relocated variable.
    uint32_t literal(uint32_t word) { return game_view(machine.peek32(word)); }

    // Address of the single-case variable behind a literal word of the main routine.
    static uint32_t case_variable(uint32_t word);
    // Every literal word and table entry of the main routine's mode cases.
    static std::vector<uint32_t> main_routine_words();
};

}  // namespace tovaquarn::test
