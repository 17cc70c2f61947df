// Function finder: the image view through code copies, bounded readers, bookkeeping and the code heuristics.
#include <gtest/gtest.h>

#include "armv4t/arm_decoder.h"
#include "armv4t/finder/finder_test_image.h"
#include "armv4t/finder/function_finder.h"
#include "armv4t/thumb_decoder.h"

namespace tovaquarn {
namespace {

using test::TestImage;

constexpr uint32_t kBase = 0x08000000;

TEST(FinderImage, code_copies_translate_first_match_and_stop_at_their_end) {
    TestImage image(kBase, 0x2000);
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.add_code_copy(0x03000000, 0x08001000, 0x100, "iwram");
    finder.add_code_copy(0x03000000, 0x08000000, 0x200, "shadowed");
    uint32_t out = 0;
    ASSERT_TRUE(finder.map_addr_to_source(0x03000010, out));
    EXPECT_EQ(out, 0x08001010u);
    out = 7;
    // One past the first copy falls into the second (overlapping copies: the earlier one wins where both
    // hold).
    ASSERT_TRUE(finder.map_addr_to_source(0x03000100, out));
    EXPECT_EQ(out, 0x08000100u);
    out = 7;
    EXPECT_FALSE(finder.map_addr_to_source(0x03000200, out));
    EXPECT_EQ(out, 7u);
    EXPECT_TRUE(finder.map_addr_to_source(kBase + 0x1FFF, out));
    EXPECT_FALSE(finder.map_addr_to_source(kBase + 0x2000, out));
    EXPECT_FALSE(finder.map_addr_to_source(kBase - 1, out));
}

TEST(FinderImage, readers_never_leave_the_image) {
    TestImage image(kBase, 0x100);
    image.put32(kBase + 0xFC, 0x11223344);
    FunctionFinder finder(image.data(), image.size(), kBase);
    EXPECT_FALSE(finder.can_read_at(kBase + 0xFE, 4));
    EXPECT_TRUE(finder.can_read_at(kBase + 0xFE, 2));
    EXPECT_TRUE(finder.can_read_at4(kBase + 0xFC));
    EXPECT_FALSE(finder.can_read_at2(kBase + 0xFF));
    EXPECT_EQ(finder.read_u32_public(kBase + 0xFC), 0x11223344u);
    EXPECT_EQ(finder.read_u32_public(kBase + 0xFD), 0u); // the last three bytes
    EXPECT_EQ(finder.read_u32(kBase + 0xFE), 0u);        // unchecked readers are safe too
    EXPECT_EQ(finder.read_u16(0xFFFFFFFF), 0u);
    // An image at the top of the address space: a read there cannot wrap around to its start.
    FunctionFinder top(image.data(), image.size(), 0xFFFFFF00);
    EXPECT_TRUE(top.can_read_at(0xFFFFFFFC, 4));
    EXPECT_FALSE(top.can_read_at(0xFFFFFFFE, 4));
    EXPECT_FALSE(top.can_read_at(0xFFFFFFFF, 0xFFFFFF02));
    // No image at all.
    FunctionFinder none(nullptr, 0x1000, kBase);
    EXPECT_FALSE(none.can_read_at(kBase, 2));
    EXPECT_EQ(none.read_u32_public(kBase), 0u);
}

TEST(FinderImage, seeds_excludes_and_collisions_are_recorded_as_given) {
    TestImage image(kBase, 0x100);
    FunctionFinder finder(image.data(), image.size(), kBase);
    const FunctionSeed seed{kBase + 8, CpuMode::Thumb, "a", 0, false, true};
    finder.add_seed(seed);
    finder.add_seed(seed);
    EXPECT_EQ(finder.seeds.size(), 2u);
    EXPECT_EQ(finder.pinned_keys.size(), 1u);
    EXPECT_TRUE(finder.pinned_keys.count((kBase + 8) * uint64_t{2} + 1));

    finder.add_exclude(kBase, "first");
    finder.add_exclude(kBase, "second");
    EXPECT_EQ(finder.excluded.size(), 1u);
    EXPECT_EQ(finder.exclude_reasons.at(kBase), "second");

    finder.add_data_range(0x08100000, 0x08100400, "sprites");
    finder.record_collision(0x08100010, kBase, "owner", "branch");
    finder.record_collision(0x08200000, kBase, "owner", "branch");
    ASSERT_EQ(finder.collisions.size(), 2u);
    EXPECT_EQ(finder.collisions[0].range_start, 0x08100000u);
    EXPECT_EQ(finder.collisions[0].range_end, 0x08100400u);
    EXPECT_EQ(finder.collisions[0].range_name, "sprites");
    EXPECT_EQ(finder.collisions[1].range_end, 0u);
    EXPECT_TRUE(finder.collisions[1].range_name.empty());

    finder.trial = true;
    finder.record_collision(0x08100010, kBase, "owner", "branch");
    EXPECT_EQ(finder.collisions.size(), 2u);
    EXPECT_TRUE(finder.trial_collision);
}

TEST(FinderHeuristics, looks_like_code_checks_alignment_bounds_ranges_and_decoding) {
    TestImage image(kBase, 0x40);
    for (uint32_t a = kBase; a < kBase + 0x40; a += 4)
        image.put32(a, test::kArmNop);
    image.put32(kBase + 0x14, 0xE7F000F0); // permanently undefined
    FunctionFinder finder(image.data(), image.size(), kBase);
    ASSERT_TRUE(armv4t::ArmDecoder::decode(0xE7F000F0, 0).undefined);
    EXPECT_FALSE(finder.looks_like_code(kBase + 1, CpuMode::Thumb, false));
    EXPECT_FALSE(finder.looks_like_code(kBase + 2, CpuMode::Arm, false));
    EXPECT_TRUE(finder.looks_like_code(kBase, CpuMode::Arm, false)); // one instruction only
    EXPECT_FALSE(finder.looks_like_code(kBase, CpuMode::Arm, true)); // the sixth is undefined
    EXPECT_TRUE(finder.looks_like_code(kBase + 0x18, CpuMode::Arm, true));
    EXPECT_TRUE(finder.looks_like_code(kBase + 0x3C, CpuMode::Thumb, true)); // two readable halfwords left
    EXPECT_FALSE(finder.looks_like_code(kBase + 0x3F, CpuMode::Thumb, true));
    finder.add_data_range(kBase + 0x20, kBase + 0x24, "d");
    EXPECT_FALSE(finder.looks_like_code(kBase + 0x20, CpuMode::Arm, false));
    EXPECT_TRUE(finder.looks_like_code(kBase + 0x1C, CpuMode::Arm, true)); // only the first address is tested
}

TEST(FinderHeuristics, prologue_tests) {
    TestImage image(kBase, 0x40);
    image.arm(kBase, {test::kArmNop, test::kArmPushR4Lr, 0xE92D00F0 /* stmdb sp!, {r4-r7} */});
    image.thumb(kBase + 0x20, {0xB500, 0xB400, 0xB410});
    FunctionFinder finder(image.data(), image.size(), kBase);
    EXPECT_TRUE(finder.is_arm_func_prologue(kBase)); // the push is the second word
    EXPECT_TRUE(finder.is_arm_func_prologue(kBase + 4));
    EXPECT_FALSE(finder.is_arm_func_prologue(kBase + 8));    // no lr
    EXPECT_FALSE(finder.is_arm_func_prologue(kBase + 0x3C)); // second word beyond the image
    EXPECT_TRUE(finder.is_thumb_func_prologue(kBase + 0x20));
    EXPECT_FALSE(finder.is_thumb_func_prologue(kBase + 0x22));
    EXPECT_FALSE(finder.is_thumb_func_prologue(kBase + 0x24));
    EXPECT_FALSE(finder.is_thumb_func_prologue(kBase + 0x3F));
}

TEST(FinderHeuristics, code_copy_scan_finds_pushes_of_the_seeded_mode_only) {
    TestImage image(kBase, 0x200);
    // ARM copy at 0x08000000 -> 0x03000000: MOV r12, sp; STMDB sp!, {r4-r7}; ...; STMDB sp!, {r4, lr}
    for (uint32_t a = kBase; a < kBase + 0x100; a += 4)
        image.put32(a, test::kArmNop);
    image.arm(kBase + 0x10, {0xE1A0C00D, 0xE92D00F0});
    image.arm(kBase + 0x40, {test::kArmPushR4Lr});
    // Thumb copy at 0x08000100 -> 0x03001000: PUSH {r4}, PUSH {} (none), PUSH {lr}
    for (uint32_t a = kBase + 0x100; a < kBase + 0x200; a += 2)
        image.put16(a, test::kThumbNop);
    image.thumb(kBase + 0x120, {0xB410, test::kThumbNop, 0xB400, 0xB500});
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.add_code_copy(0x03000000, kBase, 0x100, "arm code");
    finder.add_code_copy(0x03001000, kBase + 0x100, 0x100, "thumb code");
    finder.add_code_copy(0x03002000, kBase, 0x100, "unseeded");
    finder.add_seed({0x03000000, CpuMode::Arm, "", 0, false, false});
    finder.add_seed({0x03001000, CpuMode::Thumb, "", 0, false, false});
    finder.add_seed({0x03001026, CpuMode::Thumb, "known", 0, false, false});
    const auto found = finder.collect_code_copy_seeds();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].addr, 0x03000010u); // the MOV r12, sp before the push
    EXPECT_EQ(found[0].source, kBase + 0x10);
    EXPECT_EQ(found[1].addr, 0x03000040u);
    EXPECT_EQ(found[2].addr, 0x03001020u); // PUSH {} is no candidate; PUSH {lr} is seeded already
    EXPECT_TRUE(is_thumb(found[2].mode));
    EXPECT_TRUE(found[2].speculative);
    EXPECT_EQ(found[2].source, kBase + 0x120);
    EXPECT_EQ(finder.seeds.size(), 3u); // the finder is unchanged
}

