// The guest-routine test harness: a fixture that runs gf_ routines through dispatch on the test
// console with automatic checks of the calling convention, stubs that stand in for any routine,
// runs of the same guest state through the reference interpreter, and a frame driver.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "runtime/runtime.h"
#include "support/game_machine.h"

namespace tovaquarn::test {

// Guest address the harness calls routines from (Thumb): a routine that returns normally comes
// back here through the caller's return record.
inline constexpr uint32_t kHarnessReturn = 0x08FFFF00;
// Stack top of the harness's calls (system mode).
inline constexpr uint32_t kHarnessStackTop = 0x03007F00;

// One call of a stubbed routine: its argument registers, the first stacked words and the length
// of the access log when it was called (compare with indices into GameMachine::log).
struct StubCall {
    std::array<uint32_t, 4> r;
    std::array<uint32_t, 4> stacked;
    size_t log_position;
};
struct StubRecord {
    uint32_t entry = 0;
    std::vector<StubCall> calls;
    // Run before the stub returns (through lr, with exchange); may set result registers. Empty:
    // the registers stay as the caller passed them.
    std::function<void()> behaviour;
};

// What a harness call ended with.
struct CallResult {
    bool returned = false;       // came back to the caller's return address
    ArmCpuState cpu{};           // guest registers after the call
    size_t log_begin = 0;        // index of the call's first access in GameMachine::log
    uint64_t cycles = 0;         // guest cycles the call took
    uint32_t r(int n) const { return cpu.R[n]; }
};

// Run-time switch for the automatic checks of `call_routine`.
struct CallChecks {
    bool callee_saved = true;  // r4-r11 and sp restored
    bool mode = true;          // processor mode restored
    bool depth = true;         // call-return depth restored
    bool no_poison = true;     // no read of an unplaced cartridge byte
    bool returns = true;       // came back to the caller (off for tests of unwinding)
};

class GameRoutineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a subsystem's registration array to the ones this test dispatches to (call before the
    // first call; `install` runs again automatically).
    void use_routines(std::span<const GuestRoutine> routines);
    // Replaces the routine at `entry` for this test by a stub that records its calls.
    StubRecord& stub(uint32_t entry, bool thumb = true, std::function<void()> behaviour = {});

    // Sets r0, r1, ... in order.
    void set_args(std::initializer_list<uint32_t> values);
    // Calls the routine at `entry` as a Thumb BL from kHarnessReturn: stacked arguments go below
    // sp (first at the lowest address). Checks the calling convention as `checks` says. After a
    // normal return sp is the caller's again; after an unwind the guest state is left as it is.
    CallResult call_routine(uint32_t entry, bool thumb = true, std::vector<uint32_t> stacked = {},
                            CallChecks checks = {});
    // Runs the same call in the reference interpreter over the cartridge's code (no dispatch,
    // no runtime): from the current guest state until the return to kHarnessReturn, at most
    // `max_steps` instructions. False (with a test failure) when it did not return.
    bool call_reference(uint32_t entry, bool thumb = true, std::vector<uint32_t> stacked = {},
                        uint64_t max_steps = 2000000);

    // Frame driver: the session step (dispatch, halt, tick to the next event) repeated until
    // `frames` more frames began (vertical blank starts) or `max_steps` steps ran. The step can
    // be replaced (session_step) by the session's own once the test needs it.
    bool run_frames(uint32_t frames, uint64_t max_steps = 1000000);
    std::function<void()> session_step;

    // Firmware code and code in work RAM (an interrupt handler copy, code copied onto the stack)
    // run through the interpreter bridge when dispatched; a cartridge miss still fails the test.
    void interpret_firmware_and_ram();
    // Loads the stand-in firmware image from the guest-program directory `dir` into
    // machine.firmware and interprets firmware and RAM code. False (with the reason) when the
    // image was not built.
    bool load_standin_firmware(const std::string& dir, std::string& error);
#ifdef TOVAQUARN_GUEST_DIR
    bool load_standin_firmware(std::string& error) { return load_standin_firmware(TOVAQUARN_GUEST_DIR, error); }
#endif

    // Installs the registration arrays, with the stubs in place of their routines.
    void install();

    GameMachine machine;
    SyntheticCartridge& cart = machine.cart;

private:
    std::vector<std::span<const GuestRoutine>> arrays_;
    std::vector<GuestRoutine> merged_;
    std::vector<std::unique_ptr<StubRecord>> stubs_;
    bool dirty_ = true;
};

// Names of the guest registers whose values differ between two states (r0-r15 by `mask`, bit n = rn).
std::string register_differences(const ArmCpuState& a, const ArmCpuState& b, uint32_t mask);

// The user's cartridge image named by TOVAQUARN_TEST_CARTRIDGE, or nothing when the variable is
// unset or empty (a set but unreadable file fails the test).
std::optional<std::vector<uint8_t>> user_cartridge();

}  // namespace tovaquarn::test
