// Every registered resume address of every game routine lands on its own label: dispatched alone,
// the routine must not reach its entry switch's default (which would restart it from its top).
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "game/common/resume_list.h"
#include "game/game_routines.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

// Thrown at the first guest read after the resumed routine took its label: the probe ends there.
struct Landed {};

int stop_at_first_read(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t*) { throw Landed{}; }

class ResumePointRegistryTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        unwind_sweep = false;
        machine.allow_bad_writes = true;
    }
    void TearDown() override {
        g_runtime_bus_read_override = nullptr;
        set_dispatch_fallbacks(nullptr, nullptr, nullptr);
        GameRoutineTest::TearDown();
    }
};

// The routine was entered at `address` and took a label when the default's counter stayed put.
bool lands_on_label(const GuestRoutine& routine, uint32_t address) {
    const GuestRoutine alone[] = {routine};
    clear_guest_routines();
    register_guest_routines(alone);
    build_dispatch_tables();
    reset_runtime_state();
    g_cpu = ArmCpuState{};
    g_cpu.cpsr = kModeSystem | (routine.thumb ? kCpsrT : 0u);
    g_cpu.R[13] = kHarnessStackTop - 0x100;
    g_cpu.R[15] = address;
    // Any dispatch away from the routine (a call, a return) ends the probe as well.
    set_dispatch_fallbacks(nullptr, [](uint32_t) { throw Landed{}; }, nullptr);
    g_runtime_bus_read_override = stop_at_first_read;
    const uint64_t before = game::resume_unknown_count();
    try {
        runtime_dispatch(address);
    } catch (const Landed&) {
    }
    g_runtime_bus_read_override = nullptr;
    return game::resume_unknown_count() == before;
}

TEST_F(ResumePointRegistryTest, EveryResumeAddressLandsOnItsLabel) {
    size_t probed = 0;
    std::ostringstream drifted;
    for (std::span<const GuestRoutine> array : game::game_routine_arrays()) {
        for (const GuestRoutine& routine : array) {
            for (uint32_t address : routine.resume) {
                if (address == routine.entry) continue;
                ++probed;
                if (!lands_on_label(routine, address))
                    drifted << " " << routine.name << "@0x" << std::hex << address << std::dec;
            }
        }
    }
    EXPECT_GT(probed, 50u);
    EXPECT_EQ(drifted.str(), "") << "resume addresses that reach the entry switch's default:";
}

}  // namespace
}  // namespace tovaquarn::test
