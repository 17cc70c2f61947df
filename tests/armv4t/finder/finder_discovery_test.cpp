// Function finder: tracing one function, its targets and ending rules, value tracking and jump-table
// recovery.
#include <algorithm>

#include <gtest/gtest.h>

#include "armv4t/finder/finder_test_image.h"
#include "armv4t/finder/function_finder.h"

namespace tovaquarn {
namespace {

using namespace test;

constexpr uint32_t kBase = 0x08000000;

bool has_target(const Function& fn, uint32_t t) {
    return std::find(fn.targets.begin(), fn.targets.end(), t) != fn.targets.end();
}

TEST(FinderDiscovery, thumb_branches_calls_and_returns) {
    TestImage image(kBase, 0x2000);
    uint32_t a = kBase + 0x100;
    // 0x100: BEQ 0x110; BL 0x1000 (0x102/0x104); SWI 5; BX LR
    image.put16(a, thumb_bcond(a, 0, kBase + 0x110));
    image.put16(a + 2, thumb_bl_hi(a + 2, kBase + 0x1000));
    image.put16(a + 4, thumb_bl_lo(a + 2, kBase + 0x1000));
    image.thumb(a + 6, {0xDF05, kThumbBxLr});
    // 0x200: NOP; B 0x100 (backwards, ends the function)
    image.thumb(kBase + 0x200, {kThumbNop, thumb_b(kBase + 0x202, kBase + 0x100), kThumbNop});
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.discover_one(kBase + 0x100, CpuMode::Thumb, "", 0, false);
    ASSERT_EQ(finder.functions.size(), 1u);
    const Function& fn = finder.functions[0];
    EXPECT_EQ(fn.name, "tfunc_08000100");
    EXPECT_EQ(fn.source, kBase + 0x100);
    EXPECT_EQ(fn.end, kBase + 0x10A);
    EXPECT_EQ(fn.scan_end, fn.end);
    EXPECT_EQ(fn.targets,
              (std::vector<uint32_t>{kBase + 0x110, kBase + 0x1000, kBase + 0x106, kBase + 0x108}));
    EXPECT_TRUE(fn.has_indirect_branch);

    finder.discover_one(kBase + 0x100, CpuMode::Thumb, "again", 0, false);
    EXPECT_EQ(finder.functions.size(), 1u);
    finder.discover_one(kBase + 0x200, CpuMode::Thumb, "loop", 0, false);
    ASSERT_EQ(finder.functions.size(), 2u);
    EXPECT_EQ(finder.functions[1].end, kBase + 0x204);
    EXPECT_EQ(finder.functions[1].targets, (std::vector<uint32_t>{kBase + 0x100}));
    // The same address in ARM is another function.
    finder.discover_one(kBase + 0x100, CpuMode::Arm, "", 0, false);
    EXPECT_EQ(finder.functions.size(), 3u);
    EXPECT_EQ(finder.functions[2].name, "afunc_08000100");
}

TEST(FinderDiscovery, arm_endings) {
    TestImage image(kBase, 0x1000);
    // 0x000: BL 0x400; BXNE LR
    image.arm(kBase, {arm_bl(kBase, kBase + 0x400), 0x112FFF1E});
    // 0x100: POP {r4, pc}
    image.arm(kBase + 0x100, {kArmNop, kArmPopR4Pc});
    // 0x200: undefined stops the trace and is not part of it
    image.arm(kBase + 0x200, {kArmNop, 0xE7F000F0});
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.discover_one(kBase, CpuMode::Arm, "f", 0, false);
    finder.discover_one(kBase + 0x100, CpuMode::Arm, "g", 0, false);
    finder.discover_one(kBase + 0x200, CpuMode::Arm, "h", 0, false);
    ASSERT_EQ(finder.functions.size(), 3u);
    EXPECT_EQ(finder.functions[0].targets,
              (std::vector<uint32_t>{kBase + 0x400, kBase + 8})); // BL: target only
    EXPECT_EQ(finder.functions[0].end, kBase + 8);
    EXPECT_EQ(finder.functions[1].end, kBase + 0x108);
    EXPECT_EQ(finder.functions[2].end, kBase + 0x204);
    EXPECT_EQ(finder.undefined_stops, 1u);
}

TEST(FinderDiscovery, straight_code_stops_at_the_budget_or_the_image_end) {
    TestImage image(kBase, 0x8000);
    for (uint32_t a = kBase; a < kBase + 0x8000; a += 4)
        image.put32(a, kArmNop);
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.discover_one(kBase, CpuMode::Arm, "", 0, false);
    finder.discover_one(kBase + 0x7FF0, CpuMode::Arm, "", 0, false);
    finder.discover_one(kBase + 0x7FFE, CpuMode::Arm, "", 0, false); // half an instruction left
    ASSERT_EQ(finder.functions.size(), 3u);
    EXPECT_EQ(finder.functions[0].end, kBase + 4096 * 4);
    EXPECT_EQ(finder.functions[1].end, kBase + 0x8000);
    EXPECT_EQ(finder.functions[2].end, kBase + 0x7FFE); // empty
}

TEST(FinderDiscovery, data_ranges_end_traces_and_trial_mode_discards) {
    TestImage image(kBase, 0x1000);
    // 0x000: MOVS r0, #1; BL 0x800 (other function, Thumb); BEQ 0x80 (into data); BX LR
    image.put16(kBase, kThumbMovsR0_1);
    image.put16(kBase + 2, thumb_bl_hi(kBase + 2, kBase + 0x800));
    image.put16(kBase + 4, thumb_bl_lo(kBase + 2, kBase + 0x800));
    image.put16(kBase + 6, thumb_bcond(kBase + 6, 0, kBase + 0x80));
    image.put16(kBase + 8, kThumbBxLr);
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.add_data_range(kBase + 0x80, kBase + 0x100, "table");
    finder.pending_seeds.push_back({kBase + 0x900, CpuMode::Arm, "", 0, true, false});
    finder.discover_one(kBase, CpuMode::Thumb, "", 0, true);
    EXPECT_TRUE(finder.functions.empty());
    EXPECT_TRUE(finder.pending_seeds.empty());
    EXPECT_TRUE(finder.collisions.empty());
    EXPECT_FALSE(finder.trial_collision);
    EXPECT_TRUE(finder.function_index.empty());
    // Outside trial mode the branch is a collision and the function stays.
    finder.discover_one(kBase, CpuMode::Thumb, "", 0, false);
    ASSERT_EQ(finder.functions.size(), 1u);
    ASSERT_EQ(finder.collisions.size(), 1u);
    EXPECT_EQ(finder.collisions[0].kind, "branch");
    EXPECT_EQ(finder.collisions[0].range_name, "table");
    EXPECT_FALSE(has_target(finder.functions[0], kBase + 0x80));
    // An entry inside data: an empty function with one collision.
    finder.discover_one(kBase + 0x90, CpuMode::Arm, "", 0, false);
    ASSERT_EQ(finder.functions.size(), 2u);
    EXPECT_EQ(finder.functions[1].end, kBase + 0x90);
    EXPECT_EQ(finder.collisions.size(), 2u);
}

// The Thumb switch: CMP r0, #4; B<cc>; LSL r0, r0, #2; LDR r1, =0x08200000; ADD r0, r0, r1; LDR r0, [r0];
// MOV pc, r0, with the cases at 0x08000100 + 0x10 i.
struct ThumbSwitch {
    TestImage image{kBase, 0x200100};
    static constexpr uint32_t kTable = 0x08200000;

