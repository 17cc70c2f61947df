// Savestate round trips on a running console: a compiled guest program driven by forced interpretation is
// saved, run on, loaded and run on again; the machine and everything it produces afterwards must repeat.
#include <gtest/gtest.h>

#include <filesystem>

#include "console_rig.h"

namespace tovaquarn::test {
namespace {

class SavestateRoundTrip : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        if (!rig.load("savestate_mix", error)) GTEST_SKIP() << error;
        rig.reset();
    }

    ConsoleRig rig;
};

// Steps that cover about fifteen frames of the program.
constexpr uint64_t kRunSteps = 30'000;

TEST_F(SavestateRoundTrip, load_restores_the_machine_and_the_run_after_it_repeats) {
    // Save during start-up, mid-frame while the program computes, and while the CPU is halted.
    for (const uint64_t warmup : {5'000ull, 23'457ull, 0ull}) {
        SCOPED_TRACE(warmup);
        rig.run(warmup);
        if (warmup == 0) {
            while (!rig.bus->io.halted)
                rig.run(1);
        }
        std::vector<uint8_t> state;
        std::string error;
        ASSERT_TRUE(debug::save_state_bytes(&state, rig.context(), &error)) << error;
        const uint64_t at_save = rig.machine_hash();
        const RunOutput first = rig.run(kRunSteps);
        const uint64_t after_first = rig.machine_hash();
        ASSERT_GE(first.frames.size(), 3u);
        ASSERT_GE(first.samples.size(), 1000u);
        ASSERT_NE(after_first, at_save);

        ASSERT_TRUE(debug::load_state_bytes(state.data(), state.size(), rig.context(), &error)) << error;
        EXPECT_EQ(rig.machine_hash(), at_save);
        const RunOutput second = rig.run(kRunSteps);
        EXPECT_EQ(second.frames, first.frames);
        EXPECT_EQ(second.samples, first.samples);
        EXPECT_EQ(rig.machine_hash(), after_first);
    }
}

TEST_F(SavestateRoundTrip, a_state_file_restores_the_run_in_a_freshly_started_console) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "tovaquarn_savestate_roundtrip";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "slot1.state").string();
    rig.run(12'345);
    std::string error;
    ASSERT_TRUE(debug::save_state(path.c_str(), rig.context(), &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    const uint64_t at_save = rig.machine_hash();
    const RunOutput first = rig.run(kRunSteps);

    rig.reset(); // power the console off and on: nothing of the first run survives but the file
    ASSERT_TRUE(debug::load_state(path.c_str(), rig.context(), &error)) << error;
    EXPECT_EQ(rig.machine_hash(), at_save);
    const RunOutput second = rig.run(kRunSteps);
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(second.samples, first.samples);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace tovaquarn::test