TEST(FinderHeuristics, pointer_table_harvest) {
    TestImage image(kBase, 0x400);
    for (uint32_t a = kBase; a < kBase + 0x200; a += 2)
        image.put16(a, test::kThumbNop);
    image.arm(kBase + 0x300, {kBase + 0x11, kBase + 0x41, kBase + 0x81, 0x00000002, kBase + 0xC1});
    FunctionFinder finder(image.data(), image.size(), kBase);
    finder.harvest_aot_pointer_table(kBase + 0x300); // inactive without a pointer range
    EXPECT_TRUE(finder.table_seeds.empty());
    finder.pointer_range_lo = kBase;
    finder.pointer_range_hi = kBase + 0x200;
    finder.harvest_aot_pointer_table(kBase + 0x300);
    ASSERT_EQ(finder.table_seeds.size(), 3u); // stops at the even, non-aligned word
    EXPECT_EQ(finder.table_seeds[2].addr, kBase + 0x80);
    EXPECT_TRUE(is_thumb(finder.table_seeds[0].mode));
    EXPECT_EQ(finder.harvested_without_prologue, 3u);
    EXPECT_EQ(finder.tables_harvested, 1u);
    finder.harvest_aot_pointer_table(kBase + 0x300);
    EXPECT_EQ(finder.table_seeds.size(), 3u);

    // One Thumb-push target and three ARM-prologue targets: neither rule holds.
    TestImage mixed(kBase, 0x400);
    for (uint32_t a = kBase; a < kBase + 0x200; a += 4)
        mixed.put32(a, test::kArmNop);
    mixed.thumb(kBase + 0x100, {test::kThumbPushR4Lr, test::kThumbNop});
    for (uint32_t t : {0x00u, 0x40u, 0x80u})
        mixed.put32(kBase + t, test::kArmPushR4Lr);
    mixed.arm(kBase + 0x300, {kBase + 0x100, kBase, kBase + 0x40, kBase + 0x80});
    FunctionFinder second(mixed.data(), mixed.size(), kBase);
    second.pointer_range_lo = kBase;
    second.pointer_range_hi = kBase + 0x200;
    second.harvest_aot_pointer_table(kBase + 0x300);
    EXPECT_TRUE(second.table_seeds.empty());
    EXPECT_EQ(second.tables_harvested, 0u);
}

} // namespace
} // namespace tovaquarn
