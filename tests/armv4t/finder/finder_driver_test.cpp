// Function finder driver: the queue with its limits, origins and statistics, cutting, mid entries,
// exclusions.
#include <gtest/gtest.h>

#include "armv4t/finder/finder_test_image.h"
#include "armv4t/finder/function_finder.h"

namespace tovaquarn {
namespace {

using namespace test;

constexpr uint32_t kBase = 0x08000000;

FunctionSeed seed(uint32_t addr, CpuMode mode, bool pinned = false) {
    return {addr, mode, "", 0, false, pinned};
}

// A chain of ARM functions at 0x100 x i, each calling the next, the last returning.
TestImage call_chain(unsigned length) {
    TestImage image(kBase, 0x100 * (length + 1));
    for (unsigned i = 0; i < length; ++i) {
        const uint32_t at = kBase + 0x100 * i;
        if (i + 1 < length)
            image.arm(at, {kArmPushR4Lr, arm_bl(at + 4, at + 0x100), kArmPopR4Pc});
        else
            image.arm(at, {kArmBxLr});
    }
    return image;
}

TEST(FinderDriver, without_seeds_nothing_happens) {
    TestImage image(kBase, 0x100);
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.run(256);
    EXPECT_TRUE(finder.functions.empty());
    EXPECT_EQ(finder.function_count + finder.user_seed_count + finder.code_copy_seed_count +
                  finder.discovered_only_count + finder.seeded_only_count + finder.mid_entry_count,
              0u);
}

TEST(FinderDriver, user_seeds_are_explored_past_the_limit_and_copies_are_not) {
    TestImage image = call_chain(6);
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.add_seed(seed(kBase, CpuMode::Arm));
    finder.add_seed(seed(kBase, CpuMode::Arm)); // a second entry with the same key yields nothing
    finder.run(2);
    ASSERT_EQ(finder.functions.size(), 6u); // an ARM BL notes its target only, not its return point
    EXPECT_EQ(finder.user_seed_count, 2u);
    EXPECT_EQ(finder.seeded_only_count, 1u);
    EXPECT_EQ(finder.discovered_only_count, 5u);
    EXPECT_EQ(finder.arm_function_count, 6u);
    EXPECT_EQ(finder.functions[0].end, kBase + 0xC);
    EXPECT_EQ(finder.functions[5].entry, kBase + 0x500);

    // The same chain copied to RAM: its prologues become code-copy seeds, skipped once the limit is met.
    FunctionFinder copies(image.data(), image.size(), kBase);
    copies.add_code_copy(0x03000000, kBase, static_cast<uint32_t>(image.size()), "copy");
    copies.add_seed(seed(kBase + 0x500, CpuMode::Arm));
    copies.add_seed({0x03000500, CpuMode::Arm, "ram", 0, false, false});
    copies.run(2);
    EXPECT_EQ(copies.code_copy_seed_count, 5u);
    EXPECT_EQ(copies.functions.size(), 2u);
    const Function* ram = copies.find_function(0x03000500, CpuMode::Arm);
    ASSERT_NE(ram, nullptr);
    EXPECT_EQ(ram->source, kBase + 0x500);
    EXPECT_EQ(ram->name, "ram");
}

TEST(FinderDriver, copied_code_and_other_modes_never_cut_each_other) {
    TestImage image = call_chain(3);
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.add_code_copy(0x03000000, kBase, static_cast<uint32_t>(image.size()), "copy");
    finder.add_seed(seed(kBase, CpuMode::Arm));
    finder.add_seed(seed(0x03000000, CpuMode::Arm));
    finder.add_seed(seed(kBase + 4, CpuMode::Thumb));
    finder.run(1000);
    const Function* rom = finder.find_function(kBase, CpuMode::Arm);
    const Function* ram = finder.find_function(0x03000000, CpuMode::Arm);
    ASSERT_TRUE(rom && ram);
    EXPECT_EQ(rom->end, kBase + 0xC); // the Thumb seed at 0x08000004 does not cut it
    EXPECT_EQ(ram->end, 0x0300000Cu);
    const Function* ram_callee = finder.find_function(0x03000100, CpuMode::Arm);
    ASSERT_NE(ram_callee, nullptr);
    EXPECT_EQ(ram_callee->source, kBase + 0x100); // the copy's call target keeps the copy's displacement
    EXPECT_EQ(finder.code_copy_seed_count, 1u);   // the push at 0x03000100; 0x03000000 is a user seed
}

TEST(FinderDriver, pinned_entries_become_mid_entries_of_the_innermost_function) {
    TestImage image(kBase, 0x400);
    for (uint32_t a = kBase; a < kBase + 0x40; a += 4)
        image.put32(a, kArmNop);
    image.put32(kBase + 0x40, kArmBxLr);
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.add_seed(seed(kBase, CpuMode::Arm));
    finder.add_seed(seed(kBase + 0x10, CpuMode::Arm));       // cuts the first function
    finder.add_seed(seed(kBase + 0x20, CpuMode::Arm, true)); // resume point inside the second
    finder.add_seed(seed(kBase + 0x28, CpuMode::Arm, true));
    finder.add_seed(seed(kBase + 0x300, CpuMode::Arm, true)); // contained by nothing: stays
    finder.add_exclude(kBase + 0x300, "not wanted");
    finder.run(256);
    ASSERT_EQ(finder.functions.size(), 2u);
    EXPECT_EQ(finder.excluded_function_count, 1u);
    EXPECT_EQ(finder.functions[0].end, kBase + 0x10);
    EXPECT_EQ(finder.functions[1].entry, kBase + 0x10);
    EXPECT_EQ(finder.functions[1].end, kBase + 0x44);
    EXPECT_EQ(finder.functions[1].mid_entries, (std::vector<uint32_t>{kBase + 0x20, kBase + 0x28}));
    EXPECT_EQ(finder.mid_entry_count, 2u);
    EXPECT_EQ(finder.functions_with_mid_entries, 1u);

    FunctionFinder alone(image.data(), image.size(), kBase);
    alone.add_seed(seed(kBase + 0x300, CpuMode::Arm, true));
    alone.run(256);
    ASSERT_EQ(alone.functions.size(), 1u);
    EXPECT_TRUE(alone.functions[0].mid_entries.empty());
}

TEST(FinderDriver, every_instruction_can_be_a_mid_entry) {
    TestImage image(kBase, 0x100);
    image.thumb(kBase, {kThumbNop, kThumbNop, kThumbBxLr});
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.every_instruction_mid_entries = true;
    finder.add_seed(seed(kBase, CpuMode::Thumb));
    finder.run(256);
    ASSERT_EQ(finder.functions.size(), 1u);
    EXPECT_EQ(finder.functions[0].mid_entries, (std::vector<uint32_t>{kBase + 2, kBase + 4}));
    EXPECT_EQ(finder.mid_entry_count, 2u);
}

TEST(FinderDriver, seed_in_data_is_reported_and_explored) {
    TestImage image(kBase, 0x100);
    image.arm(kBase + 0x10, {kArmNop, kArmBxLr});
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.add_data_range(kBase + 0x10, kBase + 0x14, "pool");
    finder.add_seed({kBase + 0x10, CpuMode::Arm, "odd", 0, false, false});
    finder.run(256);
    ASSERT_EQ(finder.collisions.size(), 2u); // the seed, then its trace
    EXPECT_EQ(finder.collisions[0].kind, "seed");
    EXPECT_EQ(finder.collisions[0].owner_name, "odd");
    EXPECT_EQ(finder.collisions[1].kind, "branch");
    ASSERT_EQ(finder.functions.size(), 1u);
    EXPECT_EQ(finder.functions[0].end, kBase + 0x10);
}

TEST(FinderDriver, interworking_targets_become_functions_of_the_other_set) {
    TestImage image(kBase, 0x200);
    // Thumb at 0x00: BX pc; NOP -> ARM at 0x04: B 0x100 (ARM), and LDR r12, [pc, #0]; BX r12 at 0x100 to
    // Thumb 0x180.
    image.thumb(kBase, {0x4778, kThumbNop});
    image.put32(kBase + 4, arm_b(kBase + 4, kBase + 0x100));
    image.arm(kBase + 0x100, {0xE59FC000, 0xE12FFF1C, kBase + 0x181});
    image.thumb(kBase + 0x180, {kThumbMovsR0_1, kThumbBxLr});
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.add_seed(seed(kBase, CpuMode::Thumb));
    finder.run(256);
    EXPECT_NE(finder.find_function(kBase + 4, CpuMode::Arm), nullptr);
    EXPECT_NE(finder.find_function(kBase + 0x100, CpuMode::Arm), nullptr);
    EXPECT_NE(finder.find_function(kBase + 0x180, CpuMode::Thumb), nullptr);
    EXPECT_EQ(finder.find_function(kBase + 0x180, CpuMode::Arm), nullptr);
    EXPECT_EQ(finder.thumb_function_count, 2u);
}

} // namespace
} // namespace tovaquarn