    explicit ThumbSwitch(unsigned cond, unsigned cases = 5) {
        for (uint32_t a = kBase + 0x100; a < kBase + 0x200; a += 2)
            image.put16(a, kThumbBxLr);
        image.put16(kBase, 0x2804);                                         // cmp r0, #4
        image.put16(kBase + 2, thumb_bcond(kBase + 2, cond, kBase + 0x20)); // to the default or the cases
        image.thumb(kBase + 4,
                    {0x0080, 0x4902, 0x1840, 0x6800, 0x4687}); // lsls; ldr r1, [pc, #8]; adds; ldr; mov pc
        image.put32(kBase + 0x10, kTable);
        image.put16(kBase + 0x20, kThumbBxLr);
        for (unsigned i = 0; i < cases; ++i)
            image.put32(kTable + 4 * i, kBase + 0x100 + 0x10 * i + 1);
    }
};

TEST(FinderJumpTables, bounded_thumb_switch_becomes_seeds_and_data) {
    ThumbSwitch sw(8); // BHI default
    FunctionFinder finder(sw.image.data(), sw.image.size(), kBase);
    finder.jump_tables_enabled = true;
    finder.discover_one(kBase, CpuMode::Thumb, "", 0, false);
    ASSERT_EQ(finder.jump_tables.size(), 1u);
    const auto& table = finder.jump_tables[0];
    EXPECT_EQ(table.base, ThumbSwitch::kTable);
    EXPECT_EQ(table.count, 5u);
    EXPECT_EQ(table.site, kBase + 0xC);
    EXPECT_TRUE(table.bounded);
    EXPECT_FALSE(table.bx_style);
    ASSERT_EQ(finder.pending_seeds.size(), 5u);
    EXPECT_EQ(finder.pending_seeds[0].name, "autojt_08200000_00");
    EXPECT_EQ(finder.pending_seeds[4].name, "autojt_08200000_04");
    EXPECT_EQ(finder.pending_seeds[4].addr, kBase + 0x140);
    EXPECT_TRUE(is_thumb(finder.pending_seeds[4].mode));
    EXPECT_FALSE(finder.pending_seeds[4].speculative);
    ASSERT_EQ(finder.data_ranges.size(), 1u);
    EXPECT_EQ(finder.data_ranges[0].start, 0x08200000u);
    EXPECT_EQ(finder.data_ranges[0].end, 0x08200014u);
    EXPECT_EQ(finder.jt_emitted, 1u);
    EXPECT_EQ(finder.jt_cases, 5u);
    EXPECT_TRUE(finder.seed_bounds.empty());
}

TEST(FinderJumpTables, bound_on_the_taken_branch_goes_to_its_target) {
    ThumbSwitch sw(9); // BLS to the case code: no bound on the fall-through
    FunctionFinder finder(sw.image.data(), sw.image.size(), kBase);
    finder.jump_tables_enabled = true;
    finder.discover_one(kBase, CpuMode::Thumb, "", 0, false);
    ASSERT_EQ(finder.seed_bounds.count(kBase + 0x20), 1u);
    EXPECT_EQ(finder.seed_bounds[kBase + 0x20].reg, 0);
    EXPECT_EQ(finder.seed_bounds[kBase + 0x20].max, 4u);
    // Unbounded: the table runs on while entries look like code (five, then a zero word).
    ASSERT_EQ(finder.jump_tables.size(), 1u);
    EXPECT_FALSE(finder.jump_tables[0].bounded);
    EXPECT_EQ(finder.jump_tables[0].count, 5u);
}

TEST(FinderJumpTables, compare_with_zero_and_carry_gives_no_bound) {
    ThumbSwitch sw(2, 1); // BCS after CMP r0, #4 would give 3; make it CMP r0, #0
    sw.image.put16(kBase, 0x2800);
    FunctionFinder finder(sw.image.data(), sw.image.size(), kBase);
    finder.jump_tables_enabled = true;
    finder.discover_one(kBase, CpuMode::Thumb, "", 0, false);
    EXPECT_TRUE(finder.jump_tables.empty()); // unbounded with one entry: rejected
    EXPECT_EQ(finder.jt_rejected_unbounded, 1u);
    EXPECT_EQ(finder.jt_candidates, 1u);
}

TEST(FinderJumpTables, rejected_and_overlapping_tables) {
    {
        ThumbSwitch sw(8, 2); // want 5, entries 2..4 are 0
        sw.image.put32(ThumbSwitch::kTable + 8, 0);
        FunctionFinder finder(sw.image.data(), sw.image.size(), kBase);
        finder.jump_tables_enabled = true;
        finder.discover_one(kBase, CpuMode::Thumb, "", 0, false);
        EXPECT_TRUE(finder.jump_tables.empty());
        EXPECT_EQ(finder.jt_rejected_bounded, 1u);
        EXPECT_TRUE(finder.pending_seeds.empty());
        EXPECT_TRUE(finder.data_ranges.empty());
    }
    {
        ThumbSwitch sw(8);
        FunctionFinder finder(sw.image.data(), sw.image.size(), kBase);
        finder.jump_tables_enabled = true;
        finder.add_data_range(kBase + 0x120, kBase + 0x130, "inside a case"); // entry 2 points into data
        finder.discover_one(kBase, CpuMode::Thumb, "", 0, false);
        EXPECT_EQ(finder.jt_rejected_bounded, 1u);
    }
    {
        ThumbSwitch sw(8);
        FunctionFinder finder(sw.image.data(), sw.image.size(), kBase);
        finder.jump_tables_enabled = true;
        finder.add_data_range(ThumbSwitch::kTable, ThumbSwitch::kTable + 0x100, "known table");
        finder.discover_one(kBase, CpuMode::Thumb, "", 0, false);
        EXPECT_EQ(finder.jt_overlapping, 1u);
    }
    {
        ThumbSwitch sw(8);
        FunctionFinder finder(sw.image.data(), sw.image.size(), kBase);
        finder.jump_tables_enabled = false;
        finder.discover_one(kBase, CpuMode::Thumb, "", 0, false);
        EXPECT_TRUE(finder.jump_tables.empty());
        EXPECT_EQ(finder.jt_candidates, 0u);
        EXPECT_TRUE(finder.functions[0].has_indirect_branch);
    }
}

TEST(FinderJumpTables, arm_load_into_pc_after_a_compare) {
    // CMP r0, #2; LDRLS pc, [pc, r0, LSL #2]; B default; .word c0, c1, c2; c0..c2: BX LR
    TestImage image(kBase, 0x100);
    image.arm(kBase, {0xE3500002, 0x979FF100, arm_b(kBase + 8, kBase + 0x40), kBase + 0x18, kBase + 0x1C,
                      kBase + 0x20, kArmBxLr, kArmBxLr, kArmBxLr});
    image.put32(kBase + 0x40, kArmBxLr);
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.jump_tables_enabled = true;
    finder.discover_one(kBase, CpuMode::Arm, "", 0, false);
    ASSERT_EQ(finder.jump_tables.size(), 1u);
    EXPECT_EQ(finder.jump_tables[0].base, kBase + 0xC);
    EXPECT_EQ(finder.jump_tables[0].count, 3u);
    EXPECT_TRUE(finder.jump_tables[0].bounded);
    EXPECT_EQ(finder.functions[0].end, kBase + 8);
    EXPECT_TRUE(has_target(finder.functions[0], kBase + 8)); // fall-through of the conditional load
    ASSERT_EQ(finder.pending_seeds.size(), 3u);
    EXPECT_EQ(finder.pending_seeds[2].addr, kBase + 0x20);
    EXPECT_FALSE(is_thumb(finder.pending_seeds[2].mode));
}

TEST(FinderTracking, literal_pointers_and_register_calls) {
    TestImage image(kBase, 0x200);
    // Thumb: LDR r0, [pc, #8] at 0x00 loads the word at 0x0C: 0x08000101 (Thumb code at 0x100).
    image.thumb(kBase, {0x4802, kThumbNop, kThumbNop, kThumbBxLr});
    image.put32(kBase + 0xC, kBase + 0x101);
    image.thumb(kBase + 0x100, {kThumbPushR4Lr, kThumbMovsR0_1, kThumbPopR4Pc});
    // ARM: MOV lr, pc; BX r3 at 0x40.
    image.arm(kBase + 0x40, {0xE1A0E00F, 0xE12FFF13, kArmBxLr});
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.discover_one(kBase, CpuMode::Thumb, "", 0, false);
    ASSERT_EQ(finder.literal_seeds.size(), 1u);
    EXPECT_EQ(finder.literal_seeds[0].addr, kBase + 0x100);
    EXPECT_TRUE(is_thumb(finder.literal_seeds[0].mode));
    EXPECT_TRUE(finder.literal_seeds[0].speculative);
    EXPECT_EQ(finder.literal_loads, 1u);
    EXPECT_EQ(finder.literal_code_pointers, 1u);
    finder.discover_one(kBase + 0x40, CpuMode::Arm, "", 0, false);
    EXPECT_TRUE(has_target(finder.functions[1], kBase + 0x48));
}

TEST(FinderTracking, computed_targets_of_moves_loads_and_stack_round_trips) {
    TestImage image(kBase, 0x200);
    // Thumb at 0x00: LDR r3, [pc, #4] (=0x08000081); BX r3
    image.thumb(kBase, {0x4B01, 0x4718});
    image.put32(kBase + 8, kBase + 0x81);
    // ARM at 0x20: MOV r0, #0x08000000; ADD r0, r0, #0x100; MOV pc, r0
    image.arm(kBase + 0x20, {0xE3A00302, 0xE2800C01, 0xE1A0F000});
    // ARM at 0x40: MOV r1, #0x08000000; ADD r1, r1, #0x180; STMDB sp!, {r1}; LDMIA sp!, {pc}
    image.arm(kBase + 0x40, {0xE3A01302, 0xE2811D06, 0xE92D0002, 0xE8BD8000});
    // ARM at 0x60: ADR-style ADD r2, pc, #0x18 (0x80); LDR pc, [r2, #4]  (word at 0x84 = 0x08000150)
    image.arm(kBase + 0x60, {0xE28F2018, 0xE592F004});
    image.put32(kBase + 0x84, kBase + 0x150);
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.discover_one(kBase, CpuMode::Thumb, "", 0, false);
    finder.discover_one(kBase + 0x20, CpuMode::Arm, "", 0, false);
    finder.discover_one(kBase + 0x40, CpuMode::Arm, "", 0, false);
    finder.discover_one(kBase + 0x60, CpuMode::Arm, "", 0, false);
    ASSERT_EQ(finder.functions.size(), 4u);
    EXPECT_TRUE(has_target(finder.functions[0], kBase + 0x80)); // BX to an odd value: a Thumb target
    EXPECT_TRUE(has_target(finder.functions[1], kBase + 0x100));
    EXPECT_EQ(finder.functions[2].end, kBase + 0x50);
    EXPECT_TRUE(has_target(finder.functions[3], kBase + 0x150));
    // The POP {pc} after a single-register push: the stored value comes back.
    EXPECT_TRUE(has_target(finder.functions[2], kBase + 0x180));
}

} // namespace
} // namespace tovaquarn
