// The frame driver: from power-on through the stand-in firmware, gf_OrvinMain runs 300 frames with
// stubbed screen handlers: one input sample and one halted vertical-blank wait per pass, modes
// switched by the handlers' results, a soft reset by the button combination, and a reboot through
// the start-up code when gRebootGame is set.
#include <gtest/gtest.h>

#include <map>

#include "runtime/firmware_hle.h"
#include "system_core_fixture.h"

namespace tovaquarn::test {
namespace {

using namespace game;

class FrameDriverTest : public SystemCoreTest {
protected:
    // Each screen handler finishes (returns `result`) on the `after`-th call of an unbroken run of
    // calls to it; `effect` runs on that call first.
    struct Script {
        uint32_t after;
        uint32_t result;
        std::function<void()> effect;
    };
    void handler(uint32_t entry, Script script) {
        stub(entry, true, [this, entry, script] {
            if (sequence.empty() || sequence.back().first != entry) sequence.push_back({entry, 0});
            uint32_t streak = ++sequence.back().second;
            g_cpu.R[0] = 0;
            if (streak % script.after == 0) {
                if (script.effect) script.effect();
                g_cpu.R[0] = script.result;
            }
        });
    }
    std::vector<std::pair<uint32_t, uint32_t>> sequence;  // handler, calls in a row
};

TEST_F(FrameDriverTest, three_hundred_frames_of_passes_with_mode_switches_a_soft_reset_and_a_reboot) {
    std::string error;
    if (!place_guest_code(error) || !load_standin_firmware(error)) GTEST_SKIP() << error;
    uint32_t in_game_runs = 0;
    handler(kTitleModeStub, {3, 1, {}});
    handler(kIntroHandler, {5, 1, {}});
    handler(kTitleScreenHandler, {5, 1, {}});
    handler(kFileSelectHandler, {5, 2, {}});
    handler(kPauseScreenHandler, {10, 1, {}});
    handler(kInGameHandler, {20, 1, [&] {
                                 ++in_game_runs;
                                 if (in_game_runs == 1) machine.poke8(var::kPauseRequest, 1);  // pause
                                 if (in_game_runs == 2) machine.poke8(var::kRebootGame, 1);   // reboot
                                 if (in_game_runs == 3) machine.poke16(0x04000130, 0x03F0);  // A+B+SELECT+START
                             }});
    StubRecord& audio = stub(kUpdateAudio);
    StubRecord& sram_check = stub(kSramCheckAtBoot);
    stub(kInitializeAudio);
    stub(kScanlineEffectStop, true, [&] { machine.poke16(0x04000130, 0x03FF); });
    stub(kRestartSound);
    StubRecord& vblank = stub(kVBlankRoutine);
    StubRecord& reset_vblank = stub(kResetVBlankRoutine);
    StubRecord& startup_entries = stub(0x08FF0000);  // never called: keeps the count of stubs honest
    (void)startup_entries;

    machine.poke16(0x04000130, 0x03FF);
    machine.allow_bad_writes = false;
    tova::bios_hle_boot_skip(kStartVector);
    ASSERT_TRUE(run_frames(300, 5000000));

    const size_t passes = audio.calls.size();
    EXPECT_GE(passes, 295u);
    EXPECT_LE(passes, 301u) << "one pass per frame";
    // One keypad read per pass (the first pass after each start-up reads none, initialisation reads one).
    // (The pass under way when the 300th frame began may have sampled already.)
    size_t keypad_reads = 0;
    for (const BusAccess& a : machine.log) keypad_reads += !a.write && a.address == 0x04000130;
    EXPECT_GE(keypad_reads, passes);
    EXPECT_LE(keypad_reads, passes + 1);
    EXPECT_GE(machine.halts, passes - 3) << "every pass waits by halting";
    EXPECT_LE(machine.halts, passes + 1) << "one halt per frame: the wait ends at the first vertical blank";
    // Start-up at power-on, the reboot and the soft reset each validate the save memory once.
    EXPECT_EQ(sram_check.calls.size(), 3u);
    // The vertical-blank routine runs every frame, called from the RAM copy of the handler; the soft
    // reset installs its own.
    EXPECT_GE(vblank.calls.size() + reset_vblank.calls.size(), 295u);
    EXPECT_GE(reset_vblank.calls.size(), 1u);
    EXPECT_EQ(machine.peek32(var::kVectorWord), var::kInterruptCode);

    // The screens in the order the results and the mode variable chose them.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {kTitleModeStub, 3}, {kIntroHandler, 5},   {kTitleScreenHandler, 5}, {kFileSelectHandler, 5},
        {kInGameHandler, 20}, {kPauseScreenHandler, 10}, {kInGameHandler, 20},  // reboot requested
        {kTitleModeStub, 3}, {kIntroHandler, 5},   {kTitleScreenHandler, 5}, {kFileSelectHandler, 5},
        {kInGameHandler, 20},  // soft-reset combination held from here
        {kTitleModeStub, 3}, {kIntroHandler, 5},
    };
    ASSERT_GE(sequence.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sequence[i].first, expected[i].first) << "screen " << i;
        EXPECT_EQ(sequence[i].second, expected[i].second) << "screen " << i;
    }
    EXPECT_EQ(machine.peek8(var::kPauseRequest), 0u) << "cleared on leaving the pause screen";
}

}  // namespace
}  // namespace tovaquarn::test
