// Compiled guest programs run to completion through the decoders and the interpreter, checked against
// the same C source compiled for the host.
#include <gtest/gtest.h>

#include "support/guest_program.h"

namespace workload_host {
#define main workload_main
#include "guest/workload/workload.c"
#undef main
} // namespace workload_host

namespace {

using tovaquarn::test::GuestImage;
using tovaquarn::test::GuestMachine;

GuestImage load_or_fail(const std::string& name) {
    GuestImage image;
    std::string error;
    EXPECT_TRUE(tovaquarn::test::load_guest_image(name, image, error)) << error;
    return image;
}

TEST(GuestPrograms, workload_matches_host_build_in_arm_and_thumb) {
    const uint32_t expected = static_cast<uint32_t>(workload_host::workload_main());
    for (const char* name : {"workload_arm", "workload_thumb"}) {
        SCOPED_TRACE(name);
        const GuestImage image = load_or_fail(name);
        if (image.bytes.empty()) continue;
        GuestMachine machine(image);
        const GuestMachine::RunResult run = machine.run(20'000'000);
        ASSERT_TRUE(run.finished) << "stopped with outcome " << static_cast<int>(run.stop) << " at 0x"
                                  << std::hex << machine.state().R[15];
        EXPECT_EQ(machine.state().R[0], expected);
        EXPECT_EQ(machine.bus().unmapped_accesses(), 0u);
        EXPECT_GT(run.cycles, run.steps);
    }
}

TEST(GuestPrograms, demo_writes_its_line) {
    const GuestImage image = load_or_fail("demo");
    if (image.bytes.empty()) return;
    GuestMachine machine(image);
    ASSERT_TRUE(machine.run(10'000'000).finished);
    EXPECT_EQ(machine.read_string(machine.state().R[0]),
              "primes below 2000: 303 (sum 277050), fib(40) = 102334155");
}

TEST(GuestPrograms, loader_reports_missing_program) {
    GuestImage image;
    std::string error;
    EXPECT_FALSE(tovaquarn::test::load_guest_image("/nonexistent", "nothing", image, error));
    EXPECT_NE(error.find("nothing.bin"), std::string::npos);
}

} // namespace
