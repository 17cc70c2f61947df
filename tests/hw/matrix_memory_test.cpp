// The cartridge mapper: activation, translation, register writes and the mapping step.
#include <gtest/gtest.h>

#include <vector>

#include "hw/matrix_memory.h"

namespace tova {
namespace {

constexpr uint32_t kReg = 0x08800100;

TEST(MatrixMemory, small_image_is_only_a_bounds_check) {
    std::vector<uint8_t> header(0x100, 0);
    header[0xAC] = 'M';
    TovaMatrixMemory m;
    uint64_t out = 0;
    EXPECT_FALSE(m.translate(0, 1, &out)) << "unconfigured mapper rejects every read";
    m.configure(header.data(), 24u << 20);
    EXPECT_FALSE(m.active);
    EXPECT_TRUE(m.translate(0x17FFFFE, 2, &out));
    EXPECT_EQ(out, 0x17FFFFEu);
    EXPECT_FALSE(m.translate(0x17FFFFF, 2, &out));
    EXPECT_FALSE(m.translate(0x1800000, 1, &out));
    EXPECT_FALSE(m.translate(0, 0, &out));
    EXPECT_FALSE(m.translate(0, 1, nullptr));
}

TEST(MatrixMemory, large_m_image_starts_with_the_initial_mapping) {
    std::vector<uint8_t> header(0x100, 0);
    header[0xAC] = 'M';
    TovaMatrixMemory m;
    m.configure(header.data(), 64u << 20);
    ASSERT_TRUE(m.active);
    uint64_t out = 0;
    ASSERT_TRUE(m.translate(0x1010, 1, &out));
    EXPECT_EQ(out, 0x0210u);
    ASSERT_TRUE(m.translate(0x0010, 1, &out));
    EXPECT_EQ(out, 0x0010u);
    ASSERT_TRUE(m.translate(0x2000, 4, &out));
    EXPECT_EQ(out, 0x2000u);
    header[0xAC] = 'A';
    m.configure(header.data(), 64u << 20);
    EXPECT_FALSE(m.active);
}

TEST(MatrixMemory, register_writes_and_mapping_rules) {
    std::vector<uint8_t> header(0x100, 0);
    header[0xAC] = 'M';
    TovaMatrixMemory m;
    m.configure(header.data(), 64u << 20);
    m.write32(kReg + 4, 0x1000);
    m.write32(kReg + 8, 0x400);
    m.write32(kReg + 12, 2);
    m.write32(kReg + 0, 1);
    EXPECT_EQ(m.pages[2], 0x1000u);
    EXPECT_EQ(m.pages[3], 0x1200u);
    EXPECT_EQ(m.remap_count, 1u);
    EXPECT_EQ(m.mapped_end, 0x1400u);

    const auto before = m.pages;
    m.write32(kReg + 8, 0x1E00);
    m.write32(kReg + 0, 1);
    EXPECT_EQ(m.pages, before) << "0x1E00 + 1024 - 1 is not below 0x2000";
    EXPECT_EQ(m.remap_count, 1u);
    m.write32(kReg + 12, 0);
    EXPECT_EQ(m.size, 1024u) << "a zero size keeps the previous size";

    m.write32(kReg + 8, 0x200);
    m.write32(kReg + 0, 17);
    EXPECT_EQ(m.pages[1], 0x1000u) << "17 maps like 1";
    m.write32(kReg + 0, 2);
    EXPECT_EQ(m.command, 2u);
    EXPECT_EQ(m.remap_count, 2u);

    m.write16(kReg + 0x0E, 0x0003);
    EXPECT_EQ(m.size, 1536u);
    m.write16(kReg + 0x02, 0x0011);
    EXPECT_EQ(m.command, 0x11u) << "bits 0-1 of the address are ignored";
    m.write32(0x08800200, 5);
    EXPECT_EQ(m.command, 0x11u) << "outside the register window";
}

TEST(MatrixMemory, snapshot_restores_only_on_the_same_image) {
    std::vector<uint8_t> header(0x100, 0);
    header[0xAC] = 'M';
    TovaMatrixMemory m;
    m.configure(header.data(), 64u << 20);
    m.write32(kReg + 4, 0x4000);
    m.write32(kReg + 8, 0);
    m.write32(kReg + 0, 1);
    tovaquarn::debug::SnapshotWriter w;
    m.serialize(w);
    ASSERT_EQ(w.size(), kMatrixSnapshotSize);

    TovaMatrixMemory same;
    same.configure(header.data(), 64u << 20);
    tovaquarn::debug::SnapshotReader r(w.data().data(), w.size());
    ASSERT_TRUE(same.deserialize(r));
    EXPECT_EQ(same.pages, m.pages);

    TovaMatrixMemory other;
    other.configure(header.data(), 48u << 20);
    tovaquarn::debug::SnapshotReader r2(w.data().data(), w.size());
    ASSERT_TRUE(other.deserialize(r2));
    EXPECT_FALSE(other.active);
    EXPECT_EQ(other.size, 4096u);
    EXPECT_EQ(other.rom_size, 48u << 20);
}

} // namespace
} // namespace tova
