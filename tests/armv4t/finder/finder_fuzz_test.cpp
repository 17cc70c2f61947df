// Function finder on hostile input: random bytes, wild jump tables, misaligned entries and mutated programs.
// Every run must end within its limits and leave only functions whose bytes lie inside the image (run under
// AddressSanitizer too: the image is an exactly-sized heap block, so any read past it is caught).
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "armv4t/finder/finder_test_image.h"
#include "armv4t/finder/function_finder.h"
#include "support/guest_program.h"

namespace tovaquarn {
namespace {

// Checks what every finished run must hold, whatever the input.
void expect_sound_result(const FunctionFinder& finder, const std::vector<uint8_t>& bytes, uint32_t base) {
    std::set<uint64_t> keys;
    for (size_t i = 0; i < finder.functions.size(); ++i) {
        const Function& fn = finder.functions[i];
        ASSERT_TRUE(keys.insert(function_key(fn.entry, fn.mode)).second) << "duplicate function";
        if (i > 0) {
            ASSERT_LE(finder.functions[i - 1].entry, fn.entry);
        }
        const uint64_t length = static_cast<uint64_t>(fn.end - fn.entry);
        ASSERT_LE(length, 4096u * instruction_width(fn.mode)) << "trace over its budget";
        if (length > 0) {
            ASSERT_GE(fn.source, base);
            ASSERT_LE(static_cast<uint64_t>(fn.source - base) + length, bytes.size())
                << "function outside the image";
        }
        for (size_t m = 0; m < fn.mid_entries.size(); ++m) {
            ASSERT_GT(fn.mid_entries[m], fn.entry);
            ASSERT_LT(fn.mid_entries[m], fn.end);
            if (m > 0) {
                ASSERT_LT(fn.mid_entries[m - 1], fn.mid_entries[m]);
            }
        }
    }
    for (const auto& table : finder.jump_tables) {
        ASSERT_GE(table.base, base);
        ASSERT_LE(static_cast<uint64_t>(table.base - base) + 4u * table.count, bytes.size());
    }
    ASSERT_EQ(finder.function_count, finder.functions.size());
}

TEST(FinderFuzz, random_images_seeds_ranges_and_copies) {
    std::mt19937 rng(0x5EED1234);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    for (int round = 0; round < 2000; ++round) {
        const uint32_t size = round < 8 ? static_cast<uint32_t>(round) : 16 + pick(4096);
        // Mostly the cartridge window; sometimes the very top of the address space, where sums wrap.
        const uint32_t base = round % 10 == 9 ? 0xFFFFFFFFu - size + 1 - pick(4) * 2 : 0x08000000u;
        std::vector<uint8_t> bytes(size);
        const int flavour = pick(4);
        for (uint32_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<uint8_t>(rng());
            // Bias some images toward branch-heavy code: Thumb branch and BL opcodes, ARM branch conditions.
            if (flavour == 1 && (i & 1)) bytes[i] = static_cast<uint8_t>(0xD0 | (bytes[i] & 0x3F));
            if (flavour == 2 && (i & 3) == 3) bytes[i] = static_cast<uint8_t>(0xE0 | (bytes[i] & 0x0F));
        }
        FunctionFinder finder(bytes.data(), bytes.size(), base);
        finder.jump_tables_enabled = true;
        if (pick(2)) {
            finder.pointer_range_lo = base;
            finder.pointer_range_hi = base + (size & ~3u);
        }
        for (int r = pick(3); r > 0; --r) {
            const uint32_t start = base + pick(size + 8);
            finder.add_data_range(start, start + pick(256), "data");
        }
        if (pick(3) == 0)
            finder.add_code_copy(0x03000000 + pick(64), base + pick(size + 64), pick(size + 64), "copy");
        for (int s = 1 + pick(4); s > 0; --s) {
            const uint32_t addr = pick(4) == 0 ? 0x03000000 + pick(256) : base + pick(size + 16) - 8;
            finder.add_seed(
                {addr, pick(2) ? CpuMode::Thumb : CpuMode::Arm, "", 0, pick(4) == 0, pick(5) == 0});
        }
        finder.run(pick(2) ? 256 : 8);
        expect_sound_result(finder, bytes, base);
        if (HasFatalFailure()) {
            ADD_FAILURE() << "round " << round;
            return;
        }
    }
}

TEST(FinderFuzz, jump_tables_with_wild_entries) {
    std::mt19937 rng(0xBADC0DE);
    constexpr uint32_t kBase = 0x08000000;
    uint64_t emitted = 0, rejected = 0;
    for (int round = 0; round < 1000; ++round) {
        // The Thumb switch of the discovery tests, its table filled with a mix of good and wild words.
        const uint32_t size = 0x400 + static_cast<uint32_t>(rng() % 0x200);
        test::TestImage image(kBase, size);
        for (uint32_t a = kBase + 0x100; a < kBase + 0x200; a += 2)
            image.put16(a, test::kThumbBxLr);
        const uint32_t bound = rng() % 12;
        image.put16(kBase, static_cast<uint16_t>(0x2800 | bound)); // cmp r0, #bound
        image.put16(kBase + 2, test::thumb_bcond(kBase + 2, rng() % 2 ? 8 : 9, kBase + 0x20));
        image.thumb(kBase + 4,
                    {0x0080, 0x4902, 0x1840, 0x6800, static_cast<uint16_t>(rng() % 2 ? 0x4687 : 0x4700)});
        const uint32_t table =
            kBase + 0x200 + (static_cast<uint32_t>(rng()) % (size - 0x200)) - (rng() % 2 ? 0 : 2);
        image.put32(kBase + 0x10, rng() % 8 ? table : static_cast<uint32_t>(rng()));
        for (uint32_t at = table & ~3u; at + 4 <= kBase + size; at += 4) {
            const uint32_t r = static_cast<uint32_t>(rng());
            const uint32_t word = r % 4 == 0   ? r
                                  : r % 4 == 1 ? kBase + 0x100 + (r >> 8) % 0x100
                                               : kBase + (r >> 8) % (size + 64);
            image.put32(at, word);
        }
        std::vector<uint8_t> bytes = image.bytes;
        FunctionFinder finder(bytes.data(), bytes.size(), kBase);
        finder.jump_tables_enabled = true;
        finder.add_seed({kBase, CpuMode::Thumb, "switch", 0, false, false});
        finder.run(256);
        expect_sound_result(finder, bytes, kBase);
        if (HasFatalFailure()) {
            ADD_FAILURE() << "round " << round;
            return;
        }
        for (const auto& t : finder.jump_tables)
            EXPECT_TRUE(t.bounded ? t.count == bound + 1 : t.count >= 2);
        emitted += finder.jt_emitted;
        rejected += finder.jt_rejected_bounded + finder.jt_rejected_unbounded + finder.jt_overlapping;
    }
    EXPECT_GT(emitted, 50u); // the rounds do reach the table routine both ways
    EXPECT_GT(rejected, 50u);
}

TEST(FinderFuzz, mutated_guest_programs) {
    test::GuestImage program;
    std::string error;
    ASSERT_TRUE(test::load_guest_image("finder_mix", program, error)) << error;
    std::mt19937 rng(0xF00D);
    for (int round = 0; round < 1000; ++round) {
        std::vector<uint8_t> bytes = program.bytes;
        for (int flips = 1 + static_cast<int>(rng() % 32); flips > 0; --flips)
            bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
        if (rng() % 4 == 0) bytes.resize(rng() % bytes.size() + 1); // a truncated image
        FunctionFinder finder(bytes.data(), bytes.size(), program.base);
        finder.jump_tables_enabled = true;
        finder.pointer_range_lo = program.base;
        finder.pointer_range_hi = program.base + static_cast<uint32_t>(bytes.size());
        finder.add_seed({program.entry, CpuMode::Arm, "_start", 0, false, false});
        // Misaligned entries: branches into the middle of instructions.
        finder.add_seed({program.entry + 2, CpuMode::Arm, "", 0, false, false});
        finder.add_seed({program.entry + 0x101, CpuMode::Thumb, "", 0, true, false});
        finder.run(256);
        expect_sound_result(finder, bytes, program.base);
        if (HasFatalFailure()) {
            ADD_FAILURE() << "round " << round;
            return;
        }
    }
}

} // namespace
} // namespace tovaquarn
