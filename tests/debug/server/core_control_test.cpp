// The headless control block against a fake core (frames every few steps) and the observe request slot.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

#include "debug/server/core_control.h"
#include "debug/server/observe_slot.h"

namespace tovaquarn::test {
namespace {

using debug::CoreControl;

// A machine whose frame marker advances every `steps_per_frame` steps (never when 0).
struct FakeCore {
    uint64_t steps = 0;
    uint64_t frames = 0;
    uint64_t steps_per_frame = 10;

    debug::CoreHooks hooks() {
        debug::CoreHooks h;
        h.step = [this] {
            ++steps;
            if (steps_per_frame != 0 && steps % steps_per_frame == 0) ++frames;
        };
        h.frame_marker = [this] { return frames; };
        h.sample = [this] {
            return debug::CoreSample{0x08000000u + static_cast<uint32_t>(steps), 0x1F, frames, frames};
        };
        return h;
    }
};

class CoreControlTest : public testing::Test {
  protected:
    void start(uint64_t budget = debug::kCoreStepBudget) {
        thread = std::thread([this, budget] { control.run_core(core.hooks(), budget); });
    }
    void TearDown() override {
        control.quit();
        if (thread.joinable()) thread.join();
    }
    FakeCore core;
    CoreControl control;
    std::thread thread;
};

TEST_F(CoreControlTest, StartsParkedAndStepsOneFrameAtATime) {
    start();
    EXPECT_EQ(control.run_state(), CoreControl::kPaused);
    EXPECT_TRUE(control.step_frame());
    EXPECT_EQ(control.run_state(), CoreControl::kPaused);
    std::string error;
    uint64_t frames = 0;
    EXPECT_TRUE(control.with_parked([&] { frames = core.frames; }, error));
    EXPECT_EQ(frames, 1u);
    EXPECT_TRUE(control.step_frame());
    EXPECT_TRUE(control.with_parked([&] { frames = core.frames; }, error));
    EXPECT_EQ(frames, 2u);
    const auto status = nlohmann::json::parse(control.status_json());
    EXPECT_EQ(status["run"], "paused");
    EXPECT_EQ(status["parked"], true);
    EXPECT_EQ(status["frame"], 2);
    EXPECT_EQ(status["pc"], "0x08000014");
}

TEST_F(CoreControlTest, MachineIsAccessibleRightAfterEveryStep) {
    core.steps_per_frame = 1;
    start();
    std::string error;
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(control.step_frame());
        uint64_t frames = 0;
        ASSERT_TRUE(control.with_parked([&] { frames = core.frames; }, error))
            << "step " << i << ": " << error;
        ASSERT_EQ(frames, static_cast<uint64_t>(i + 1));
    }
}

TEST_F(CoreControlTest, RunningCoreRefusesMachineAccessUntilPaused) {
    start();
    control.resume();
    std::string error;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (control.parked() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    bool ran = false;
    EXPECT_FALSE(control.with_parked([&] { ran = true; }, error));
    EXPECT_FALSE(ran);
    EXPECT_EQ(error, "core running \xe2\x80\x94 pause first");
    EXPECT_EQ(nlohmann::json::parse(control.status_json())["run"], "running");
    EXPECT_TRUE(control.park(error));
    EXPECT_EQ(control.run_state(), CoreControl::kPaused);
    EXPECT_TRUE(control.with_parked([&] { ran = true; }, error));
    EXPECT_TRUE(ran);
}

TEST_F(CoreControlTest, BudgetWithoutAFrameFailsTheStepAndParksARunningCore) {
    core.steps_per_frame = 0;
    start(1000);
    EXPECT_FALSE(control.step_frame());
    control.resume();
    std::string error;
    EXPECT_TRUE(control.park(error));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (control.run_state() != CoreControl::kPaused && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(control.run_state(), CoreControl::kPaused);
}

TEST(ObserveSlotTest, FrameLoopRunsTheRequestAndShutdownAnswersWaiters) {
    debug::ObserveSlot slot;
    std::atomic<bool> stop{false};
    int value = 0;
    std::thread frame_loop([&] {
        while (!stop) {
            slot.serve();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::string error;
    EXPECT_TRUE(slot.submit([&] { value = 5; }, error));
    EXPECT_EQ(value, 5);
    stop = true;
    frame_loop.join();

    std::thread waiter([&] {
        std::string why;
        EXPECT_FALSE(slot.submit([&] { value = 6; }, why));
        EXPECT_EQ(why, "shutting down");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    slot.shutdown();
    waiter.join();
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(slot.submit([] {}, error));
    EXPECT_EQ(error, "shutting down");
}

TEST(ObserveSlotTest, SecondRequestWhileOneIsPendingIsRefusedAtOnce) {
    debug::ObserveSlot slot;
    std::atomic<bool> first_queued{false};
    std::thread first([&] {
        std::string error;
        first_queued = true;
        EXPECT_TRUE(slot.submit([] {}, error));
    });
    while (!first_queued || !slot.pending())
        std::this_thread::yield();
    std::string error;
    EXPECT_FALSE(slot.submit([] {}, error));
    EXPECT_EQ(error, "another request pending");
    slot.serve();
    first.join();
}

} // namespace
} // namespace tovaquarn::test
