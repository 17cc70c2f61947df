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
#include <string>
#include <string_view>
#include <vector>

#include "runtime/runtime.h"
#include "support/game_machine.h"

namespace tovaquarn::test {

// Guest address the harness calls routines from (Thumb): a routine that returns normally comes
// back here through the caller's return record.
inline constexpr uint32_t kHarnessReturn = 0x08FFFF00;
// Stack top of the harness's calls (system mode).
inline constexpr uint32_t kHarnessStackTop = 0x03007F00;

// One call of a stubbed routine: its argument registers, the first stacked words, the length
// of the access log when it was called (compare with indices into GameMachine::log) and the
// return address the caller passed (lr, Thumb bit included).
struct StubCall {
    std::array<uint32_t, 4> r;
    std::array<uint32_t, 4> stacked;
    size_t log_position;
    uint32_t lr = 0;
    uint64_t order = 0;  // 1-based index among all stub calls of the test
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
    bool sweep = true;         // the unwind sweep (also switched by GameRoutineTest::unwind_sweep)
};

// A RAM variable whose cartridge word points at a copy away from the game's own address.
struct Relocation {
    uint32_t word;          // the cartridge word that names the variable
    uint32_t game_address;  // where the game keeps it
    uint32_t copy;          // where the word points in this test
    uint32_t size;
    std::string name;
};

// Seeding helpers (section "Tests that can fail" of the contract).
inline constexpr uint8_t kSeedPattern = 0xC5;   // RAM a routine writes starts as this byte
// `value` with the top bit of its width set (1, 2 or 4 bytes), so a narrower access loses it.
constexpr uint32_t high_bits(uint32_t value, uint32_t width) {
    return width == 1 ? (value | 0x80u) & 0xFFu : width == 2 ? (value | 0x8000u) & 0xFFFFu : value | 0x80000000u;
}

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

    // Unwind sweep: after a plain `call_routine` that returned, the same call runs again from the
    // same state once per stub call it made, that call unwinding (the stub does its work, then
    // leaves its return pending as a halt or yield would: the host stack unwinds to the harness);
    // the session then resumes the stub's return and runs until the routine returns to the
    // harness. Every run must reach the plain run's end state (memories, r0, r4-r11, sp and the
    // stub calls after the unwound one). The resumed return address must be a resume point of a
    // registered routine; else the run fails naming the call. Stub behaviours must not keep state
    // of their own across calls (a counter in the lambda): switch the sweep off for such tests.
    bool unwind_sweep = true;
    // Opt-in: the unwound run's accesses after the stub's return (cartridge reads left out) must
    // also equal the plain run's after that stub call, address, width, value and order alike, so a
    // resume label that reaches a variable through another word (see `alias`) or with another
    // width fails although the memories end alike.
    bool sweep_compares_accesses = false;
    // Registers compared between the plain run and each unwound run (bit n = rn).
    uint32_t sweep_register_mask = 0x2FF1;
    // Unwound runs made by the sweeps of this test (tests of the harness read it).
    uint32_t sweep_runs = 0;
    // Test-side state that stub behaviours change (a call-order list, a counter): the sweep saves
    // it with the guest state and puts it back, so the unwound runs neither add to it nor start
    // from the plain run's end.
    template <class T>
    void sweep_keeps(T& value) {
        keepers_.push_back([&value] { return std::function<void()>([&value, copy = value] { value = copy; }); });
    }

    // Relocation mode: places the cartridge word `word` pointing at a copy of the RAM variable at
    // `game_address` (`size` bytes) in the relocation area, fills the game's own bytes with a
    // pattern, and returns the copy's address (seed and check the copy). Each word gets its own
    // copy; after every call the harness fails a read or write of a relocated variable at its
    // game address (a hard-coded address or a word taken from a sibling).
    uint32_t relocate(uint32_t word, uint32_t game_address, uint32_t size, std::string_view name = {});
    const std::vector<Relocation>& relocations() const { return relocations_; }
    // Relocation mode for a whole fixture: tests seed and check the variable at `game_address`
    // (`size` bytes) as the game keeps it, while the routines reach it only through a copy. At each
    // `call_routine` the cartridge words placed with the variable's game address as value point at
    // its copy (one copy per variable, shared by its words: a routine and its callees pass values
    // through it), the copy takes the game bytes, the game bytes a pattern that fails on access;
    // after the call the game bytes take the copy's. `variable_copy` is the copy (0 before a call).
    void relocate_variable(uint32_t game_address, uint32_t size, std::string_view name);
    uint32_t variable_copy(uint32_t game_address) const;
    // An address as the game sees it: inside a relocated copy, the variable's game address; the
    // game's own address of a relocated variable (which a routine cannot have from its word) as
    // kHardCodedAddress; any other address as it is. For reading access logs and stored pointers.
    uint32_t game_view(uint32_t address) const;
    static constexpr uint32_t kHardCodedAddress = 0xBADBAD00;
    // The `k`-th mirror of a work-RAM address (the console repeats each work RAM over its 16 MiB
    // region): words of one variable pointing at different mirrors share its bytes while the access
    // log shows which word each access came through (`mirror_of`).
    static uint32_t alias(uint32_t address, uint32_t k);
    // Which mirror a work-RAM address is (0 for the RAM itself).
    static uint32_t mirror_of(uint32_t address);
    // Start of the relocation area (EWRAM's top 16 KiB unless a test moves it before relocating).
    uint32_t relocation_area = 0x0203C000;
    // Fills `size` bytes at `address` with `pattern`: RAM the routine writes starts from a value
    // no write of the routine leaves, so a deleted write shows.
    void seed_pattern(uint32_t address, uint32_t size, uint8_t pattern = kSeedPattern);

    // Called once per test suite: warns (without failing) about cartridge words that fixtures of the
    // suite placed and no routine read in any of its tests.
    static void TearDownTestSuite();

    GameMachine machine;
    SyntheticCartridge& cart = machine.cart;

private:
    struct SweepSnapshot;
    SweepSnapshot snapshot() const;
    void restore(const SweepSnapshot& state);
    void run_sweep(uint32_t entry, bool thumb, const CallResult& plain, const SweepSnapshot& start,
                   size_t first_stub_call);
    void check_relocations(size_t log_begin);
    bool caller_is_pending(uint32_t return_address) const;
    uint32_t caller_of(uint32_t return_address) const;
    void note_unread_words();
    struct VariableCopy {
        uint32_t game, size;
        std::string name;
        uint32_t copy;
    };
    void variables_in();
    void variables_out();
    std::vector<VariableCopy> variables_;

    std::vector<std::function<std::function<void()>()>> keepers_;
    std::vector<Relocation> relocations_;
    uint32_t relocation_next_ = 0;
    bool sweeping_ = false;
    bool called_ = false;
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
