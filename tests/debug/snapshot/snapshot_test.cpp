// Tests of the snapshot writer, reader and container framing.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "debug/snapshot/container.h"
#include "debug/snapshot/snapshot_reader.h"
#include "debug/snapshot/snapshot_writer.h"

namespace tovaquarn::debug {
namespace {

TEST(SnapshotWriter, appends_little_endian_values_and_blocks) {
    SnapshotWriter w;
    w.u8(0x11);
    w.u16(0x2233);
    w.u32(0x44556677);
    w.u64(0x8899AABBCCDDEEFFull);
    const uint8_t block[3] = {1, 2, 3};
    w.bytes(block, 3);
    w.bytes(nullptr, 0);
    const std::vector<uint8_t> expected = {0x11, 0x33, 0x22, 0x77, 0x66, 0x55, 0x44, 0xFF, 0xEE,
                                           0xDD, 0xCC, 0xBB, 0xAA, 0x99, 0x88, 1,    2,    3};
    EXPECT_EQ(w.data(), expected);
}

TEST(SnapshotReader, short_value_keeps_present_bytes_in_low_end_and_clears_ok) {
    const uint8_t data[2] = {0x34, 0x12};
    SnapshotReader r(data, 2);
    EXPECT_EQ(r.u32(), 0x1234u);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.at_end());
    EXPECT_EQ(r.u8(), 0u);
}

TEST(SnapshotReader, short_block_zero_fills_and_does_not_advance) {
    uint8_t data[10];
    for (int i = 0; i < 10; ++i)
        data[i] = static_cast<uint8_t>(i + 1);
    SnapshotReader r(data, sizeof data);
    uint8_t dst[16];
    std::memset(dst, 0xAA, sizeof dst);
    r.bytes(dst, 16);
    for (uint8_t b : dst)
        EXPECT_EQ(b, 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.remaining(), 10u);
    EXPECT_EQ(r.u8(), 1u);
}

TEST(SnapshotReader, empty_reader_reads_zero_and_fails) {
    SnapshotReader r;
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.u16(), 0u);
    EXPECT_FALSE(r.ok());
}

std::vector<uint8_t> sample_container(const char* sha1) {
    std::vector<SnapshotSection> sections = {{kTagCpu, std::vector<uint8_t>(184, 0)},
                                             {kTagBus, {1, 2, 3}},
                                             {kTagMeta, std::vector<uint8_t>(24, 7)}};
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(write_container(sha1, sections, &out, &error)) << error;
    return out;
}

TEST(SnapshotContainer, layout_and_round_trip) {
    const std::string sha1(40, 'a');
    const auto bytes = sample_container(sha1.c_str());
    ASSERT_EQ(bytes.size(), 52u + (8 + 184) + (8 + 3) + (8 + 24));
    EXPECT_EQ(std::memcmp(bytes.data(), "TOVS", 4), 0);
    EXPECT_EQ(bytes[4], 2);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, sha1.data(), 40), 0);
    EXPECT_EQ(bytes[48], 3);

    ContainerIndex index;
    std::string error;
    ASSERT_TRUE(parse_container(bytes.data(), bytes.size(), sha1.c_str(), &index, &error)) << error;
    EXPECT_EQ(index.version(), 2u);
    SnapshotReader bus = index.reader_for(kTagBus);
    EXPECT_EQ(bus.remaining(), 3u);
    EXPECT_EQ(bus.u8(), 1u);
    SnapshotReader missing = index.reader_for(kTagPpu);
    missing.u8();
    EXPECT_FALSE(missing.ok());
    // A tag differing only in case is a different tag.
    EXPECT_FALSE(index.has(make_tag("cpu0")));
}

TEST(SnapshotContainer, sha1_field_cuts_long_text_and_zeroes_missing) {
    const std::string long_text(45, 'b');
    EXPECT_EQ(make_sha1_field(long_text.c_str()), make_sha1_field(std::string(40, 'b').c_str()));
    std::array<uint8_t, 40> zeros{};
    EXPECT_EQ(make_sha1_field(nullptr), zeros);
    auto shorter = make_sha1_field("abc");
    EXPECT_EQ(shorter[2], 'c');
    EXPECT_EQ(shorter[3], 0);
}

TEST(SnapshotContainer, framing_errors_in_check_order) {
    const std::string sha1(40, 'c');
    const std::string other_sha1(40, 'd');
    auto good = sample_container(sha1.c_str());
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        const char* expected_sha1;
        const char* message;
    };
    std::vector<uint8_t> only_magic = {'T', 'O', 'V', 'S'};
    std::vector<uint8_t> bad_version = good;
    bad_version[4] = 3;
    std::vector<uint8_t> cut_sha1(good.begin(), good.begin() + 20);
    std::vector<uint8_t> count_plus_one = good;
    count_plus_one[48] = 4;
    std::vector<uint8_t> huge_count = good;
    huge_count[51] = 0x7F;
    std::vector<uint8_t> overrun = good;
    overrun[52 + 4 + 2] = 0x10; // CPU0 payload length far beyond the file
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<uint8_t> duplicate = good;
    std::memcpy(duplicate.data() + 52 + 8 + 184, "CPU0", 4);
    const std::vector<Case> cases = {
        {"empty", {}, nullptr, "snapshot: empty/unreadable memory state"},
        {"magic", {'T', 'O', 'V'}, nullptr, "snapshot: bad magic (not a TOVS file)"},
        {"only magic", only_magic, nullptr, "snapshot: version mismatch (file v0, runtime v2)"},
        {"version", bad_version, nullptr, "snapshot: version mismatch (file v3, runtime v2)"},
        {"cut sha1 with context", cut_sha1, sha1.c_str(),
         "snapshot: ROM SHA-1 mismatch (state was saved against a different ROM)"},
        {"cut sha1 without context", cut_sha1, nullptr, "snapshot: truncated header"},
        {"other rom", good, other_sha1.c_str(),
         "snapshot: ROM SHA-1 mismatch (state was saved against a different ROM)"},
        {"count plus one", count_plus_one, nullptr, "snapshot: truncated section header"},
        {"huge count", huge_count, nullptr, "snapshot: impossible section count"},
        {"overrun", overrun, nullptr, "snapshot: section overruns file"},
        {"trailing", trailing, nullptr, "snapshot: trailing container data"},
        {"duplicate", duplicate, nullptr, "snapshot: duplicate section"},
    };
    for (const Case& c : cases) {
        ContainerIndex index;
        std::string error;
        EXPECT_FALSE(parse_container(c.data.data(), c.data.size(), c.expected_sha1, &index, &error))
            << c.name;
        EXPECT_EQ(error, c.message) << c.name;
    }
}

TEST(SnapshotContainer, every_truncation_and_random_corruption_is_handled) {
    auto good = sample_container(nullptr);
    for (size_t cut = 0; cut < good.size(); ++cut) {
        std::vector<uint8_t> part(good.begin(), good.begin() + cut);
        ContainerIndex index;
        std::string error;
        EXPECT_FALSE(parse_container(part.data(), part.size(), nullptr, &index, &error)) << cut;
        EXPECT_FALSE(error.empty());
    }
    std::mt19937 rng(1234);
    for (int i = 0; i < 2000; ++i) {
        auto bad = good;
        bad[rng() % bad.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        ContainerIndex index;
        std::string error;
        if (parse_container(bad.data(), bad.size(), nullptr, &index, &error)) {
            for (const SectionEntry& e : index.sections())
                EXPECT_LE(e.offset + e.length, bad.size());
        }
    }
}

} // namespace
} // namespace tovaquarn::debug
